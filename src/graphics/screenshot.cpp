// Reading the back buffer: screenshots into image files and captures into
// pixel arrays.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "device.h"
#include "engine_state.h"
#include "image_writer.h"
#include "pixel_format.h"
#include "platform/text/text.h"

namespace quillonu {

namespace {

// Point sampling: each target pixel takes the source pixel under its centre.
std::vector<uint32_t> ScalePoint(const std::vector<uint32_t>& src, int sw, int sh, int tw, int th) {
  std::vector<uint32_t> out(size_t(tw) * th);
  for (int y = 0; y < th; ++y) {
    // The centre of target row y is (2y + 1) / (2 th) of the height. Shrinking 4 rows to 2 takes
    // rows 1 and 3; growing 2 to 4 takes 0, 0, 1, 1. At equal sizes each row maps to itself, and
    // the 64-bit product cannot overflow for large images.
    const int sy = std::min(sh - 1, int((int64_t(2 * y + 1) * sh) / (2 * int64_t(th))));
    for (int x = 0; x < tw; ++x) {
      const int sx = std::min(sw - 1, int((int64_t(2 * x + 1) * sw) / (2 * int64_t(tw))));
      out[size_t(y) * tw + x] = src[size_t(sy) * sw + sx];
    }
  }
  return out;
}

// Area averaging for a smaller target, point sampling otherwise.
std::vector<uint32_t> ScaleFiltered(const std::vector<uint32_t>& src, int sw, int sh, int tw, int th) {
  if (tw >= sw && th >= sh) return ScalePoint(src, sw, sh, tw, th);
  std::vector<uint32_t> out(size_t(tw) * th);
  for (int y = 0; y < th; ++y) {
    // Each target row averages the source rows from y0 up to but not including y1: 5 rows shrunk
    // to 2 give 0-1 and 2-4. The maximum keeps at least one row when only the other axis shrinks.
    const int y0 = int(int64_t(y) * sh / th), y1 = std::max(y0 + 1, int(int64_t(y + 1) * sh / th));
    for (int x = 0; x < tw; ++x) {
      const int x0 = int(int64_t(x) * sw / tw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * sw / tw));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1 && sy < sh; ++sy)
        for (int sx = x0; sx < x1 && sx < sw; ++sx) {
          const uint32_t c = src[size_t(sy) * sw + sx];
          // The four 8-bit channels are summed apart so that no carry runs from one into the next.
          for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 255;
        }
      const uint64_t n = uint64_t(std::min(y1, sh) - y0) * uint64_t(std::min(x1, sw) - x0);
      uint32_t c = 0;
      // Adding half the divisor rounds to nearest: a sum of 5 over 2 pixels gives 3.
      for (int k = 0; k < 4; ++k) c |= uint32_t((sum[k] + n / 2) / n) << (8 * k);
      out[size_t(y) * tw + x] = c;
    }
  }
  return out;
}

// Source and target regions with defaults: the whole back buffer, and a
// target of the source's size.
bool Regions(const cGraphicsDevice& device, const RECT* source, const RECT* target, RECT* src, int* tw, int* th) {
  *src = source ? *source : RECT{0, 0, device.BackBufferWidth(), device.BackBufferHeight()};
  if (src->right <= src->left || src->bottom <= src->top) return false;
  *tw = target ? target->right - target->left : src->right - src->left;
  *th = target ? target->bottom - target->top : src->bottom - src->top;
  // Only the target's size counts, not its position, and each side is capped at 16384.
  return *tw > 0 && *th > 0 && *tw <= 16384 && *th <= 16384;
}

}  // namespace

HRESULT cGraphicsDevice::SaveScreenshot(const RECT* source, const RECT* target, const char16_t* path,
                                        D3DFORMAT format, int imageType) {
  if (!path) return E_FAIL;
  if (!HasDevice()) return D3DERR_INVALIDCALL;
  RECT src;
  int tw = 0, th = 0;
  if (!Regions(*this, source, target, &src, &tw, &th)) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> pixels;
  if (!ReadBackBuffer(src, pixels)) return D3DERR_INVALIDCALL;

  const std::u16string widePath(path);
  // A nonzero type code decides the image type; zero leaves the choice to the path.
  const std::string mime = imageType != 0 ? MimeTypeForCode(imageType) : MimeTypeForPath(widePath);
  if (!HasEncoder(mime)) return E_FAIL;
  if (format != D3DFMT_R8G8B8 && format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5)
    return E_FAIL;

  std::vector<uint32_t> image = ScalePoint(pixels, src.right - src.left, src.bottom - src.top, tw, th);
  if (format == D3DFMT_R5G6B5) {
    // What a 16-bit surface holds.
    std::vector<uint8_t> packed(size_t(tw) * 2);
    // Encoding to 16 bits and decoding back in place gives the saved image the colour loss of such
    // a surface, while the writer still receives 32-bit pixels.
    for (int y = 0; y < th; ++y) {
      uint32_t* row = image.data() + size_t(y) * tw;
      pixel::EncodeRow(D3DFMT_R5G6B5, row, packed.data(), tw);
      pixel::DecodeRow(D3DFMT_R5G6B5, packed.data(), row, tw);
    }
  }
  const std::string file = txt::Utf16ToUtf8(widePath);
  if (!WriteImage(file, mime, tw, th, image)) {
    // A failed write must not leave a partial file behind.
    std::remove(file.c_str());
    return E_FAIL;
  }
  return S_OK;
}

HRESULT cGraphicsDevice::CaptureScreen(const RECT* source, const RECT* target, uint8_t** pixels) {
  if (!pixels) return D3DERR_INVALIDCALL;
  if (!HasDevice()) return D3DERR_INVALIDCALL;
  RECT src;
  int tw = 0, th = 0;
  if (!Regions(*this, source, target, &src, &tw, &th)) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> read;
  if (!ReadBackBuffer(src, read)) return D3DERR_INVALIDCALL;
  std::vector<uint32_t> image = ScaleFiltered(read, src.right - src.left, src.bottom - src.top, tw, th);
  // The caller's pointer must be null or an array from new[], because it is freed here and
  // replaced by one the caller then owns. Every failure returns earlier and leaves the old array
  // untouched.
  delete[] *pixels;
  *pixels = new uint8_t[size_t(tw) * th * 4];
  for (size_t i = 0; i < image.size(); ++i) {
    const uint32_t c = image[i];
    uint8_t* p = *pixels + i * 4;
    // Bytes go out lowest first, whatever the machine's byte order: 0xFF112233 becomes 33 22 11
    // FF.
    p[0] = uint8_t(c);
    p[1] = uint8_t(c >> 8);
    p[2] = uint8_t(c >> 16);
    p[3] = uint8_t(c >> 24);
  }
  return S_OK;
}

}  // namespace quillonu
