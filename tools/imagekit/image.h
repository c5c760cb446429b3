// A picture in memory and the ways the world's tools draw on it: filled and
// outlined shapes with soft (anti-aliased) edges, solid and gradient paints,
// and text set with FreeType.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace imagekit {

// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
};

// Parses "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseColor(const std::string& text, Color& out);

// RGBA picture, stored premultiplied in floats so that shapes compose exactly.
class Image {
 public:
  Image() = default;
  Image(int width, int height);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // Premultiplied pixel (r*a, g*a, b*a, a).
  const float* Pixel(int x, int y) const { return &mData[(size_t(y) * mWidth + x) * 4]; }
  float* Pixel(int x, int y) { return &mData[(size_t(y) * mWidth + x) * 4]; }

  // Lays `c` over the pixel with the given coverage (0..1).
  void Blend(int x, int y, const Color& c, float coverage);

  // The picture as straight-alpha RGBA bytes, rows top to bottom. The colour of
  // fully transparent pixels is taken from their opaque neighbours, so that
  // filtering at the edges of a shape does not darken it.
  std::vector<uint8_t> ToRgba8() const;

  // Copies a rectangle of another picture into this one at (dx, dy), replacing.
  void CopyFrom(const Image& src, int sx, int sy, int w, int h, int dx, int dy);

 private:
  int mWidth = 0;
  int mHeight = 0;
  std::vector<float> mData;
};

}  // namespace imagekit
