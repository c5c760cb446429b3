// Sound recipes: short effects and music made from generated tones, written as
// 16-bit PCM WAV or as Ogg Vorbis. See world/README.md for the language.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace soundmaker {

class SoundError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Voice {
  double at = 0;        // start, seconds
  double duration = 0;  // held time, seconds (the release follows it)
  Wave wave = Wave::Sine;
  double freq = 440, to = 0;  // to > 0: the pitch glides from freq to `to` over the held time
  double volume = 0.5;
  double attack = 0.005, release = 0.05, decay = 0;  // decay: e-folds per second while held
  double vibratoDepth = 0, vibratoRate = 0;         // depth in semitones, rate in Hz
  uint32_t seed = 1;                                 // noise
};

struct SoundRecipe {
  std::string name;  // ends in .wav or .ogg
  int rate = 22050;
  double quality = 0.4;  // Ogg Vorbis quality, -0.1 .. 1
  double length = 0;     // 0: until the last voice has faded
  double fadeIn = 0, fadeOut = 0;
  double echoDelay = 0, echoFeedback = 0, echoMix = 0;
  std::vector<Voice> voices;
  int line = 0;
};

// The frequency of a note such as "A4" (440 Hz), "C#5" or "Eb3"; false when the
// word is no note.
bool NoteFrequency(const std::string& note, double& hz);

std::vector<SoundRecipe> ParseSounds(const std::string& text, const std::string& fileName);

// Mono samples in -1..1.
std::vector<float> Render(const SoundRecipe& sound);

std::vector<uint8_t> EncodeWav(const std::vector<float>& samples, int rate);
std::vector<uint8_t> EncodeOgg(const std::vector<float>& samples, int rate, double quality);

}  // namespace soundmaker
