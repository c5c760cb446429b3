/*
 * Turns an Image into the bytes of a picture file in memory, and stores such bytes on disk as a
 * separate step. A FileFormat comes from a recipe word or from a file name, and Encode uses it to
 * pick the encoder. Each encoder first takes the image as 8-bit RGBA, four bytes a pixel and row
 * after row, then reorders or compresses that buffer. The functions keep no state between calls,
 * and failures come back as return values: false, or an empty vector from the PNG encoder.
 */
#include "tools/imagekit/writers.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>


#define STB_DXT_IMPLEMENTATION
#include <stb/stb_dxt.h>

namespace imagekit {

namespace {

// Appends the value low byte first, whatever the byte order of the machine: 124 becomes 7C 00 00
// 00.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

// libpng hands over the file in pieces; each is appended to the vector that EncodePng registered
// as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a null flush function would make libpng fall back on its own,
// which takes the io pointer for a FILE.
void PngFlush(png_structp) {}

}  // namespace

bool ParseFileFormat(const std::string& word, FileFormat& out) {
  if (word == "png") out = FileFormat::Png;
  else if (word == "tga") out = FileFormat::Tga;
  else if (word == "argb") out = FileFormat::DdsArgb;
  else if (word == "dxt1") out = FileFormat::DdsDxt1;
  else if (word == "dxt5") out = FileFormat::DdsDxt5;
  else return false;
  return true;
}

// The match is case-sensitive, and `out` keeps its old value when no extension fits. A .dds name
// gives the uncompressed format; DXT1 and DXT5 have to be asked for by word.
bool FormatFromName(const std::string& name, FileFormat& out) {
  auto ends = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
  };
  if (ends(".png")) out = FileFormat::Png;
  else if (ends(".tga")) out = FileFormat::Tga;
  else if (ends(".dds")) out = FileFormat::DdsArgb;
  else return false;
  return true;
}

// An empty vector means that libpng failed, so callers must check for it before using the result.
std::vector<uint8_t> EncodePng(const Image& image) {
  std::vector<uint8_t> out;
  const std::vector<uint8_t> rgba = image.ToRgba8();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, so it must be armed before the calls
  // below. Both kinds of failure then release the structs here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_compression_level(png, 9);
  png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.Height(); ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[size_t(y) * image.Width() * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> EncodeTga(const Image& image) {
  const std::vector<uint8_t> rgba = image.ToRgba8();
  const int w = image.Width();
  std::vector<uint8_t> out(18, 0);
  out[2] = 10;  // run-length encoded true colour
  out[12] = uint8_t(w & 0xFF);
  out[13] = uint8_t(w >> 8);
  out[14] = uint8_t(image.Height() & 0xFF);
  out[15] = uint8_t(image.Height() >> 8);
  out[16] = 32;
  out[17] = 0x28;  // 8 alpha bits, first row at the top
  auto pixel = [&](int x, int y) { return &rgba[(size_t(y) * w + x) * 4]; };
  auto same = [&](int x, int y, int x2) { return std::memcmp(pixel(x, y), pixel(x2, y), 4) == 0; };
  auto put = [&](const uint8_t* p) { out.insert(out.end(), {p[2], p[1], p[0], p[3]}); };
  // Packets never run past the end of a row.
  for (int y = 0; y < image.Height(); ++y) {
    int x = 0;
    while (x < w) {
      // Three equal pixels, one different and two equal (A A A B C C) become 82 A, 00 B, 81 C: the
      // high bit marks a run, and the low seven bits hold the count less one, hence the limit of
      // 128.
      int run = 1;
      while (x + run < w && run < 128 && same(x, y, x + run)) ++run;
      if (run >= 2) {
        out.push_back(uint8_t(0x80 | (run - 1)));
        put(pixel(x, y));
        x += run;
        continue;
      }
      // A raw packet stops before a pixel that equals its right neighbour, so that the pair can
      // start a run packet.
      int raw = 1;
      while (x + raw < w && raw < 128 && !(x + raw + 1 < w && same(x + raw, y, x + raw + 1))) ++raw;
      out.push_back(uint8_t(raw - 1));
      for (int i = 0; i < raw; ++i) put(pixel(x + i, y));
      x += raw;
    }
  }
  return out;
}

std::vector<uint8_t> EncodeDds(const Image& image, FileFormat format) {
  const int w = image.Width(), h = image.Height();
  const std::vector<uint8_t> rgba = image.ToRgba8();
  const bool compressed = format == FileFormat::DdsDxt1 || format == FileFormat::DdsDxt5;
  const int blockBytes = format == FileFormat::DdsDxt1 ? 8 : 16;
  // Block counts round up: a 5 x 5 picture takes 2 x 2 blocks, which is 32 bytes as DXT1 and 64 as
  // DXT5. Uncompressed, the field holds the bytes of one row instead, here 20.
  const int bw = (w + 3) / 4, bh = (h + 3) / 4;
  const uint32_t pitchOrSize = compressed ? uint32_t(bw * bh * blockBytes) : uint32_t(w * 4);

  std::vector<uint8_t> out;
  out.insert(out.end(), {'D', 'D', 'S', ' '});
  Put32(out, 124);                                                       // header size
  Put32(out, 0x1 | 0x2 | 0x4 | 0x1000 | (compressed ? 0x80000 : 0x8));  // caps, height, width, pixel format, size
  Put32(out, uint32_t(h));
  Put32(out, uint32_t(w));
  Put32(out, pitchOrSize);
  Put32(out, 0);                              // depth
  Put32(out, 0);                              // mip-map count
  for (int i = 0; i < 11; ++i) Put32(out, 0);  // reserved
  Put32(out, 32);                             // pixel format size
  if (compressed) {
    Put32(out, 0x4);  // four-cc
    out.insert(out.end(), {'D', 'X', 'T', uint8_t(format == FileFormat::DdsDxt1 ? '1' : '5')});
    // The bit count and the four masks have no meaning for block formats, but their 20 bytes must
    // be there to keep the header at its fixed size.
    for (int i = 0; i < 5; ++i) Put32(out, 0);
  } else {
    Put32(out, 0x40 | 0x1);  // RGB with alpha
    Put32(out, 0);
    Put32(out, 32);
    Put32(out, 0x00FF0000);
    Put32(out, 0x0000FF00);
    Put32(out, 0x000000FF);
    Put32(out, 0xFF000000);
  }
  Put32(out, 0x1000);  // a texture
  for (int i = 0; i < 4; ++i) Put32(out, 0);

  if (!compressed) {
    out.reserve(out.size() + rgba.size());
    for (size_t i = 0; i < rgba.size(); i += 4) {
      out.push_back(rgba[i + 2]);
      out.push_back(rgba[i + 1]);
      out.push_back(rgba[i]);
      out.push_back(rgba[i + 3]);
    }
    return out;
  }
  uint8_t block[64];
  uint8_t packed[16];
  for (int by = 0; by < bh; ++by) {
    for (int bx = 0; bx < bw; ++bx) {
      // Pixels beyond the picture's edge repeat the last row and column.
      for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
          // In a picture 5 wide, the second block asks for columns 4 to 7 and gets column 4 each
          // time.
          int sx = std::min(bx * 4 + x, w - 1), sy = std::min(by * 4 + y, h - 1);
          std::memcpy(&block[(y * 4 + x) * 4], &rgba[(size_t(sy) * w + sx) * 4], 4);
        }
      }
      // With the alpha flag set, stb writes 16 bytes, alpha block first; without it just 8, so no
      // more than blockBytes are copied out.
      stb_compress_dxt_block(packed, block, format == FileFormat::DdsDxt5 ? 1 : 0, STB_DXT_HIGHQUAL);
      out.insert(out.end(), packed, packed + blockBytes);
    }
  }
  return out;
}

std::vector<uint8_t> Encode(const Image& image, FileFormat format) {
  switch (format) {
    case FileFormat::Png: return EncodePng(image);
    case FileFormat::Tga: return EncodeTga(image);
    default: return EncodeDds(image, format);
  }
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose writes out what is still buffered and can fail itself, so its result counts too. It
  // stands first in the expression so that the file is closed even after a short write.
  ok = (std::fclose(f) == 0) && ok;
  // A half-written file is removed rather than left to be taken for a finished picture.
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace imagekit
