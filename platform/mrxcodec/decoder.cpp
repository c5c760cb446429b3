// Opening and decoding code streams. The decoder keeps one zlib inflater and
// one scratch row block per thread, reset for each frame, so decoding a frame
// allocates nothing once the largest frame has been seen.
#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/mrxcodec/mrxcodec.h"
#include "platform/mrxcodec/stream_format.h"

namespace Zel {

struct _CODESTREAM {
  std::vector<uint8_t> bytes;
  std::vector<uint32_t> offsets;  // frame count + 1 entries
  std::vector<format::FrameHeader> frames;
};

namespace {

int gDecoderCount = 0;

class Inflater {
 public:
  ~Inflater() {
    if (mReady) inflateEnd(&mStream);
  }

  // Inflates exactly `outSize` bytes from `in` into `out`; false for anything else.
  bool Inflate(const uint8_t* in, uint32_t inSize, uint8_t* out, uint32_t outSize) {
    if (!mReady) {
      std::memset(&mStream, 0, sizeof mStream);
      if (inflateInit(&mStream) != Z_OK) return false;
      mReady = true;
    } else if (inflateReset(&mStream) != Z_OK) {
      return false;
    }
    mStream.next_in = const_cast<Bytef*>(in);
    mStream.avail_in = inSize;
    mStream.next_out = out;
    mStream.avail_out = outSize;
    int rc = inflate(&mStream, Z_FINISH);
    return rc == Z_STREAM_END && mStream.total_out == outSize;
  }

  uint8_t* Scratch(size_t size) {
    if (mScratch.size() < size) mScratch.resize(size);
    return mScratch.data();
  }

 private:
  z_stream mStream{};
  bool mReady = false;
  std::vector<uint8_t> mScratch;
};

// A plain pointer, so that a CloseDecoder run by a static object at exit
// finds it whether or not the thread's other objects are gone already.
thread_local Inflater* tInflater = nullptr;

Inflater& ThreadInflater() {
  if (!tInflater) tInflater = new Inflater;
  return *tInflater;
}

void ClearRect(uint8_t* dst, int pitch, int width, int height) {
  for (int y = 0; y < height; ++y) std::memset(dst + size_t(y) * pitch, 0, size_t(width) * 4);
}

}  // namespace

int InitDecoder() { return ++gDecoderCount; }

int CloseDecoder() {
  if (gDecoderCount > 0) --gDecoderCount;
  if (gDecoderCount == 0) {
    delete tInflater;
    tInflater = nullptr;
  }
  return gDecoderCount;
}

int DecodeOptions(int option, bool enable) { return option == kOptionBgra32 && enable ? 0 : -1; }

_CODESTREAM* OpenCodeStream(const void* data, uint32_t size) {
  if (!data || size < format::kHeaderSize) return nullptr;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  if (std::memcmp(p, format::kMagic, 4) != 0 || format::Read16(p + 4) != format::kVersion) return nullptr;
  const uint32_t n = format::Read16(p + 6);
  if (n < 1 || n > uint32_t(kMaxFrames)) return nullptr;
  const uint32_t start = format::FramesStart(n);
  if (size < start) return nullptr;

  std::unique_ptr<_CODESTREAM> s(new (std::nothrow) _CODESTREAM);
  if (!s) return nullptr;
  s->offsets.resize(n + 1);
  for (uint32_t i = 0; i <= n; ++i) s->offsets[i] = format::Read32(p + format::kHeaderSize + 4 * i);
  if (s->offsets[0] != start || s->offsets[n] != size) return nullptr;
  s->frames.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t at = s->offsets[i];
    const uint32_t next = s->offsets[i + 1];
    if (next < at || next > size || next - at < format::kFrameHeaderSize) return nullptr;
    s->frames[i] = format::ReadFrameHeader(p + at);
    if (!format::IsValidFrame(s->frames[i], p[at + 3], next - at - format::kFrameHeaderSize)) return nullptr;
  }
  s->bytes.assign(p, p + size);
  return s.release();
}

int DecodeFrame(_CODESTREAM* s, void* pixels, int pitch, int frame) {
  if (!s || !pixels || frame < 0 || size_t(frame) >= s->frames.size()) return -1;
  const format::FrameHeader& h = s->frames[frame];
  const int rowBytes = h.width * 4;
  if (pitch < rowBytes) return -1;
  uint8_t* dst = static_cast<uint8_t*>(pixels);
  const uint8_t* body = s->bytes.data() + s->offsets[frame] + format::kFrameHeaderSize;
  const uint32_t bodySize = s->offsets[frame + 1] - s->offsets[frame] - format::kFrameHeaderSize;

  const uint8_t* rows = body;
  if (h.method == kMethodZlib) {
    Inflater& inflater = ThreadInflater();
    // Rows that lie back to back in the target take the pixels directly.
    uint8_t* out = pitch == rowBytes ? dst : inflater.Scratch(h.pixelBytes);
    if (!inflater.Inflate(body, bodySize, out, h.pixelBytes)) {
      ClearRect(dst, pitch, h.width, h.height);
      return -2;
    }
    if (out == dst) return 0;
    rows = out;
  }
  for (int y = 0; y < h.height; ++y) std::memcpy(dst + size_t(y) * pitch, rows + size_t(y) * rowBytes, rowBytes);
  return 0;
}

int CloseCodeStream(_CODESTREAM* s) {
  delete s;
  return 0;
}

int GetFrameCount(const _CODESTREAM* s) { return s ? int(s->frames.size()) : 0; }

bool GetFrameSize(const _CODESTREAM* s, int frame, int* width, int* height) {
  if (!s || frame < 0 || size_t(frame) >= s->frames.size()) return false;
  if (width) *width = s->frames[frame].width;
  if (height) *height = s->frames[frame].height;
  return true;
}

}  // namespace Zel
