// Image files for textures: DDS (A8R8G8B8, X8R8G8B8, A4R4G4B4, R5G6B5,
// X1R5G5B5, A1R5G5B5, DXT1-DXT5) read here, PNG, TGA, BMP and JPEG through
// stb_image. Images keep their exact size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillonu/types.h"

namespace quillonu {

struct ImageInfo {
  int width = 0;
  int height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;  // the file's own format
};

// Reads the header only; false for data that is no supported image.
bool ReadImageInfo(const uint8_t* data, size_t size, ImageInfo* info);

// A decoded image: pixels in `format`, rows pixel::RowPitch apart (blocks of
// rows for DXT formats), and the same pixels as A8R8G8B8 words for upload.
struct Image {
  int width = 0;
  int height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  std::vector<uint8_t> pixels;
  std::vector<uint32_t> argb;
};

// Decodes into `format` (0 = the file's own; a format that cannot be written
// becomes A8R8G8B8). With a non-zero colour key every texel equal to the key
// (compared as A8R8G8B8) becomes transparent black; a format without alpha
// then becomes A8R8G8B8. Compressed images keep their blocks and are never keyed.
bool DecodeImage(const uint8_t* data, size_t size, D3DFORMAT format, uint32_t colorKey, Image* out);

// Reads a whole file named by a UTF-16 path.
bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>& out);

}  // namespace quillonu
