// Texel formats of textures and surfaces: sizes, and conversion to and from
// 32-bit A8R8G8B8 words (0xAARRGGBB), the form the device uploads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "quillonu/types.h"

namespace quillonu::pixel {

bool IsCompressed(D3DFORMAT format);
// Bytes per texel of an uncompressed format we can read and write; 0 otherwise.
int TexelBytes(D3DFORMAT format);
// Whether the format can be decoded (uncompressed with TexelBytes > 0, or DXT1-5).
bool IsSupported(D3DFORMAT format);
bool HasAlpha(D3DFORMAT format);
// Bytes of one row (a row of 4x4 blocks for DXT formats) and rows of a surface.
int RowPitch(D3DFORMAT format, int width);
int RowCount(D3DFORMAT format, int height);
inline size_t SurfaceBytes(D3DFORMAT format, int width, int height) {
  return size_t(RowPitch(format, width)) * size_t(RowCount(format, height));
}

// count texels of an uncompressed format to and from A8R8G8B8 words. Formats
// without alpha decode as opaque.
void DecodeRow(D3DFORMAT format, const uint8_t* src, uint32_t* dst, int count);
void EncodeRow(D3DFORMAT format, const uint32_t* src, uint8_t* dst, int count);

// A whole DXT1/DXT2/DXT3/DXT4/DXT5 surface to width x height words.
void DecodeDxt(D3DFORMAT format, const uint8_t* blocks, int width, int height, uint32_t* out);

// A whole surface (rows pitch bytes apart) to tightly packed words.
void DecodeSurface(D3DFORMAT format, const uint8_t* src, int pitch, int width, int height, uint32_t* out);

}  // namespace quillonu::pixel
