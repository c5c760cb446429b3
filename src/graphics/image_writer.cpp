/*
 * Turns 0xAARRGGBB pixels, top row first, into one of five image formats and stores the result
 * under a path; the alpha byte is dropped in each of them. A MIME string links the two halves: it
 * comes from a path or a type code, and WriteImage uses it to pick the encoder. BMP, GIF and TIFF
 * are built completely in memory and then handed to WriteBytes. PNG and JPEG open the file
 * themselves and pass one converted row at a time to libpng or libjpeg, whose errors come back
 * through longjmp.
 */
#include "image_writer.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "platform/text/text.h"

namespace quillonu {

namespace {

// Closes the file on every return path. unique_ptr skips the deleter for a null pointer, so a
// failed fopen never reaches fclose. The result of fclose is dropped, which is why the writers
// call fflush and test it first.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Appends the low 16 bits, low byte first whatever the host's byte order; higher bits are lost.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// One row of 0xAARRGGBB pixels as R, G, B bytes.
void ToRgbRow(const uint32_t* src, int w, uint8_t* row) {
  for (int x = 0; x < w; ++x) {
    row[size_t(x) * 3] = uint8_t(src[x] >> 16);
    row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
    row[size_t(x) * 3 + 2] = uint8_t(src[x]);
  }
}

// "wb" empties an existing file at once, so a failure can leave a partial file behind.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return false;
  return std::fflush(f.get()) == 0;
}

bool WriteBmp(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
  // Rows are padded to a multiple of 4 bytes: w = 5 gives 15 colour bytes and a row of 16.
  const uint32_t row = uint32_t((w * 3 + 3) & ~3), data = row * uint32_t(h);
  std::vector<uint8_t> b;
  b.reserve(54 + data);
  b.push_back('B');
  b.push_back('M');
  // The pixel data starts at 54: a 14-byte file header plus the 40-byte info header.
  Put32(b, 54 + data);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, uint32_t(w));
  Put32(b, uint32_t(h));  // positive: rows run bottom-up
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);
  Put32(b, data);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    const uint32_t* s = &px[size_t(y) * w];
    for (int x = 0; x < w; ++x) {
      // BMP stores blue first, so the word's low byte goes out first.
      b.push_back(uint8_t(s[x]));
      b.push_back(uint8_t(s[x] >> 8));
      b.push_back(uint8_t(s[x] >> 16));
    }
    for (uint32_t pad = uint32_t(w) * 3; pad < row; ++pad) b.push_back(0);
  }
  return WriteBytes(path, b);
}

bool WriteTiff(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
  // Little-endian, one uncompressed RGB strip; IFD entries in tag order.
  const uint32_t pixelBytes = uint32_t(w) * uint32_t(h) * 3;
  const uint16_t entries = 13;
  const uint32_t ifd = 8, ifdBytes = 2 + entries * 12 + 4;
  // Offsets follow from the entry count: ifdBytes = 2 + 13 * 12 + 4 = 162, so bitsAt = 170, resAt
  // = 176 and dataAt = 192. Adding an entry means changing `entries` too, or each of these offsets
  // is wrong.
  const uint32_t bitsAt = ifd + ifdBytes, resAt = bitsAt + 6, dataAt = resAt + 16;
  std::vector<uint8_t> b;
  b.reserve(dataAt + pixelBytes);
  b.push_back('I');
  b.push_back('I');
  Put16(b, 42);
  Put32(b, ifd);
  Put16(b, entries);
  // A 16-bit value (type 3) can go through Put32 because the file is little-endian and its two
  // bytes come first in the field. Values longer than 4 bytes are stored elsewhere, and the field
  // holds their offset.
  auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    Put16(b, tag);
    Put16(b, type);
    Put32(b, count);
    Put32(b, value);
  };
  entry(256, 4, 1, uint32_t(w));
  entry(257, 4, 1, uint32_t(h));
  entry(258, 3, 3, bitsAt);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, 1, dataAt);
  entry(277, 3, 1, 3);
  entry(278, 4, 1, uint32_t(h));
  entry(279, 4, 1, pixelBytes);
  entry(282, 5, 1, resAt);
  entry(283, 5, 1, resAt + 8);
  entry(284, 3, 1, 1);
  entry(296, 3, 1, 2);
  Put32(b, 0);
  // These values must follow in the order of bitsAt and resAt: three 16-bit sample sizes, then two
  // fractions of 96/1.
  Put16(b, 8);
  Put16(b, 8);
  Put16(b, 8);
  Put32(b, 96);
  Put32(b, 1);
  Put32(b, 96);
  Put32(b, 1);
  for (uint32_t c : px) {
    b.push_back(uint8_t(c >> 16));
    b.push_back(uint8_t(c >> 8));
    b.push_back(uint8_t(c));
  }
  return WriteBytes(path, b);
}

// GIF: a fixed 6 x 6 x 6 colour cube, each pixel its nearest cube colour.
bool WriteGif(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
  // GIF sizes are 16-bit fields, and Put16 would cut off larger ones.
  if (w > 0xFFFF || h > 0xFFFF) return false;
  std::vector<uint8_t> b;
  const char* header = "GIF89a";
  b.insert(b.end(), header, header + 6);
  Put16(b, uint32_t(w));
  Put16(b, uint32_t(h));
  b.push_back(0xF7);  // global table of 256 colours, 8 bits per primary
  b.push_back(0);
  b.push_back(0);
  for (int i = 0; i < 256; ++i) {
    // Entry 100 has r = 2, g = 4, bl = 4 and becomes 102, 204, 204. Entries 216 to 255 are black
    // filler, since the table length must be a power of two.
    const int r = i < 216 ? i / 36 : 0, g = i < 216 ? (i / 6) % 6 : 0, bl = i < 216 ? i % 6 : 0;
    b.push_back(uint8_t(r * 51));
    b.push_back(uint8_t(g * 51));
    b.push_back(uint8_t(bl * 51));
  }
  b.push_back(0x2C);
  Put16(b, 0);
  Put16(b, 0);
  Put16(b, uint32_t(w));
  Put16(b, uint32_t(h));
  b.push_back(0);
  const int minCode = 8;
  b.push_back(uint8_t(minCode));

  // LZW with variable code width, packed least significant bit first into
  // sub-blocks of at most 255 bytes.
  std::vector<uint8_t> out;
  uint32_t bitBuffer = 0;
  int bitCount = 0, width = minCode + 1;
  auto emit = [&](int code) {
    // At most 7 bits are left over from the previous code, so a 12-bit code needs 19 bits and fits
    // the buffer.
    bitBuffer |= uint32_t(code) << bitCount;
    bitCount += width;
    while (bitCount >= 8) {
      out.push_back(uint8_t(bitBuffer));
      bitBuffer >>= 8;
      bitCount -= 8;
    }
  };
  const int clear = 1 << minCode, end = clear + 1;
  // Indexed by prefix code * 256 + next colour. 0 marks a free slot, which works because new codes
  // start at 258.
  std::vector<uint16_t> table(size_t(4096) * 256, 0);
  int next = end + 1;
  emit(clear);
  auto index = [](uint32_t c) {
    // Rounds to the nearest of six levels: 127 gives 762 / 255 = 2 (102), 128 gives 767 / 255 = 3
    // (153).
    auto q = [](uint32_t v) { return int((v * 5 + 127) / 255); };
    return q((c >> 16) & 255) * 36 + q((c >> 8) & 255) * 6 + q(c & 255);
  };
  int prefix = -1;
  for (uint32_t c : px) {
    const int k = index(c);
    if (prefix < 0) {
      prefix = k;
      continue;
    }
    // Extends the current run while the table knows it. For the colours 5, 5, 5 the second pixel
    // emits 5 and stores the pair as 258; the third then finds that pair and turns the prefix into
    // 258.
    uint16_t& slot = table[size_t(prefix) * 256 + size_t(k)];
    if (slot) {
      prefix = slot;
      continue;
    }
    emit(prefix);
    if (next < 4096) {
      slot = uint16_t(next++);
      // The decoder builds its table one entry behind, so the width grows only after code 512 is
      // assigned (next = 513), not when 511 is.
      if (next > (1 << width) && width < 12) ++width;
    } else {
      // All 4096 codes are used. The clear code must go out at the old width, before the width is
      // reset.
      emit(clear);
      std::fill(table.begin(), table.end(), 0);
      next = end + 1;
      width = minCode + 1;
    }
    prefix = k;
  }
  if (prefix >= 0) emit(prefix);
  emit(end);
  // Writes the last partial byte; its unused high bits are zero.
  if (bitCount > 0) out.push_back(uint8_t(bitBuffer));
  for (size_t i = 0; i < out.size(); i += 255) {
    const size_t n = std::min<size_t>(255, out.size() - i);
    b.push_back(uint8_t(n));
    b.insert(b.end(), out.begin() + ptrdiff_t(i), out.begin() + ptrdiff_t(i + n));
  }
  // A block of length zero ends the image data.
  b.push_back(0);
  b.push_back(0x3B);
  return WriteBytes(path, b);
}

bool WritePng(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Created before setjmp, so that a jump back here skips no destructor.
  std::vector<uint8_t> row(size_t(w) * 3);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    ToRgbRow(&px[size_t(y) * w], w, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(f.get()) == 0;
}

// `manager` must stay the first member: JpegFail casts the library's jpeg_error_mgr pointer back
// to this type to reach `jump`.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

bool WriteJpeg(const std::string& path, int w, int h, const std::vector<uint32_t>& px) {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  jpeg_compress_struct jpeg{};
  JpegError error;
  jpeg.err = jpeg_std_error(&error.manager);
  // libjpeg's standard error_exit ends the process; this one returns to the setjmp below, which
  // must run before the first call that can fail.
  error.manager.error_exit = JpegFail;
  std::vector<uint8_t> row(size_t(w) * 3);
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&jpeg);
    return false;
  }
  jpeg_create_compress(&jpeg);
  jpeg_stdio_dest(&jpeg, f.get());
  jpeg.image_width = JDIMENSION(w);
  jpeg.image_height = JDIMENSION(h);
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 100, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  for (int y = 0; y < h; ++y) {
    ToRgbRow(&px[size_t(y) * w], w, row.data());
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&jpeg, &r, 1);
  }
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  return std::fflush(f.get()) == 0;
}

}  // namespace

std::string MimeTypeForPath(const std::u16string& path) {
  // The extension of the file name itself: a dot in a folder name is none.
  const size_t slash = path.find_last_of(u"/\\");
  const size_t name = slash == std::u16string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind(u'.');
  if (dot == std::u16string::npos || dot < name) return "image/bmp";
  std::string ext = txt::Utf16ToUtf8(txt::ToLower(path.substr(dot + 1)));
  if (ext == "jpg") ext = "jpeg";
  if (ext == "tif") ext = "tiff";
  // Unknown extensions pass through, so "a.xyz" gives "image/xyz", which HasEncoder and WriteImage
  // reject.
  return "image/" + ext;
}

// The codes match ImageType. ByExtension (0) has no type of its own and gets the empty string.
std::string MimeTypeForCode(int code) {
  switch (code) {
    case 1: return "image/bmp";
    case 2: return "image/gif";
    case 3: return "image/tiff";
    case 4: return "image/png";
    case 5: return "image/jpeg";
    default: return std::string();
  }
}

// Keep this list in step with the branches of WriteImage.
bool HasEncoder(const std::string& mime) {
  return mime == "image/bmp" || mime == "image/gif" || mime == "image/tiff" || mime == "image/png" ||
         mime == "image/jpeg";
}

bool WriteImage(const std::string& path, const std::string& mime, int w, int h, const std::vector<uint32_t>& argb) {
  // The encoders index rows without further checks, so the array must hold w * h words. The
  // product is formed in size_t because it could overflow an int.
  if (w <= 0 || h <= 0 || argb.size() < size_t(w) * size_t(h)) return false;
  if (mime == "image/bmp") return WriteBmp(path, w, h, argb);
  if (mime == "image/gif") return WriteGif(path, w, h, argb);
  if (mime == "image/tiff") return WriteTiff(path, w, h, argb);
  if (mime == "image/png") return WritePng(path, w, h, argb);
  if (mime == "image/jpeg") return WriteJpeg(path, w, h, argb);
  return false;
}

}  // namespace quillonu
