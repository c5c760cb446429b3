// videomaker RECIPE OUTDIR
// Makes every video of a video recipe and writes it to OUTDIR under its name.
// A video recipe (.vid) holds, per video:
//   video NAME.mkv|NAME.avi [fps=N] [codec=mpeg4|ffv1|rawvideo] [pixels=yuv420p|bgra|bgr0] [quality=Q] [key-every=N]
//   pictures FILE.pic   (a picture recipe beside it: its pictures, frame by frame, are the frames)
//   sound FILE.snd      (optional: the first sound of a sound recipe beside it is the sound track)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/imagekit/font.h"
#include "tools/imagekit/recipe.h"
#include "tools/soundmaker/synth.h"
#include "tools/videomaker/video_writer.h"

namespace {

struct VideoRecipe {
  std::string name;
  videokit::VideoSettings settings;
  std::string pictures;
  std::string sound;
  int line = 0;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw videokit::VideoError(path.string() + ": cannot be read");
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The text is read top to bottom: a video line opens an entry and the lines after it change the
// newest one, so a repeated pictures or sound line replaces the earlier one.
std::vector<VideoRecipe> ParseVideos(const std::string& text, const std::string& file) {
  std::vector<VideoRecipe> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Throws on every call, so the code after a check can rely on the tested condition. It captures
  // number by reference and so reports the line being parsed.
  auto fail = [&](const std::string& why) {
    throw videokit::VideoError(file + ":" + std::to_string(number) + ": " + why);
  };
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words = imagekit::SplitRecipeLine(line);
    if (words.empty()) continue;
    if (words[0] == "video") {
      if (words.size() < 2) fail("usage: video NAME.mkv|NAME.avi [fps=N] [codec=C] [pixels=P] [quality=Q] [key-every=N]");
      VideoRecipe v;
      v.name = words[1];
      v.line = number;
      for (size_t i = 2; i < words.size(); ++i) {
        const std::string& w = words[i];
        // Splits at the first '=', so "fps=30" gives the key "fps" and the value "30"; a later '='
        // stays in the value.
        const size_t eq = w.find('=');
        if (eq == std::string::npos) fail("unknown word on the video line: " + w);
        const std::string key = w.substr(0, eq), value = w.substr(eq + 1);
        // atoi turns a word without digits into 0. WriteVideo then refuses an fps of 0, but raises
        // an mpeg4 quality or a key-every of 0 to 1.
        if (key == "fps") v.settings.fps = std::atoi(value.c_str());
        else if (key == "codec") v.settings.codec = value;
        else if (key == "pixels") v.settings.pixels = value;
        else if (key == "quality") v.settings.quality = std::atoi(value.c_str());
        else if (key == "key-every") v.settings.keyEvery = std::atoi(value.c_str());
        else fail("unknown setting " + key);
      }
      out.push_back(v);
    } else if (out.empty()) {
      fail("a video line comes first");
    } else if (words[0] == "pictures" && words.size() == 2) {
      out.back().pictures = words[1];
    } else if (words[0] == "sound" && words.size() == 2) {
      out.back().sound = words[1];
    } else {
      fail("unknown line: " + words[0]);
    }
  }
  // This check waits for the end because a pictures line may follow a sound line. By then number
  // stands at the last line, hence the line stored with the video.
  for (const VideoRecipe& v : out)
    if (v.pictures.empty()) throw videokit::VideoError(file + ":" + std::to_string(v.line) + ": the video has no pictures line");
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: videomaker RECIPE OUTDIR\n");
    return 2;
  }
  try {
    const std::filesystem::path recipePath = argv[1];
    // Picture and sound files are looked up beside the recipe, whatever the working directory is.
    const std::filesystem::path here = recipePath.parent_path();
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    imagekit::Fonts fonts;
    // The whole recipe is parsed before the first video is made, so a mistake in its last line
    // stops the run before a video is written.
    for (const VideoRecipe& v : ParseVideos(ReadText(recipePath), recipePath.string())) {
      std::vector<videokit::Frame> frames;
      imagekit::Recipe pictures = imagekit::LoadRecipe((here / v.pictures).string());
      for (const imagekit::RenderedPicture& p : imagekit::RenderRecipe(pictures, fonts))
        frames.push_back({p.image.Width(), p.image.Height(), p.image.ToRgba8()});
      videokit::SoundTrack track;
      if (!v.sound.empty()) {
        const std::filesystem::path soundPath = here / v.sound;
        std::vector<soundmaker::SoundRecipe> sounds = soundmaker::ParseSounds(ReadText(soundPath), soundPath.string());
        if (sounds.empty()) throw videokit::VideoError(soundPath.string() + ": no sound in the recipe");
        // The rate has to travel with the samples, as it sets how fast they play.
        track.rate = sounds[0].rate;
        track.samples = soundmaker::Render(sounds[0]);
      }
      // A null track makes WriteVideo leave out the sound stream.
      videokit::WriteVideo((dir / v.name).string(), frames, v.settings, v.sound.empty() ? nullptr : &track);
    }
  } catch (const std::exception& e) {
    // Videos finished before the failure stay in OUTDIR.
    std::fprintf(stderr, "videomaker: %s\n", e.what());
    return 1;
  }
  return 0;
}
