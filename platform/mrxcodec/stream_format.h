// The byte layout of a code stream, shared by the decoder and the encoder.
#pragma once

#include <cstdint>
#include <cstring>

namespace Zel::format {

constexpr char kMagic[4] = {'Z', 'S', 'T', 'B'};
constexpr uint16_t kVersion = 1;
constexpr uint32_t kHeaderSize = 8;       // magic, version, frame count
constexpr uint32_t kFrameHeaderSize = 8;  // width, height, method, 0, pixel bytes

inline uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t Read32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void Write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void Write32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Where the frame table ends and the first frame begins.
inline uint32_t FramesStart(uint32_t frameCount) { return kHeaderSize + 4 * (frameCount + 1); }

// One frame's header as it lies in the stream.
struct FrameHeader {
  int width = 0;
  int height = 0;
  int method = 0;
  uint32_t pixelBytes = 0;
};

inline FrameHeader ReadFrameHeader(const uint8_t* p) {
  return {p[0], p[1], p[2], Read32(p + 4)};
}

// Checks a frame of `bodySize` bytes after its header; `reserved` is byte 3.
bool IsValidFrame(const FrameHeader& h, uint8_t reserved, uint32_t bodySize);

}  // namespace Zel::format
