// Readers for the files the world tools write, used to check their output:
// PNG and TGA through stb_image, DDS (A8R8G8B8, DXT1, DXT5), 16-bit PCM WAV,
// and Ogg Vorbis through libvorbisfile.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace worldtest {

std::vector<uint8_t> ReadBytes(const std::string& path);

// A picture as straight RGBA bytes, rows top to bottom.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// PNG or TGA; false when the bytes are no such picture.
bool DecodeStb(const std::vector<uint8_t>& bytes, Picture& out);

struct DdsInfo {
  uint32_t flags = 0, height = 0, width = 0, pitchOrLinearSize = 0;
  uint32_t formatFlags = 0, fourCC = 0, bitCount = 0;
  uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  uint32_t caps = 0;
};
// Reads the header and the pixels (decoding DXT1 and DXT5 blocks); false for a
// malformed file or a format other than A8R8G8B8, DXT1 or DXT5.
bool DecodeDds(const std::vector<uint8_t>& bytes, DdsInfo& info, Picture& out);

// Any picture the game loads, by its extension.
bool DecodePicture(const std::string& path, Picture& out);

struct Wav {
  int channels = 0, rate = 0, bits = 0;
  std::vector<int16_t> samples;
};
bool DecodeWav(const std::vector<uint8_t>& bytes, Wav& out);

struct Ogg {
  int channels = 0, rate = 0;
  std::vector<float> samples;  // the first channel
};
bool DecodeOgg(const std::vector<uint8_t>& bytes, Ogg& out);

}  // namespace worldtest
