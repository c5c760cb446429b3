// The cutscene player on the off-screen video driver and the silent audio
// driver: it plays a video with sound to its end, stops on its keys, and
// refuses bad files with the texts it logs.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "character/cutscene.h"
#include "platform/text/text.h"
#include "tools/soundmaker/synth.h"
#include "video_fixture.h"

using namespace videotest;

namespace {

// 1 s of the counting frames with a 1 s tone.
const std::string& ShortVideoWithSound() {
  // The static local runs its initialiser on the first call, so the video is built once per test
  // process and later calls return the same path.
  static const std::string path = [] {
    soundmaker::SoundRecipe tone;
    tone.name = "tone.wav";
    tone.length = 1.0;
    soundmaker::Voice v;
    // The voice ends 0.1 s before the recipe's 1.0 s are over.
    v.duration = 0.9;
    tone.voices.push_back(v);
    videokit::SoundTrack track;
    // The track takes the recipe's own rate, because Render makes its samples for that rate and
    // any other would change the length of the sound.
    track.rate = tone.rate;
    track.samples = soundmaker::Render(tone);
    videokit::VideoSettings settings;
    settings.fps = 10;
    // Ten frames at 10 fps last 1 s, as long as the tone. The iterators come from two calls, so
    // CountingFrames must return the same container each time.
    Frames frames(CountingFrames().begin(), CountingFrames().begin() + 10);
    return WriteOnce("short_sound.mkv", frames, settings, &track);
  }();
  return path;
}

// Five minutes of one frame a second.
const std::string& LongVideo() {
  static const std::string path = [] {
    videokit::VideoSettings settings;
    settings.fps = 1;
    settings.keyEvery = 60;
    Frames frames;
    // The 30 counting frames repeat ten times: i = 30 gives frame 0 again. 300 frames at 1 fps
    // last 300 s.
    for (int i = 0; i < 300; ++i) frames.push_back(CountingFrames()[size_t(i % 30)]);
    return WriteOnce("long.mkv", frames, settings);
  }();
  return path;
}

double SecondsOf(const std::function<void()>& run) {
  // steady_clock cannot be set back or forward, so a change of the system time does not spoil the
  // measurement.
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(Cutscene, PlaysAVideoWithSoundToItsEndAndReturns) {
  const std::u16string path = txt::Utf8ToUtf16(ShortVideoWithSound());
  // Starting from E_FAIL makes the S_OK check fail if the call never assigns a result.
  HRESULT hr = E_FAIL;
  ::testing::internal::CaptureStderr();
  const double seconds = SecondsOf([&] { hr = PlayCutscene(path.c_str(), nullptr, 0); });
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(hr, S_OK);
  EXPECT_EQ(errors.find("PlayCutscene:"), std::string::npos) << errors;
  // It played the second of video rather than returning at once.
  EXPECT_GE(seconds, 0.9);
  // This test starts neither subsystem itself, so both have to be down again once PlayCutscene
  // returns.
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_AUDIO));
}

struct KeyCase {
  const char* name;
  Uint32 type;
  SDL_Keycode key;
};

class CutsceneStop : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CutsceneStop, EndsTheVideoAtOnce) {
  const std::u16string path = txt::Utf8ToUtf16(LongVideo());
  // The video subsystem brings up SDL's event queue, which has to run before an event can be
  // pushed. It also sets up the last check, that PlayCutscene does not shut down what it did not
  // start.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Event e{};
  e.type = GetParam().type;
  e.key.keysym.sym = GetParam().key;
  e.key.state = SDL_PRESSED;
  // The event already waits in the queue when the cutscene starts, so the test needs no second
  // thread and no timing. SDL_PushEvent returns 1 only if the event was really queued.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  HRESULT hr = E_FAIL;
  const double seconds = SecondsOf([&] { hr = PlayCutscene(path.c_str(), nullptr, 1); });
  EXPECT_EQ(hr, S_OK);
  // The video runs five minutes: only the key ended it.
  EXPECT_LT(seconds, 120.0);
  // The video subsystem it found running stays running.
  EXPECT_TRUE(SDL_WasInit(SDL_INIT_VIDEO));
  // Balances the SDL_InitSubSystem above, so the next case starts without video.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Keys, CutsceneStop,
                         ::testing::Values(KeyCase{"escape", SDL_KEYDOWN, SDLK_ESCAPE},
                                           KeyCase{"enter", SDL_KEYDOWN, SDLK_RETURN},
                                           KeyCase{"keypadEnter", SDL_KEYDOWN, SDLK_KP_ENTER},
                                           KeyCase{"space", SDL_KEYDOWN, SDLK_SPACE},
                                           KeyCase{"quit", SDL_QUIT, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCutscene {
  const char* name;
  // Called in the test body, so a case's file is written only when that case runs.
  std::function<std::string()> make;
  std::vector<std::string> lines;  // what stderr must hold, %s = the path
};

class CutsceneBadFile : public ::testing::TestWithParam<BadCutscene> {};

TEST_P(CutsceneBadFile, FailsWithItsTextAndLeavesNothingRunning) {
  const std::string path = GetParam().make();
  const std::u16string wide = txt::Utf8ToUtf16(path);
  // Counted before the call, so a thread left behind by the failed start shows as a difference
  // afterwards.
  const int threads = ThreadCount();
  ::testing::internal::CaptureStderr();
  const HRESULT hr = PlayCutscene(wide.c_str(), nullptr, 0);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(hr, E_FAIL);
  // Each line is copied, because the placeholder is replaced in it and the parameter is const.
  for (std::string line : GetParam().lines) {
    const size_t at = line.find("%s");
    // Replaces the first %s only, so a line may hold one at most. With the path /t/words.avi,
    // "Failed to play %s!" becomes "Failed to play /t/words.avi!".
    if (at != std::string::npos) line.replace(at, 2, path);
    // The prefix and the newline pin both ends of the line, while its place in the output and
    // other lines around it do not matter.
    EXPECT_NE(errors.find("PlayCutscene: " + line + "\n"), std::string::npos) << errors;
  }
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
}

INSTANTIATE_TEST_SUITE_P(
    Files, CutsceneBadFile,
    ::testing::Values(
        BadCutscene{"missing",
                    [] { return (Folder() / "nowhere.mkv").string(); },
                    {"Failed to play %s!", "%s: No such file or directory"}},
        BadCutscene{"notAVideo",
                    [] {
                      const std::string p = (Folder() / "words.avi").string();
                      // The temporary stream is destroyed at the end of the statement, so the file
                      // is flushed and closed before its path is returned.
                      std::ofstream(p) << "some words and no video in them\n";
                      return p;
                    },
                    {"Failed to play %s!"}},
        BadCutscene{"soundOnly",
                    [] {
                      // 4410 samples at 22050 Hz are 0.2 s of a constant level: a valid sound file
                      // without a picture.
                      std::vector<uint8_t> wav = soundmaker::EncodeWav(std::vector<float>(4410, 0.1f), 22050);
                      const std::string p = (Folder() / "only_sound.wav").string();
                      std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()),
                                                               std::streamsize(wav.size()));
                      return p;
                    },
                    {"This module is designed to play videos, but the file selected has no video component."}}),
    [](const auto& info) { return std::string(info.param.name); });
