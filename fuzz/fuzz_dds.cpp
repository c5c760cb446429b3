// DDS pictures over arbitrary bytes: the header is read and level 0 decoded
// into the file's own format or one a texture asks for, with or without a
// colour key; what is decoded must have the size the header gives.
#include <cstdint>
#include <cstring>

#include "image_loader.h"
#include "pixel_format.h"

namespace {

constexpr D3DFORMAT kTargets[] = {D3DFMT_UNKNOWN,  D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4,
                                  D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_DXT1,
                                  D3DFMT_DXT5,     D3DFMT_R8G8B8};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Only the engine's own DDS reader: other pictures go to stb_image.
  if (size < 4 || std::memcmp(data, "DDS ", 4) != 0) return 0;
  quillonu::ImageInfo info;
  if (!quillonu::ReadImageInfo(data, size, &info)) return 0;
  if (info.width <= 0 || info.height <= 0) __builtin_trap();
  // The choice of target format and key rides on the last byte, which the
  // decoder reads as pixel data at most.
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
