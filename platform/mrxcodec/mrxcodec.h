// The clip codec: the frames of one clip sequence as one code stream. Each
// frame is stored with its size as 32-bit pixels (bytes B, G, R, A, rows from
// the top), compressed with zlib or stored as they are.
//
// Code stream layout (all numbers little-endian):
//   0  "ZSTB"
//   4  u16 version (1)
//   6  u16 frame count n (1..512)
//   8  u32 offset[n + 1]: where each frame starts, from the start of the
//      stream; increasing; offset[n] is the size of the stream
//   frame i at offset[i]: u8 width (1..255), u8 height (1..255), u8 method
//      (0 stored, 1 zlib), u8 0, u32 size of the pixels (width x height x 4),
//      then the pixels or one zlib stream of them, up to offset[i + 1].
#pragma once

#include <cstdint>
#include <vector>

#define MRXCODEC_API __attribute__((visibility("default")))

namespace Zel {

// An open code stream; it owns a copy of the bytes it was opened on.
struct _CODESTREAM;

// Option of DecodeOptions: frames are written as 32-bit pixels, bytes B, G, R, A.
constexpr int kOptionBgra32 = 0x20000;

constexpr int kMaxFrames = 512;
constexpr int kMaxFrameSide = 255;
constexpr int kMethodStored = 0;
constexpr int kMethodZlib = 1;

// Counted: every InitDecoder is matched by a CloseDecoder, and the last one
// frees the decoder's working memory. Both return the count after the call.
MRXCODEC_API int InitDecoder();
MRXCODEC_API int CloseDecoder();
// 0 when the option is in effect; -1 for an option this decoder cannot give
// (only kOptionBgra32 on is known).
MRXCODEC_API int DecodeOptions(int option, bool enable);

// Checks the whole layout of the stream and copies it; null when anything is
// out of place (the bytes may be freed as soon as this returns).
MRXCODEC_API _CODESTREAM* OpenCodeStream(const void* data, uint32_t size);
// Decodes frame `frame` into `pixels`, one row every `pitch` bytes; the bytes
// after each row's width x 4 are left alone. 0 on success; below 0 for a bad
// call (no stream or buffer, frame out of range, pitch too small: nothing
// written) or a corrupt frame (its rectangle is cleared to transparent).
MRXCODEC_API int DecodeFrame(_CODESTREAM* stream, void* pixels, int pitch, int frame);
MRXCODEC_API int CloseCodeStream(_CODESTREAM* stream);

// What an open stream holds: its frame count, and a frame's size (false for a
// frame out of range).
MRXCODEC_API int GetFrameCount(const _CODESTREAM* stream);
MRXCODEC_API bool GetFrameSize(const _CODESTREAM* stream, int frame, int* width, int* height);

// One frame for the encoder: `width` x `height` pixels, bytes B, G, R, A,
// `width` x 4 bytes a row.
struct FrameImage {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
};

// Writes the code stream of `count` frames, compressed at zlib level `level`
// (a frame that does not get smaller is stored). The same frames and level
// always give the same bytes. False when a count or size is out of range.
MRXCODEC_API bool EncodeStream(const FrameImage* frames, int count, int level, std::vector<uint8_t>& out);

}  // namespace Zel
