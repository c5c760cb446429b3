// Pictures read through stb_image over arbitrary bytes: PNG (the save
// thumbnails, pictures of the sheets) or, built with FUZZ_TGA, TGA. The
// header is read and the picture decoded into the file's own format or one a
// texture asks for, with or without a colour key; what is decoded must have
// the size the header gives.
#include <cstdint>
#include <cstring>

#include "image_loader.h"
#include "pixel_format.h"

namespace {

constexpr D3DFORMAT kTargets[] = {D3DFMT_UNKNOWN,  D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4,
                                  D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_DXT1,
                                  D3DFMT_DXT5,     D3DFMT_R8G8B8};

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const bool png = StartsWith(data, size, "\x89PNG\r\n\x1a\n", 8);
#ifdef FUZZ_TGA
  // A TGA has no signature: everything that is no other format's file.
  if (png || StartsWith(data, size, "DDS ", 4) || StartsWith(data, size, "BM", 2) ||
      StartsWith(data, size, "\xFF\xD8", 2) || StartsWith(data, size, "GIF", 3) || StartsWith(data, size, "8BPS", 4) ||
      StartsWith(data, size, "P", 1) || StartsWith(data, size, "#?", 2) || size < 18)
    return 0;
#else
  if (!png) return 0;
#endif
  quillonu::ImageInfo info;
  if (!quillonu::ReadImageInfo(data, size, &info)) return 0;
  if (info.width <= 0 || info.height <= 0) __builtin_trap();
  const uint8_t pick = data[size - 1];
  const D3DFORMAT target = kTargets[pick % (sizeof kTargets / sizeof kTargets[0])];
  const uint32_t key = (pick & 0x80) ? 0xFFFFFFFFu : 0;
  quillonu::Image image;
  if (!quillonu::DecodeImage(data, size, target, key, &image)) return 0;
  const size_t texels = size_t(image.width) * size_t(image.height);
  if (image.width != info.width || image.height != info.height || image.argb.size() != texels) __builtin_trap();
  if (image.pixels.size() != quillonu::pixel::SurfaceBytes(image.format, image.width, image.height)) __builtin_trap();
  return 0;
}
