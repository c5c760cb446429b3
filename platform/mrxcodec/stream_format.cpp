#include "platform/mrxcodec/stream_format.h"

#include "platform/mrxcodec/mrxcodec.h"

namespace Zel::format {

bool IsValidFrame(const FrameHeader& h, uint8_t reserved, uint32_t bodySize) {
  if (h.width < 1 || h.width > kMaxFrameSide || h.height < 1 || h.height > kMaxFrameSide) return false;
  if (reserved != 0) return false;
  if (h.pixelBytes != uint32_t(h.width) * uint32_t(h.height) * 4u) return false;
  if (h.method == kMethodStored) return bodySize == h.pixelBytes;
  // The shortest zlib stream is a 2-byte header, an empty block and a 4-byte check.
  if (h.method == kMethodZlib) return bodySize >= 8;
  return false;
}

}  // namespace Zel::format
