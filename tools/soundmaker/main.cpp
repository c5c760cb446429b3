// soundmaker RECIPE OUTDIR
// Makes every sound of a sound recipe and writes it to OUTDIR under its name:
// .wav as 16-bit PCM, .ogg as Ogg Vorbis.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/soundmaker/synth.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: soundmaker RECIPE OUTDIR\n");
    return 2;
  }
  try {
    std::ifstream f(argv[1], std::ios::binary);
    if (!f) throw soundmaker::SoundError(std::string(argv[1]) + ": cannot be read");
    std::ostringstream s;
    s << f.rdbuf();
    std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    // The whole recipe is parsed before the first sound is written, so a mistake in its syntax
    // writes no sound. A failure while rendering or encoding a later sound leaves the earlier
    // files in place.
    for (const soundmaker::SoundRecipe& sound : soundmaker::ParseSounds(s.str(), argv[1])) {
      std::vector<float> samples = soundmaker::Render(sound);
      // ParseSounds accepts only names longer than four characters, so the subtraction cannot
      // wrap.
      bool ogg = sound.name.compare(sound.name.size() - 4, 4, ".ogg") == 0;
      std::vector<uint8_t> bytes =
          ogg ? soundmaker::EncodeOgg(samples, sound.rate, sound.quality) : soundmaker::EncodeWav(samples, sound.rate);
      // EncodeOgg returns nothing when the encoder rejects the rate or quality; EncodeWav returns
      // at least its header.
      if (bytes.empty()) throw soundmaker::SoundError(sound.name + ": the encoder refused the settings");
      std::string path = (dir / sound.name).string();
      std::ofstream o(path, std::ios::binary | std::ios::trunc);
      o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
      // Flushing before the test brings out write errors that buffering would hide; a failed open
      // shows here too.
      if (!o.flush()) throw soundmaker::SoundError("cannot write " + path);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundmaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
