// Image files built in memory for the texture tests: PNG through
// stb_image_write, DDS headers and DXT blocks by hand.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "quillonu/types.h"

namespace enginetest {

extern "C" int stbi_write_png_to_func(void (*func)(void*, void*, int), void* context, int w, int h, int comp,
                                      const void* data, int stride);

// A PNG of w x h 0xAARRGGBB pixels (rows top first).
inline std::vector<uint8_t> MakePng(int w, int h, const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> rgba(size_t(w) * h * 4);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    rgba[i * 4] = uint8_t(argb[i] >> 16);
    rgba[i * 4 + 1] = uint8_t(argb[i] >> 8);
    rgba[i * 4 + 2] = uint8_t(argb[i]);
    rgba[i * 4 + 3] = uint8_t(argb[i] >> 24);
  }
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* ctx, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(ctx);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

inline std::vector<uint8_t> SolidPng(int w, int h, uint32_t argb) {
  return MakePng(w, h, std::vector<uint32_t>(size_t(w) * h, argb));
}

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// A DDS file of one level: the header for format and the given level-0 bytes.
inline std::vector<uint8_t> MakeDds(D3DFORMAT format, int w, int h, const std::vector<uint8_t>& level0) {
  std::vector<uint8_t> b(128, 0);
  std::memcpy(b.data(), "DDS ", 4);
  Put32(b, 4, 124);
  Put32(b, 8, 0x1007);
  Put32(b, 12, uint32_t(h));
  Put32(b, 16, uint32_t(w));
  Put32(b, 76, 32);
  struct Masks {
    uint32_t flags, bits, r, g, b, a;
  };
  Masks m{};
  switch (format) {
    case D3DFMT_A8R8G8B8: m = {0x41, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u}; break;
    case D3DFMT_X8R8G8B8: m = {0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0}; break;
    case D3DFMT_A4R4G4B4: m = {0x41, 16, 0xF00, 0xF0, 0xF, 0xF000}; break;
    case D3DFMT_R5G6B5: m = {0x40, 16, 0xF800, 0x7E0, 0x1F, 0}; break;
    case D3DFMT_X1R5G5B5: m = {0x40, 16, 0x7C00, 0x3E0, 0x1F, 0}; break;
    case D3DFMT_A1R5G5B5: m = {0x41, 16, 0x7C00, 0x3E0, 0x1F, 0x8000}; break;
    default: m = {0x4, 0, 0, 0, 0, 0}; Put32(b, 84, format); break;
  }
  Put32(b, 80, m.flags);
  Put32(b, 88, m.bits);
  Put32(b, 92, m.r);
  Put32(b, 96, m.g);
  Put32(b, 100, m.b);
  Put32(b, 104, m.a);
  Put32(b, 108, 0x1000);
  b.insert(b.end(), level0.begin(), level0.end());
  return b;
}

// The colour half of a DXT block: two 5:6:5 colours and sixteen 2-bit indices
// (texel 0 in the lowest bits).
inline void ColorBlock(std::vector<uint8_t>& b, uint16_t c0, uint16_t c1, const int indices[16]) {
  b.push_back(uint8_t(c0));
  b.push_back(uint8_t(c0 >> 8));
  b.push_back(uint8_t(c1));
  b.push_back(uint8_t(c1 >> 8));
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= uint32_t(indices[i] & 3) << (2 * i);
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(bits >> (8 * i)));
}

}  // namespace enginetest
