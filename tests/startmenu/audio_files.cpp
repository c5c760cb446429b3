/*
 * Builds mono samples in memory, lets the soundmaker encoders turn them into WAV or OGG bytes, and
 * writes those to disk, answering false when encoding gave nothing or the file could not be
 * written completely.
 */
#include "audio_files.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "tools/soundmaker/synth.h"

namespace testaudio {
namespace {

constexpr int kRate = 44100;

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (bytes.empty()) return false;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its result counts too,
  // because buffered data may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace

bool WriteWav(const std::string& path, double seconds, short value) {
  // The encoder scales -1..1 by 32767, which gives `value` back exactly.
  std::vector<float> samples(size_t(seconds * kRate), float(value) / 32767.0f);
  return WriteFile(path, soundmaker::EncodeWav(samples, kRate));
}

bool WriteOgg(const std::string& path, double seconds) {
  std::vector<float> samples(size_t(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * float(std::sin(2.0 * M_PI * 440.0 * double(i) / kRate));
  return WriteFile(path, soundmaker::EncodeOgg(samples, kRate, 0.1));
}

}  // namespace testaudio
