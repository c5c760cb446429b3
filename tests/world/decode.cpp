/*
 * Turns encoded pictures and sounds back into plain pixels and samples that tests can compare.
 * DecodePicture loads a file and picks the DDS reader or stb_image by extension; DecodeDds unpacks
 * 4 x 4 blocks with the colour and alpha helpers or reorders plain pixels. DecodeWav walks the
 * chunks itself, while DecodeOgg lets libvorbisfile pull bytes through MemRead. A false result can
 * leave the output partly filled, so callers must check it first.
 */
#include "world/decode.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <fstream>
#include <iterator>

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace worldtest {

namespace {

// Joining single bytes reads little-endian values on any host and from any alignment.
uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

// Scales each field so that its top value reaches 255: 31 of 31 gives 255, and 16 of 31 gives 131
// because the division rounds down.
void Expand565(uint16_t c, int rgb[3]) {
  rgb[0] = ((c >> 11) & 31) * 255 / 31;
  rgb[1] = ((c >> 5) & 63) * 255 / 63;
  rgb[2] = (c & 31) * 255 / 31;
}

// The colour part of a DXT block: 16 pixels into rgb of `px` (alpha untouched).
void DecodeColorBlock(const uint8_t* b, bool dxt1, uint8_t px[16][4]) {
  uint16_t c0 = Get16(b), c1 = Get16(b + 2);
  int pal[4][4];
  Expand565(c0, pal[0]);
  Expand565(c1, pal[1]);
  for (int i = 0; i < 4; ++i) pal[i][3] = 255;
  // In DXT1 the order of the two end colours picks the palette: c0 > c1 gives four opaque colours,
  // otherwise three and a transparent black. DXT5 has its own alpha and takes four colours in
  // either order. White and black ends give 170 and 85 between them.
  if (!dxt1 || c0 > c1) {
    for (int k = 0; k < 3; ++k) {
      pal[2][k] = (2 * pal[0][k] + pal[1][k]) / 3;
      pal[3][k] = (pal[0][k] + 2 * pal[1][k]) / 3;
    }
  } else {
    for (int k = 0; k < 3; ++k) {
      pal[2][k] = (pal[0][k] + pal[1][k]) / 2;
      pal[3][k] = 0;
    }
    pal[3][3] = 0;
  }
  uint32_t bits = Get32(b + 4);
  for (int i = 0; i < 16; ++i) {
    // Two bits a pixel, the first pixel in the lowest bits, running row by row through the block.
    int idx = (bits >> (2 * i)) & 3;
    for (int k = 0; k < 3; ++k) px[i][k] = uint8_t(pal[idx][k]);
    // For DXT5 the alpha already set by DecodeAlphaBlock must survive, so only DXT1 writes it
    // here.
    if (dxt1) px[i][3] = uint8_t(pal[idx][3]);
  }
}

void DecodeAlphaBlock(const uint8_t* b, uint8_t px[16][4]) {
  int a[8];
  a[0] = b[0];
  a[1] = b[1];
  // The order of the ends picks the table again: 255 and 0 give six steps between them, the first
  // being 6 * 255 / 7 = 218. In the other order there are four steps, and the last two entries are
  // fixed at 0 and 255.
  if (a[0] > a[1]) {
    for (int i = 1; i < 7; ++i) a[i + 1] = ((7 - i) * a[0] + i * a[1]) / 7;
  } else {
    for (int i = 1; i < 5; ++i) a[i + 1] = ((5 - i) * a[0] + i * a[1]) / 5;
    a[6] = 0;
    a[7] = 255;
  }
  uint64_t bits = 0;
  // Sixteen 3-bit indices fill these 48 bits, and some straddle a byte border, so they are
  // gathered into one number before being cut apart.
  for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) px[i][3] = uint8_t(a[(bits >> (3 * i)) & 7]);
}

struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};

size_t MemRead(void* ptr, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t want = size * n;
  size_t left = m->bytes->size() - m->pos;
  // `pos` never passes the end, so `left` cannot wrap; once it is 0 the function returns 0, which
  // vorbisfile takes as end of data.
  size_t take = want < left ? want : left;
  std::memcpy(ptr, m->bytes->data() + m->pos, take);
  m->pos += take;
  return size ? take / size : 0;
}

}  // namespace

// A file that cannot be opened gives an empty vector, which DecodePicture turns into false.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool DecodeStb(const std::vector<uint8_t>& bytes, Picture& out) {
  int w = 0, h = 0, n = 0;
  // The final 4 asks for RGBA whatever the file stores, so the buffer holds exactly w * h * 4
  // bytes.
  unsigned char* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &n, 4);
  if (!data) return false;
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * h * 4);
  stbi_image_free(data);
  return true;
}

bool DecodeDds(const std::vector<uint8_t>& bytes, DdsInfo& info, Picture& out) {
  // 128 bytes are the 4-byte mark and the 124-byte header, so every fixed offset read below lies
  // inside the data.
  if (bytes.size() < 128 || std::memcmp(bytes.data(), "DDS ", 4) != 0) return false;
  const uint8_t* h = bytes.data() + 4;
  if (Get32(h) != 124 || Get32(h + 72) != 32) return false;
  info.flags = Get32(h + 4);
  info.height = Get32(h + 8);
  info.width = Get32(h + 12);
  info.pitchOrLinearSize = Get32(h + 16);
  info.formatFlags = Get32(h + 76);
  info.fourCC = Get32(h + 80);
  info.bitCount = Get32(h + 84);
  for (int i = 0; i < 4; ++i) info.masks[i] = Get32(h + 88 + 4 * i);
  info.caps = Get32(h + 104);
  const int w = int(info.width), hgt = int(info.height);
  if (w <= 0 || hgt <= 0) return false;
  out.width = w;
  out.height = hgt;
  out.rgba.assign(size_t(w) * hgt * 4, 0);
  const uint8_t* data = bytes.data() + 128;
  const size_t avail = bytes.size() - 128;
  if (info.formatFlags & 0x4) {
    bool dxt1 = info.fourCC == Get32(reinterpret_cast<const uint8_t*>("DXT1"));
    bool dxt5 = info.fourCC == Get32(reinterpret_cast<const uint8_t*>("DXT5"));
    if (!dxt1 && !dxt5) return false;
    const size_t blockBytes = dxt1 ? 8 : 16;
    // Rounds up to whole blocks: 30 x 18 pixels need 8 x 5 blocks.
    const int bw = (w + 3) / 4, bh = (hgt + 3) / 4;
    if (avail < size_t(bw) * bh * blockBytes) return false;
    for (int by = 0; by < bh; ++by) {
      for (int bx = 0; bx < bw; ++bx) {
        const uint8_t* b = data + (size_t(by) * bw + bx) * blockBytes;
        uint8_t px[16][4];
        for (auto& p : px) p[3] = 255;
        if (dxt5) {
          DecodeAlphaBlock(b, px);
          DecodeColorBlock(b + 8, false, px);
        } else {
          DecodeColorBlock(b, true, px);
        }
        for (int i = 0; i < 16; ++i) {
          int x = bx * 4 + i % 4, y = by * 4 + i / 4;
          // Edge blocks can reach past the picture: at width 30 the last one spans x = 28..31, and
          // only 28 and 29 are kept.
          if (x < w && y < hgt) std::memcpy(&out.rgba[(size_t(y) * w + x) * 4], px[i], 4);
        }
      }
    }
    return true;
  }
  if (info.bitCount != 32 || info.masks[0] != 0x00FF0000 || info.masks[1] != 0x0000FF00 ||
      info.masks[2] != 0x000000FF || info.masks[3] != 0xFF000000)
    return false;
  if (avail < size_t(w) * hgt * 4) return false;
  for (size_t i = 0; i < size_t(w) * hgt; ++i) {
    // A little-endian A8R8G8B8 pixel lies in memory as B, G, R, A, so red and blue change places.
    out.rgba[i * 4 + 0] = data[i * 4 + 2];
    out.rgba[i * 4 + 1] = data[i * 4 + 1];
    out.rgba[i * 4 + 2] = data[i * 4 + 0];
    out.rgba[i * 4 + 3] = data[i * 4 + 3];
  }
  return true;
}

bool DecodePicture(const std::string& path, Picture& out) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  if (bytes.empty()) return false;
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".dds") == 0) {
    DdsInfo info;
    return DecodeDds(bytes, info, out);
  }
  return DecodeStb(bytes, out);
}

bool DecodeWav(const std::vector<uint8_t>& b, Wav& out) {
  if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return false;
  // The RIFF size counts everything after its own first 8 bytes, so a truncated file or one with
  // extra bytes at the end is refused.
  if (Get32(b.data() + 4) != b.size() - 8) return false;
  size_t pos = 12;
  bool haveFormat = false;
  while (pos + 8 <= b.size()) {
    uint32_t size = Get32(b.data() + pos + 4);
    const uint8_t* body = b.data() + pos + 8;
    if (pos + 8 + size > b.size()) return false;
    if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
      if (size < 16 || Get16(body) != 1) return false;
      out.channels = Get16(body + 2);
      out.rate = int(Get32(body + 4));
      out.bits = Get16(body + 14);
      haveFormat = true;
    } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
      // The samples can only be read once the format is known, so a data chunk ahead of "fmt " is
      // refused. Parsing ends at the first data chunk.
      if (!haveFormat || out.bits != 16) return false;
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i) out.samples[i] = int16_t(Get16(body + 2 * i));
      return true;
    }
    // Chunks start at even offsets: a body of 3 bytes moves on by 8 + 3 + 1 = 12.
    pos += 8 + size + (size & 1);
  }
  return false;
}

bool DecodeOgg(const std::vector<uint8_t>& bytes, Ogg& out) {
  Memory mem{&bytes, 0};
  // Without a seek callback vorbisfile treats the source as a stream and reads it straight
  // through; nothing needs closing, since `mem` lives on the stack.
  ov_callbacks cb{MemRead, nullptr, nullptr, nullptr};
  OggVorbis_File vf;
  if (ov_open_callbacks(&mem, &vf, nullptr, 0, cb) != 0) return false;
  vorbis_info* vi = ov_info(&vf, -1);
  out.channels = vi->channels;
  out.rate = int(vi->rate);
  out.samples.clear();
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    long n = ov_read_float(&vf, &pcm, 4096, &section);
    if (n < 0) {
      ov_clear(&vf);
      return false;
    }
    if (n == 0) break;
    // `n` counts samples per channel, and the buffer belongs to vorbisfile, so the first channel
    // is copied out before the next read.
    out.samples.insert(out.samples.end(), pcm[0], pcm[0] + n);
  }
  ov_clear(&vf);
  return true;
}

}  // namespace worldtest
