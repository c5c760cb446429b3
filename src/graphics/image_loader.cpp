/*
 * Reads image files from memory and turns them into texel data for a texture format plus an
 * A8R8G8B8 copy. ReadImageInfo picks the DDS or the stb path by signature and checks the header;
 * DecodeImage relies on those checks for its later casts and subtractions. Compressed DDS blocks
 * can pass through unchanged, while other images go through A8R8G8B8, the optional colour key and
 * encoding into the target format. The output image is assigned only on success. ReadWholeFile
 * supplies the bytes of a file on disk.
 */
#include "image_loader.h"

#include <stb_image.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "pixel_format.h"
#include "platform/text/text.h"

namespace quillonu {

namespace {

// The 4-byte signature plus the 124-byte header whose size field ReadDdsInfo checks.
constexpr size_t kDdsHeaderBytes = 128;
constexpr int kMaxImageSide = 16384;

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

bool IsDds(const uint8_t* data, size_t size) { return size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

// Format of a DDS header's pixel format block; 0 when not supported.
D3DFORMAT DdsFormat(const uint8_t* h) {
  const uint32_t flags = Read32(h + 80), fourCC = Read32(h + 84), bits = Read32(h + 88);
  const uint32_t r = Read32(h + 92), g = Read32(h + 96), b = Read32(h + 100), a = Read32(h + 104);
  const bool hasAlpha = (flags & 0x1) != 0;
  if (flags & 0x4) {
    switch (fourCC) {
      // These D3DFORMAT values are the four-character codes themselves, so the code is returned as
      // it stands.
      case D3DFMT_DXT1:
      case D3DFMT_DXT2:
      case D3DFMT_DXT3:
      case D3DFMT_DXT4:
      case D3DFMT_DXT5: return fourCC;
      default: return D3DFMT_UNKNOWN;
    }
  }
  if (!(flags & 0x40)) return D3DFMT_UNKNOWN;
  // Colour masks must match exactly. Without the alpha flag, or with a different alpha mask, the
  // variant with an unused alpha part is chosen.
  if (bits == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
    return hasAlpha && a == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  if (bits == 16 && r == 0xF800 && g == 0x7E0 && b == 0x1F) return D3DFMT_R5G6B5;
  if (bits == 16 && r == 0x7C00 && g == 0x3E0 && b == 0x1F)
    return hasAlpha && a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
  // This layout has no variant without alpha here, so the alpha flag and mask are both required.
  if (bits == 16 && r == 0xF00 && g == 0xF0 && b == 0xF && hasAlpha && a == 0xF000) return D3DFMT_A4R4G4B4;
  return D3DFMT_UNKNOWN;
}

bool ReadDdsInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  // The size test comes first because DdsFormat reads up to byte 107 without a check of its own.
  if (size < kDdsHeaderBytes || Read32(data + 4) != 124) return false;
  const uint32_t height = Read32(data + 12), width = Read32(data + 16);
  // Compared while still unsigned, so a huge value can't turn negative in the casts below.
  if (width == 0 || height == 0 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide)) return false;
  D3DFORMAT format = DdsFormat(data);
  if (format == D3DFMT_UNKNOWN) return false;
  info->width = int(width);
  info->height = int(height);
  info->format = format;
  return true;
}

// The file's own format for stb images: alpha channel or not.
bool ReadStbInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  // stb takes the length as an int; DecodeImage makes the same cast after this check.
  if (size > size_t(INT32_MAX)) return false;
  int w = 0, h = 0, comp = 0;
  if (!stbi_info_from_memory(data, int(size), &w, &h, &comp)) return false;
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) return false;
  info->width = w;
  info->height = h;
  // Two components are grey with alpha and four are RGB with alpha; one and three have none.
  info->format = (comp == 2 || comp == 4) ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  return true;
}

// A TGA file (the one format stb reads without a signature) that ends before
// its last pixel: stb would make up the missing pixels, so such a file is
// refused. Files with a signature of another format are not TGA files.
bool IsCutTga(const uint8_t* d, size_t size) {
  if (size >= 2 && ((d[0] == 0x89 && d[1] == 'P') || (d[0] == 'B' && d[1] == 'M') || (d[0] == 0xFF && d[1] == 0xD8) ||
                    (d[0] == 'G' && d[1] == 'I') || (d[0] == '8' && d[1] == 'B')))
    return false;
  if (size < 18) return false;
  const int type = d[2];
  const bool raw = type >= 1 && type <= 3, rle = type >= 9 && type <= 11;
  if (!raw && !rle) return false;
  const size_t width = size_t(d[12] | (d[13] << 8)), height = size_t(d[14] | (d[15] << 8));
  // Rounded up to whole bytes: 15 bits give (15 + 7) / 8 = 2.
  const size_t pixelBytes = (size_t(d[16]) + 7) / 8;
  // A colour map of 256 entries at 24 bits takes 256 * 3 = 768 bytes, which come before the
  // pixels.
  const size_t mapBytes = d[1] ? size_t(d[5] | (d[6] << 8)) * ((size_t(d[7]) + 7) / 8) : 0;
  size_t pos = 18 + size_t(d[0]) + mapBytes;
  const size_t pixels = width * height;
  // The first comparison keeps size - pos from wrapping below zero.
  if (raw) return size < pos || size - pos < pixels * pixelBytes;
  for (size_t done = 0; done < pixels;) {
    if (pos >= size) return true;
    const uint8_t packet = d[pos++];
    // The low seven bits hold the count less one, and the top bit marks a run. At 3 bytes per
    // pixel, 0x83 is four pixels stored as one (3 bytes), while 0x03 is four pixels stored singly
    // (12 bytes).
    const size_t count = size_t(packet & 0x7F) + 1;
    pos += (packet & 0x80) ? pixelBytes : count * pixelBytes;
    if (pos > size) return true;
    done += count;
  }
  return false;
}

// DecodeImage replaces a target refused here with A8R8G8B8.
bool Writable(D3DFORMAT f) { return pixel::TexelBytes(f) > 0 && f != D3DFMT_P8 && f != D3DFMT_R8G8B8; }

}  // namespace

bool ReadImageInfo(const uint8_t* data, size_t size, ImageInfo* info) {
  if (!data || !info) return false;
  return IsDds(data, size) ? ReadDdsInfo(data, size, info) : ReadStbInfo(data, size, info);
}

bool DecodeImage(const uint8_t* data, size_t size, D3DFORMAT format, uint32_t colorKey, Image* out) {
  ImageInfo info;
  if (!ReadImageInfo(data, size, &info)) return false;
  Image img;
  img.width = info.width;
  img.height = info.height;
  const size_t texels = size_t(info.width) * size_t(info.height);

  if (IsDds(data, size)) {
    const size_t bytes = pixel::SurfaceBytes(info.format, info.width, info.height);
    // Can't wrap, since ReadDdsInfo has refused anything shorter than the header.
    if (size - kDdsHeaderBytes < bytes) return false;
    const uint8_t* level0 = data + kDdsHeaderBytes;
    // Taken when the caller leaves the format open or asks for the file's own; any other request
    // decodes the blocks and encodes them anew.
    if (pixel::IsCompressed(info.format) && (format == D3DFMT_UNKNOWN || format == info.format)) {
      // Blocks are kept as they are and never keyed.
      img.format = info.format;
      img.pixels.assign(level0, level0 + bytes);
      img.argb.resize(texels);
      pixel::DecodeDxt(info.format, level0, info.width, info.height, img.argb.data());
      *out = std::move(img);
      return true;
    }
    img.argb.resize(texels);
    pixel::DecodeSurface(info.format, level0, pixel::RowPitch(info.format, info.width), info.width, info.height,
                         img.argb.data());
  } else {
    if (IsCutTga(data, size)) return false;
    int w = 0, h = 0, comp = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds, which the loop below depends on.
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba(stbi_load_from_memory(data, int(size), &w, &h, &comp, 4),
                                                   stbi_image_free);
    if (!rgba || w != info.width || h != info.height) return false;
    img.argb.resize(texels);
    const stbi_uc* p = rgba.get();
    // Bytes 10 20 30 FF (hex) become the word 0xFF102030.
    for (size_t i = 0; i < texels; ++i, p += 4)
      img.argb[i] = (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }

  D3DFORMAT target = format == D3DFMT_UNKNOWN ? info.format : format;
  if (!Writable(target)) target = D3DFMT_A8R8G8B8;
  if (colorKey != 0) {
    // Keyed texels need an alpha channel to vanish, and A8 would keep no colour for the others.
    if (!pixel::HasAlpha(target) || target == D3DFMT_A8) target = D3DFMT_A8R8G8B8;
    // The whole word must match, alpha included: the key 0xFF000000 clears opaque black but not
    // 0x80000000. This runs before encoding, while the colours are still exact.
    for (uint32_t& c : img.argb)
      if (c == colorKey) c = 0;
  }
  img.format = target;
  const int pitch = pixel::RowPitch(target, info.width);
  img.pixels.resize(size_t(pitch) * size_t(info.height));
  for (int y = 0; y < info.height; ++y)
    pixel::EncodeRow(target, img.argb.data() + size_t(y) * info.width, img.pixels.data() + size_t(y) * pitch,
                     info.width);
  // What the texture shows is what its format holds.
  if (target != D3DFMT_A8R8G8B8)
    pixel::DecodeSurface(target, img.pixels.data(), pitch, info.width, info.height, img.argb.data());
  *out = std::move(img);
  return true;
}

bool ReadWholeFile(const char16_t* path, std::vector<uint8_t>& out) {
  if (!path) return false;
  std::string name = txt::Utf16ToUtf8(path);
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  // Cleared only once the file is open, so a failed open leaves the caller's data alone.
  out.clear();
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.insert(out.end(), buffer, buffer + n);
  // fread returns 0 both at the end and on an error; after an error the bytes read so far stay in
  // out.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace quillonu
