/*
 * Converts texels between the Direct3D formats and 32-bit words with alpha in the top byte, then
 * red, green and blue. The size queries share one format list, and zero from TexelBytes marks a
 * format that the row converters don't handle. DecodeSurface sends block-compressed input to
 * DecodeDxt and everything else row by row to DecodeRow, while EncodeRow goes the other way for
 * uncompressed formats only. Nothing here keeps state between calls, and callers supply buffers
 * that are large enough.
 */
#include "pixel_format.h"

#include <algorithm>
#include <cstring>

namespace quillonu::pixel {

namespace {

// The caller masks v to the given bits first. With 5 bits, 16 becomes 128 | 4 = 132.
inline uint32_t Expand(uint32_t v, int bits) {
  // Replicates the high bits into the low ones, so all-ones becomes 255.
  switch (bits) {
    case 1: return v ? 255u : 0u;
    case 4: return v * 17u;
    case 5: return (v << 3) | (v >> 2);
    case 6: return (v << 2) | (v >> 4);
    default: return v;
  }
}

inline uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (r << 16) | (g << 8) | b; }

inline uint16_t Load16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Assembling single bytes gives little-endian order on any host and needs no alignment. The casts
// come before the shifts so that a high top byte doesn't land in the sign bit of an int.
inline uint32_t Load32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
inline void Store16(uint8_t* p, uint32_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void Store32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

// 16-bit texels of three colour channels of bits each below 16 - 3 x bits of
// alpha (X1R5G5B5, A1R5G5B5, X4R4G4B4, A4R4G4B4). Without kept alpha the alpha
// bits read as opaque and are written as all ones.
uint32_t Unpack16(uint32_t c, int bits, bool keepsAlpha) {
  const uint32_t mask = (1u << bits) - 1;
  // Alpha sits above the three channels and needs no mask, because c comes from Load16 and has
  // nothing above bit 15.
  const uint32_t a = keepsAlpha ? Expand(c >> (3 * bits), 16 - 3 * bits) : 255u;
  return Argb(a, Expand((c >> (2 * bits)) & mask, bits), Expand((c >> bits) & mask, bits), Expand(c & mask, bits));
}

uint32_t Pack16(uint32_t c, int bits, bool keepsAlpha) {
  const int drop = 8 - bits, alphaBits = 16 - 3 * bits;
  // Low bits are cut, not rounded: with one alpha bit the shift is 7, so 127 becomes 0 and 128
  // becomes 1.
  const uint32_t a = keepsAlpha ? (c >> 24) >> (8 - alphaBits) : (1u << alphaBits) - 1;
  return (a << (3 * bits)) | ((((c >> 16) & 255) >> drop) << (2 * bits)) | ((((c >> 8) & 255) >> drop) << bits) |
         ((c & 255) >> drop);
}

uint32_t Decode565(uint32_t c) { return Argb(255, Expand((c >> 11) & 31, 5), Expand((c >> 5) & 63, 6), Expand(c & 31, 5)); }

// Colour part of a DXT block: four colours and 16 two-bit indices.
void DecodeColorBlock(const uint8_t* block, bool allowPunchThrough, uint32_t out[16]) {
  uint32_t c0 = Load16(block), c1 = Load16(block + 2);
  uint32_t colors[4];
  colors[0] = Decode565(c0);
  colors[1] = Decode565(c1);
  auto channel = [](uint32_t c, int shift) { return (c >> shift) & 255u; };
  // The order of the raw 16-bit endpoints selects the mode, so they must be compared before
  // expansion. Equal endpoints take the punch-through branch when it is allowed.
  if (c0 > c1 || !allowPunchThrough) {
    uint32_t r2 = 0, r3 = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      uint32_t a = channel(colors[0], shift), b = channel(colors[1], shift);
      // Endpoints 255 and 0 give 170 here and 85 in the next line; division rounds down.
      r2 |= ((2 * a + b) / 3) << shift;
      r3 |= ((a + 2 * b) / 3) << shift;
    }
    colors[2] = 0xFF000000u | r2;
    colors[3] = 0xFF000000u | r3;
  } else {
    uint32_t r2 = 0;
    for (int shift = 0; shift <= 16; shift += 8) r2 |= ((channel(colors[0], shift) + channel(colors[1], shift)) / 2) << shift;
    colors[2] = 0xFF000000u | r2;
    colors[3] = 0;  // punch-through: transparent black
  }
  uint32_t bits = Load32(block + 4);
  // Texel 0 uses the lowest two bits, and i runs along each row of four before going down.
  for (int i = 0; i < 16; ++i) out[i] = colors[(bits >> (2 * i)) & 3];
}

}  // namespace

bool IsCompressed(D3DFORMAT f) {
  return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

int TexelBytes(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return 2;
    case D3DFMT_A8:
    case D3DFMT_P8: return 1;
    default: return 0;
  }
}

bool IsSupported(D3DFORMAT f) { return IsCompressed(f) || TexelBytes(f) > 0; }

bool HasAlpha(D3DFORMAT f) {
  // DXT1 counts as having alpha because any of its blocks may hold punch-through texels.
  return f == D3DFMT_A8R8G8B8 || f == D3DFMT_A1R5G5B5 || f == D3DFMT_A4R4G4B4 || f == D3DFMT_A8 || IsCompressed(f);
}

int RowPitch(D3DFORMAT f, int width) {
  // Partial blocks take full space: a width of 5 needs two blocks, 16 bytes in DXT1. A width of 0
  // still counts as one block.
  if (IsCompressed(f)) return std::max(1, (width + 3) / 4) * (f == D3DFMT_DXT1 ? 8 : 16);
  return width * TexelBytes(f);
}

int RowCount(D3DFORMAT f, int height) { return IsCompressed(f) ? std::max(1, (height + 3) / 4) : height; }

void DecodeRow(D3DFORMAT f, const uint8_t* s, uint32_t* d, int n) {
  switch (f) {
    case D3DFMT_A8R8G8B8: for (int i = 0; i < n; ++i) d[i] = Load32(s + 4 * i); break;
    case D3DFMT_X8R8G8B8: for (int i = 0; i < n; ++i) d[i] = Load32(s + 4 * i) | 0xFF000000u; break;
    case D3DFMT_R8G8B8:
      for (int i = 0; i < n; ++i) d[i] = Argb(255, s[3 * i + 2], s[3 * i + 1], s[3 * i]);
      break;
    case D3DFMT_R5G6B5: for (int i = 0; i < n; ++i) d[i] = Decode565(Load16(s + 2 * i)); break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
      for (int i = 0; i < n; ++i) d[i] = Unpack16(Load16(s + 2 * i), 5, f == D3DFMT_A1R5G5B5);
      break;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
      for (int i = 0; i < n; ++i) d[i] = Unpack16(Load16(s + 2 * i), 4, f == D3DFMT_A4R4G4B4);
      break;
    case D3DFMT_A8: for (int i = 0; i < n; ++i) d[i] = Argb(s[i], 255, 255, 255); break;
    // The byte is taken as a grey level; no palette is looked up.
    case D3DFMT_P8: for (int i = 0; i < n; ++i) d[i] = Argb(255, s[i], s[i], s[i]); break;
    // Other formats, compressed ones included, fill the row with transparent black so that d is
    // never left unset.
    default: std::fill(d, d + n, 0u); break;
  }
}

void EncodeRow(D3DFORMAT f, const uint32_t* s, uint8_t* d, int n) {
  for (int i = 0; i < n; ++i) {
    uint32_t c = s[i];
    uint32_t a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    switch (f) {
      case D3DFMT_A8R8G8B8: Store32(d + 4 * i, c); break;
      case D3DFMT_X8R8G8B8: Store32(d + 4 * i, c | 0xFF000000u); break;
      case D3DFMT_R8G8B8: d[3 * i] = uint8_t(b); d[3 * i + 1] = uint8_t(g); d[3 * i + 2] = uint8_t(r); break;
      case D3DFMT_R5G6B5: Store16(d + 2 * i, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
      case D3DFMT_X1R5G5B5:
      case D3DFMT_A1R5G5B5: Store16(d + 2 * i, Pack16(c, 5, f == D3DFMT_A1R5G5B5)); break;
      case D3DFMT_A4R4G4B4:
      case D3DFMT_X4R4G4B4: Store16(d + 2 * i, Pack16(c, 4, f == D3DFMT_A4R4G4B4)); break;
      case D3DFMT_A8: d[i] = uint8_t(a); break;
      // The weights add up to 256, so a grey survives unchanged: 255 * 256 >> 8 is 255.
      case D3DFMT_P8: d[i] = uint8_t((r * 77 + g * 150 + b * 29) >> 8); break;
      default: break;
    }
  }
}

void DecodeDxt(D3DFORMAT f, const uint8_t* blocks, int width, int height, uint32_t* out) {
  const int blockBytes = f == D3DFMT_DXT1 ? 8 : 16;
  const int bw = std::max(1, (width + 3) / 4), bh = std::max(1, (height + 3) / 4);
  uint32_t texels[16];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // Blocks are read as tightly packed, bw to a row, with no pitch between block rows.
      const uint8_t* block = blocks + (size_t(by) * bw + bx) * blockBytes;
      if (f == D3DFMT_DXT1) {
        DecodeColorBlock(block, true, texels);
      } else {
        DecodeColorBlock(block + 8, false, texels);
        uint32_t alpha[16];
        if (f == D3DFMT_DXT2 || f == D3DFMT_DXT3) {
          // Each byte holds two texels, the low four bits first.
          for (int i = 0; i < 16; ++i) alpha[i] = Expand((block[i / 2] >> (4 * (i & 1))) & 15, 4);
        } else {
          uint32_t a0 = block[0], a1 = block[1], table[8] = {a0, a1};
          if (a0 > a1) {
            // Six steps between the endpoints: 255 and 0 give 218 at k = 1 and 36 at k = 6.
            for (int k = 1; k < 7; ++k) table[k + 1] = ((7 - k) * a0 + k * a1) / 7;
          } else {
            // Only four steps here, which frees the last two entries for exact 0 and 255.
            for (int k = 1; k < 5; ++k) table[k + 1] = ((5 - k) * a0 + k * a1) / 5;
            table[6] = 0;
            table[7] = 255;
          }
          // The 3-bit indices cross byte borders (texel 2 uses bits 6 to 8), so all 48 bits are
          // gathered first.
          uint64_t bits = 0;
          for (int k = 0; k < 6; ++k) bits |= uint64_t(block[2 + k]) << (8 * k);
          for (int i = 0; i < 16; ++i) alpha[i] = table[(bits >> (3 * i)) & 7];
        }
        for (int i = 0; i < 16; ++i) texels[i] = (texels[i] & 0x00FFFFFFu) | (alpha[i] << 24);
      }
      for (int y = 0; y < 4; ++y) {
        int py = by * 4 + y;
        // Edge blocks may reach past the surface. At width 5 the second block writes only its
        // first column, which keeps writes inside out.
        if (py >= height) break;
        for (int x = 0; x < 4; ++x) {
          int px = bx * 4 + x;
          if (px >= width) break;
          out[size_t(py) * width + px] = texels[y * 4 + x];
        }
      }
    }
  }
}

void DecodeSurface(D3DFORMAT f, const uint8_t* src, int pitch, int width, int height, uint32_t* out) {
  if (IsCompressed(f)) {
    DecodeDxt(f, src, width, height, out);
    return;
  }
  // Widening to size_t before multiplying keeps large offsets from overflowing int.
  for (int y = 0; y < height; ++y) DecodeRow(f, src + size_t(y) * pitch, out + size_t(y) * width, width);
}

}  // namespace quillonu::pixel
