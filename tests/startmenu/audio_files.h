// Small sound files for the tests, made with the world tools' encoders: a WAV
// of one constant sample value (easy to measure after mixing) and an OGG tone.
#pragma once

#include <string>

namespace testaudio {

// Mono 16-bit 44100 Hz PCM of `seconds` length, every sample `value`.
bool WriteWav(const std::string& path, double seconds, short value);
// Mono 44100 Hz Ogg Vorbis sine tone of `seconds` length.
bool WriteOgg(const std::string& path, double seconds);

}  // namespace testaudio
