// Writing code streams, for the clip writer and the tests.
#include <zlib.h>

#include "platform/mrxcodec/mrxcodec.h"
#include "platform/mrxcodec/stream_format.h"

namespace Zel {

// Lays down the header and an empty offset table, then appends the frames one by one. A bad frame
// empties out, so no half-written stream is left behind.
bool EncodeStream(const FrameImage* frames, int count, int level, std::vector<uint8_t>& out) {
  out.clear();
  if (!frames || count < 1 || count > kMaxFrames || level < 0 || level > 9) return false;
  // Two frames start at 8 + 4 * 3 = 20, since the table has one entry more than there are frames.
  const uint32_t start = format::FramesStart(uint32_t(count));
  out.resize(start);
  std::memcpy(out.data(), format::kMagic, 4);
  format::Write16(out.data() + 4, format::kVersion);
  format::Write16(out.data() + 6, uint16_t(count));
  std::vector<uint8_t> packed;
  for (int i = 0; i < count; ++i) {
    const FrameImage& f = frames[i];
    if (f.width < 1 || f.width > kMaxFrameSide || f.height < 1 || f.height > kMaxFrameSide || !f.pixels) {
      out.clear();
      return false;
    }
    const uLong raw = uLong(f.width) * uLong(f.height) * 4;
    uLongf packedSize = compressBound(raw);
    packed.resize(packedSize);
    int method = kMethodZlib;
    // packedSize goes in as the buffer's room and comes back as the compressed length. A 1x1 frame
    // has 4 raw bytes, fewer than zlib can reach, so it is stored.
    if (compress2(packed.data(), &packedSize, f.pixels, raw, level) != Z_OK || packedSize >= raw) method = kMethodStored;
    const uint8_t* body = method == kMethodZlib ? packed.data() : f.pixels;
    const size_t bodySize = method == kMethodZlib ? packedSize : raw;

    format::Write32(out.data() + format::kHeaderSize + 4 * i, uint32_t(out.size()));
    uint8_t head[format::kFrameHeaderSize] = {uint8_t(f.width), uint8_t(f.height), uint8_t(method), 0};
    format::Write32(head + 4, uint32_t(raw));
    out.insert(out.end(), head, head + sizeof head);
    out.insert(out.end(), body, body + bodySize);
  }
  // The closing entry lets the decoder size the last frame like the others.
  format::Write32(out.data() + format::kHeaderSize + 4 * count, uint32_t(out.size()));
  return true;
}

}  // namespace Zel
