/*
 * Renders picture recipes into RGBA frames, writes them out as videos and scores decoded frames
 * against their sources. The folder, the frames and the written paths sit in function-local
 * statics, so each is made on first use and shared for the rest of the process. CountingVideo
 * leads through CountingFrames and WriteOnce into Folder. On the checking side NearestFrame ranks
 * sources by MeanDifference, which takes each wanted pixel from ExpectedBgra.
 */
#include "video_fixture.h"

#include <unistd.h>

#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/imagekit/font.h"
#include "tools/imagekit/recipe.h"

namespace videotest {

namespace {

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_video_XXXXXX").string();
    // mkdtemp replaces the X's in the buffer itself, so afterwards `pattern` holds the real folder
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::filesystem::path& Folder() {
  static TempFolder folder;
  return folder.path;
}

Frames RenderFrames(const std::string& text) {
  imagekit::Recipe recipe = imagekit::ParseRecipe(text, "test.pic");
  imagekit::Fonts fonts;
  Frames out;
  for (const imagekit::RenderedPicture& p : imagekit::RenderRecipe(recipe, fonts))
    out.push_back({p.image.Width(), p.image.Height(), p.image.ToRgba8()});
  return out;
}

const Frames& CountingFrames() {
  // Over F = 0..29 red climbs from 0 to 232 and green falls from 240 to 37, so no channel leaves
  // 0..255. The lower rectangle flips between black and blue on every frame.
  static const Frames frames = RenderFrames(
      "picture f{F}.png 64x48 frames=30\n"
      "fill rgba(F*8,240-F*7,(F*53)%256,255)\n"
      "rect 4+F 12 20 20 #ffffff\n"
      "rect 40 36 20 8 rgba(0,0,(F%2)*255,255)\n");
  return frames;
}

const std::string& CountingVideo() {
  static const std::string path = [] {
    videokit::VideoSettings settings;
    settings.fps = 10;
    return WriteOnce("counting.mkv", CountingFrames(), settings);
  }();
  return path;
}

const Frames& AlphaFrames() {
  static const Frames frames = RenderFrames(
      "picture a{F}.png 32x16 frames=8\n"
      "rect 0 0 16 16 rgba(200,40+F*20,90,255)\n"
      "rect 16 0 8 16 rgba(30,160,220,128)\n");
  return frames;
}

std::string WriteOnce(const std::string& name, const Frames& frames, const videokit::VideoSettings& settings,
                      const videokit::SoundTrack* sound) {
  static std::map<std::string, std::string> written;
  // The name alone is the key: a second call with other frames or settings gets the first file
  // back, so different videos need different names.
  auto it = written.find(name);
  if (it != written.end()) return it->second;
  const std::string path = (Folder() / name).string();
  videokit::WriteVideo(path, frames, settings, sound);
  written[name] = path;
  return path;
}

void ExpectedBgra(const videokit::Frame& frame, int x, int y, bool keepAlpha, uint8_t out[4]) {
  const uint8_t* s = &frame.rgba[(size_t(y) * frame.width + x) * 4];
  // Adding 127 rounds the division by 255 to the nearest value: 220 at alpha 128 gives 28287 / 255
  // = 110, and an opaque pixel keeps its value.
  for (int c = 0; c < 3; ++c) out[c] = keepAlpha ? s[2 - c] : uint8_t((s[2 - c] * s[3] + 127) / 255);
  out[3] = keepAlpha ? s[3] : 255;
}

double MeanDifference(const uint8_t* bgra, int pitch, const videokit::Frame& source) {
  double sum = 0;
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      uint8_t want[4];
      ExpectedBgra(source, x, y, false, want);
      const uint8_t* got = bgra + size_t(y) * pitch + size_t(x) * 4;
      for (int c = 0; c < 3; ++c) sum += std::abs(int(got[c]) - int(want[c]));
    }
  }
  return sum / (double(source.width) * source.height * 3);
}

int NearestFrame(const uint8_t* bgra, int pitch, const Frames& frames) {
  int best = -1;
  double bestDiff = 1e9;
  for (size_t i = 0; i < frames.size(); ++i) {
    const double d = MeanDifference(bgra, pitch, frames[i]);
    // The strict comparison keeps the lowest index on a tie; with no frames the result stays -1.
    if (d < bestDiff) {
      bestDiff = d;
      best = int(i);
    }
  }
  return best;
}

int ThreadCount() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++n;
    closedir(d);
  }
  return n;
}

bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The condition is tested before the clock, so it is tried at least once even if the deadline
  // has passed.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace videotest
