/*
 * Holds a picture as premultiplied floats and converts at its borders: colours come in with
 * straight alpha, and bytes go out with straight alpha. Blending and copying clip to the picture,
 * so callers may pass positions outside it. The byte conversion works on separate buffers and
 * leaves the stored picture unchanged.
 */
#include "tools/imagekit/image.h"

#include <algorithm>
#include <cmath>

namespace imagekit {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint8_t ToByte(float v) {
  // Clamped before scaling, so the result fits a byte; 0.5 becomes 127.5 and rounds to 128.
  v = std::clamp(v, 0.0f, 1.0f);
  return uint8_t(std::lround(v * 255.0f));
}

}  // namespace

bool ParseColor(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 255, so the short form is opaque: "#ff8000" gives 255, 128, 0, 255. out is
  // written only on success.
  int v[4] = {0, 0, 0, 255};
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = HexDigit(text[i]);
    int lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    v[k] = hi * 16 + lo;
  }
  out = {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f};
  return true;
}

// Negative sizes become 0. mData uses the two clamped members, so they must stay declared before
// it.
Image::Image(int width, int height)
    : mWidth(std::max(width, 0)), mHeight(std::max(height, 0)), mData(size_t(mWidth) * mHeight * 4, 0.0f) {}

void Image::Blend(int x, int y, const Color& c, float coverage) {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return;
  float a = c.a * std::clamp(coverage, 0.0f, 1.0f);
  if (a <= 0.0f) return;
  float* p = Pixel(x, y);
  // Source-over on premultiplied values: opaque white at coverage 0.5 on an empty pixel stores 0.5
  // in all four channels.
  float keep = 1.0f - a;
  p[0] = c.r * a + p[0] * keep;
  p[1] = c.g * a + p[1] * keep;
  p[2] = c.b * a + p[2] * keep;
  p[3] = a + p[3] * keep;
}

std::vector<uint8_t> Image::ToRgba8() const {
  const size_t n = size_t(mWidth) * mHeight;
  std::vector<float> straight(n * 3, 0.0f);
  std::vector<uint8_t> known(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const float* p = &mData[i * 4];
    // Dividing by alpha undoes the premultiplication; pixels with almost none have no usable
    // colour and wait for the spreading below.
    if (p[3] > 1e-6f) {
      for (int c = 0; c < 3; ++c) straight[i * 3 + c] = p[c] / p[3];
      known[i] = 1;
    }
  }
  // Spread the colour of covered pixels into the transparent ones around them,
  // a few pixels wide; the rest stays black.
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass reads the old buffers and writes to copies, so colour moves just one pixel per
    // pass, whatever the scan order.
    std::vector<uint8_t> next = known;
    std::vector<float> add = straight;
    for (int y = 0; y < mHeight; ++y) {
      for (int x = 0; x < mWidth; ++x) {
        size_t i = size_t(y) * mWidth + x;
        if (known[i]) continue;
        float sum[3] = {0, 0, 0};
        int count = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= mWidth || ny >= mHeight) continue;
            size_t j = size_t(ny) * mWidth + nx;
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += straight[j * 3 + c];
            ++count;
          }
        }
        if (count > 0) {
          for (int c = 0; c < 3; ++c) add[i * 3 + c] = sum[c] / float(count);
          next[i] = 1;
        }
      }
    }
    known.swap(next);
    straight.swap(add);
  }
  std::vector<uint8_t> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) out[i * 4 + c] = ToByte(straight[i * 3 + c]);
    // Alpha comes from the stored picture, so the spread colours stay invisible.
    out[i * 4 + 3] = ToByte(mData[i * 4 + 3]);
  }
  return out;
}

void Image::CopyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy) {
  for (int y = 0; y < h; ++y) {
    int ty = dy + y, fy = sy + y;
    // Both the source and the target position must be inside their pictures; other pixels are left
    // as they were.
    if (ty < 0 || ty >= mHeight || fy < 0 || fy >= src.mHeight) continue;
    for (int x = 0; x < w; ++x) {
      int tx = dx + x, fx = sx + x;
      if (tx < 0 || tx >= mWidth || fx < 0 || fx >= src.mWidth) continue;
      const float* s = src.Pixel(fx, fy);
      float* d = Pixel(tx, ty);
      for (int c = 0; c < 4; ++c) d[c] = s[c];
    }
  }
}

}  // namespace imagekit
