// The sound engine on SDL2_mixer, run on SDL's dummy audio device. The dummy
// device mixes in real time, so what the mixer outputs is captured with a
// post-mix hook and measured.
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_files.h"

namespace fs = std::filesystem;

namespace {

// Peak absolute sample value of each channel in one mixed buffer, from 0 for silence up to 32768.
// The test tones are written with a peak of 10000.
struct Levels {
  int left = 0;
  int right = 0;
};

// Written on the mixer's audio thread and read on the test's thread, hence atomic. They are three
// separate values, so a left and a right read one after the other may come from neighbouring
// buffers.
std::atomic<int> gMixCount{0};
std::atomic<int> gLeft{0};
std::atomic<int> gRight{0};

void SDLCALL CaptureLevels(void*, Uint8* stream, int len) {
  // The device was opened as signed 16-bit stereo.
  const Sint16* s = reinterpret_cast<const Sint16*>(stream);
  // A frame is two channels of two bytes each, so a buffer of 4096 bytes holds 1024 frames.
  int frames = len / 4;
  int l = 0, r = 0;
  for (int i = 0; i < frames; ++i) {
    // Widened to int before abs, because the magnitude of -32768 does not fit into 16 bits.
    l = std::max(l, std::abs(int(s[2 * i])));
    r = std::max(r, std::abs(int(s[2 * i + 1])));
  }
  gLeft = l;
  gRight = r;
  // Counted after both levels are stored, so a reader that sees the new count also sees levels at
  // least as recent as that buffer.
  gMixCount.fetch_add(1);
}

// Polls until pred holds; the deadline is generous because the audio thread
// may run late on a machine whose cores are all busy.
template <class Pred>
bool WaitFor(Pred pred, double seconds = 60.0) {
  // The steady clock keeps the deadline fixed even if the system time is changed while waiting.
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (pred()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // One last look: the sleep may have run past the deadline while the condition came true.
  return pred();
}

// Gives each test its own sound files, engine and post-mix hook. TearDown also runs when an ASSERT
// has cut SetUp short, so it has to cope with a missing engine.
class SoundEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run side by side out of each other's folder.
    mDir = fs::temp_directory_path() / ("velmora_sound_" + std::to_string(getpid()));
    fs::create_directories(mDir / "sub");
    // The two-second files outlast the checks made while they play, and the short ones end soon
    // enough to be waited for.
    ASSERT_TRUE(testaudio::WriteWav((mDir / "long.wav").string(), 2.0, 10000));
    ASSERT_TRUE(testaudio::WriteWav((mDir / "short.wav").string(), 0.05, 10000));
    ASSERT_TRUE(testaudio::WriteWav((mDir / "mid.wav").string(), 0.3, 10000));
    ASSERT_TRUE(testaudio::WriteWav((mDir / "sub" / "tone.wav").string(), 2.0, 10000));
    ASSERT_TRUE(testaudio::WriteOgg((mDir / "short.ogg").string(), 0.1));
    ASSERT_TRUE(testaudio::WriteOgg((mDir / "long.ogg").string(), 2.0));
    mEngine.reset(snd::CreateEngine());
    ASSERT_NE(mEngine, nullptr) << SDL_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Mix_QuerySpec returns how often the device has been opened. 1 means that this engine opened
    // it and no earlier test left it open. CaptureLevels depends on the format and channel count
    // checked here.
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 2);
    Mix_SetPostMix(CaptureLevels, nullptr);
  }
  void TearDown() override {
    // The hook is taken out while the engine still exists, before the reset below deletes it.
    if (mEngine) Mix_SetPostMix(nullptr, nullptr);
    mEngine.reset();
    std::error_code ec;
    // With an error code remove_all does not throw, so a file that cannot be deleted does not fail
    // the test.
    fs::remove_all(mDir, ec);
  }
  std::string File(const char* name) const { return (mDir / name).string(); }

  // Levels of a buffer mixed wholly after this call.
  Levels NextLevels() {
    // The buffer counted next may have been begun before this call, so two are awaited. With a
    // count of 7, buffer 8 may already be half mixed, while buffer 9 starts afterwards and its
    // levels count.
    int start = gMixCount.load();
    EXPECT_TRUE(WaitFor([&] { return gMixCount.load() >= start + 2; }));
    return {gLeft.load(), gRight.load()};
  }

  fs::path mDir;
  std::unique_ptr<snd::Engine> mEngine;
};

TEST_F(SoundEngineTest, PlaysWavAndOggUntilTheyFinish) {
  for (const char* name : {"short.wav", "short.ogg"}) {
    SCOPED_TRACE(name);
    // The flags after the path are looped, start paused and track. Tracking is asked for here
    // because without it a sound that plays at once gives no handle to poll.
    snd::Sound* s = mEngine->Play2D(File(name), false, false, true);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(WaitFor([&] { return s->IsFinished(); }));
    s->Release();
  }
}

TEST_F(SoundEngineTest, HandleOnlyWhenTrackedOrPaused) {
  struct Case {
    bool paused, track, handle;
  };
  // A handle is returned if either flag is set. A paused sound needs one even when untracked,
  // since it is resumed through its handle.
  for (Case c : {Case{false, false, false}, Case{false, true, true}, Case{true, false, true}, Case{true, true, true}}) {
    SCOPED_TRACE(testing::Message() << "paused " << c.paused << " track " << c.track);
    snd::Sound* s = mEngine->Play2D(File("long.ogg"), false, c.paused, c.track);
    EXPECT_EQ(s != nullptr, c.handle);
    if (s) s->Release();
  }
  // The first case plays without a handle, so only a call on the engine can stop it.
  mEngine->StopAllSounds();
}

TEST_F(SoundEngineTest, MissingOrBrokenFileGivesNoHandle) {
  std::FILE* f = std::fopen(File("broken.ogg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The text starts with the four letters that open every Ogg page, so a look at the first bytes
  // alone would accept it and the failure comes in reading the rest.
  std::fputs("OggS but not really", f);
  std::fclose(f);
  EXPECT_EQ(mEngine->Play2D(File("nothere.wav"), false, false, true), nullptr);
  EXPECT_EQ(mEngine->Play2D(File("broken.ogg"), false, false, true), nullptr);
}

// Kept outside the test so that the report callback, a lambda without captures, can append to it.
std::vector<std::string> gDamagedReports;

TEST_F(SoundEngineTest, DamagedFilesAreReportedOnceEachMissingOnesNot) {
  // Copies only the first `bytes` bytes of a good file, which gives a file that begins correctly
  // and breaks off.
  auto cutCopy = [&](const char* from, const char* to, size_t bytes) {
    std::vector<char> data(bytes);
    std::FILE* in = std::fopen(File(from).c_str(), "rb");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(std::fread(data.data(), 1, bytes, in), bytes);
    std::fclose(in);
    std::FILE* out = std::fopen(File(to).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(data.data(), 1, bytes, out);
    std::fclose(out);
  };
  // The usual WAV header is 44 bytes long, so 20 bytes end inside it.
  cutCopy("long.wav", "cut_header.wav", 20);
  cutCopy("long.ogg", "cut_header.ogg", 60);
  std::FILE* f = std::fopen(File("junk.ogg").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("OggS but not really", f);
  std::fclose(f);
  // Opening for writing and closing at once leaves a file of zero bytes.
  std::fclose(std::fopen(File("empty.wav").c_str(), "wb"));

  gDamagedReports.clear();
  snd::SetDamagedFileReport([](const std::string& path) { gDamagedReports.push_back(path); });
  struct Case {
    const char* file;
    bool reported;
  };
  const Case cases[] = {{"cut_header.wav", true}, {"cut_header.ogg", true}, {"junk.ogg", true},
                        {"empty.wav", true},      {"nothere.wav", false},   {"short.wav", false}};
  // The second round plays the same files again: the damaged ones still give no handle but must
  // not be reported a second time.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      snd::Sound* s = mEngine->Play2D(File(c.file), false, false, true);
      // Damaged and missing files look the same to the caller, both giving null. Only the report
      // tells them apart.
      EXPECT_EQ(s == nullptr, c.reported || std::string(c.file) == "nothere.wav") << c.file;
      if (s) s->Release();
    }
  }
  std::vector<std::string> expected;
  for (const Case& c : cases)
    if (c.reported) expected.push_back(File(c.file));
  EXPECT_EQ(gDamagedReports, expected);  // once each, in the order played

  // Without a report nothing is said.
  snd::SetDamagedFileReport(nullptr);
  EXPECT_EQ(mEngine->Play2D(File("junk.ogg"), false, false, true), nullptr);
  EXPECT_EQ(gDamagedReports.size(), expected.size());
}

TEST_F(SoundEngineTest, UntrackedSoundIsHeardAndEnds) {
  EXPECT_EQ(mEngine->Play2D(File("mid.wav"), false, false, false), nullptr);
  // Half of the tone's peak of 10000: well above silence, and reached without depending on the
  // exact level.
  EXPECT_TRUE(WaitFor([&] { return gLeft.load() > 5000; }));
  // The levels are peaks over a whole buffer, so the tone's own zero crossings cannot be taken for
  // its end.
  EXPECT_TRUE(WaitFor([&] { return gLeft.load() == 0 && gRight.load() == 0; }));
}

TEST_F(SoundEngineTest, PausedSoundWaitsUntilResumed) {
  snd::Sound* s = mEngine->Play2D(File("short.wav"), false, true, false);
  ASSERT_NE(s, nullptr);
  Levels quiet = NextLevels();
  EXPECT_EQ(quiet.left, 0);
  EXPECT_FALSE(s->IsFinished());
  s->SetPaused(false);
  EXPECT_TRUE(WaitFor([&] { return s->IsFinished(); }));
  s->Release();
}

// A sound started paused is paused before the mixer can reach it: even a
// sound of a few samples, started paused again and again, never ends before
// it is resumed.
TEST_F(SoundEngineTest, ASoundStartedPausedNeverEndsBeforeItIsResumed) {
  // Half a millisecond is about 22 samples at 44100 Hz, far less than a typical mixer buffer, so
  // one unpaused mix would be enough to finish it.
  ASSERT_TRUE(testaudio::WriteWav(File("tick.wav"), 0.0005, 10000));
  for (int i = 0; i < 400; ++i) {
    snd::Sound* s = mEngine->Play2D(File("tick.wav"), false, true, false);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->IsFinished()) << "start " << i;
    // Stopped and released in each round, so that 400 starts do not pile up as 400 held sounds.
    s->Stop();
    s->Release();
  }
  snd::Sound* held = mEngine->Play2D(File("tick.wav"), false, true, false);
  ASSERT_NE(held, nullptr);
  // Lets a whole buffer be mixed, in which the sound would have ended if the pause did not hold.
  NextLevels();
  EXPECT_FALSE(held->IsFinished());
  held->SetPaused(false);
  EXPECT_TRUE(WaitFor([&] { return held->IsFinished(); }));
  held->Release();
}

TEST_F(SoundEngineTest, LoopedSoundRunsUntilStopped) {
  snd::Sound* s = mEngine->Play2D(File("short.wav"), true, false, true);
  ASSERT_NE(s, nullptr);
  // Several loops of the 50 ms sound pass.
  int start = gMixCount.load();
  ASSERT_TRUE(WaitFor([&] { return gMixCount.load() >= start + 12; }));
  EXPECT_FALSE(s->IsFinished());
  EXPECT_GT(NextLevels().left, 5000);
  s->Stop();
  // Checked without waiting: Stop has to take effect on the handle before it returns.
  EXPECT_TRUE(s->IsFinished());
  EXPECT_EQ(NextLevels().left, 0);
  s->Release();
}

TEST_F(SoundEngineTest, FinishedHandleStaysFinishedWhenItsChannelIsReused) {
  snd::Sound* first = mEngine->Play2D(File("short.wav"), false, false, true);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(WaitFor([&] { return first->IsFinished(); }));
  // The freed channel is taken by the next sound.
  snd::Sound* second = mEngine->Play2D(File("long.wav"), false, false, true);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(first->IsFinished());
  EXPECT_FALSE(second->IsFinished());
  // Calls on the old handle do not reach the new sound.
  first->Stop();
  first->SetVolume(0.0f);
  EXPECT_FALSE(second->IsFinished());
  // The level shows that the volume of 0 set through the old handle did not silence the new sound.
  EXPECT_GT(NextLevels().left, 5000);
  first->Release();
  second->Stop();
  second->Release();
}

TEST_F(SoundEngineTest, VolumeAndPanShapeTheOutput) {
  struct Case {
    float volume, pan, engine;
    int left, right;  // expected peak levels of the 10000 tone
  };
  // Pan lowers only the side it moves away from. At 0.5 the left peak is 10000 * (1 - 0.5) = 5000
  // while the right stays at 10000. Sound and engine volume each scale both sides, and a volume of
  // 2.0 counts as 1.0.
  const Case cases[] = {
      {1.0f, 0.0f, 1.0f, 10000, 10000}, {0.5f, 0.0f, 1.0f, 5000, 5000}, {1.0f, -1.0f, 1.0f, 10000, 0},
      {1.0f, 1.0f, 1.0f, 0, 10000},     {1.0f, 0.5f, 1.0f, 5000, 10000}, {1.0f, 0.0f, 0.5f, 5000, 5000},
      {1.0f, 0.0f, 0.0f, 0, 0},         {2.0f, 0.0f, 1.0f, 10000, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " engine " << c.engine);
    mEngine->SetSoundVolume(c.engine);
    snd::Sound* s = mEngine->Play2D(File("long.wav"), true, false, true);
    ASSERT_NE(s, nullptr);
    s->SetVolume(c.volume);
    s->SetPan(c.pan);
    Levels got = NextLevels();
    // The margin of 4% of full level leaves room for the mixer's whole-number volume steps.
    EXPECT_NEAR(got.left, c.left, 400);
    EXPECT_NEAR(got.right, c.right, 400);
    s->Stop();
    s->Release();
  }
  mEngine->SetSoundVolume(1.0f);
}

TEST_F(SoundEngineTest, NewSoundOnAReusedChannelStartsCentredAtFullVolume) {
  snd::Sound* s = mEngine->Play2D(File("long.wav"), true, false, true);
  ASSERT_NE(s, nullptr);
  // SDL_mixer keeps a volume with the channel, not with the sound, so the quiet setting would
  // carry over to the next sound unless the engine sets it anew.
  s->SetVolume(0.2f);
  s->SetPan(-1.0f);
  s->Stop();
  s->Release();
  snd::Sound* t = mEngine->Play2D(File("long.wav"), true, false, true);
  ASSERT_NE(t, nullptr);
  Levels got = NextLevels();
  EXPECT_NEAR(got.left, 10000, 400);
  EXPECT_NEAR(got.right, 10000, 400);
  t->Stop();
  t->Release();
}

TEST_F(SoundEngineTest, EngineVolumeIsKeptWithinRange) {
  // Values outside 0 to 1 move to the nearer end: -1 is read back as 0 and 3 as 1.
  for (auto [set, want] : {std::pair{0.25f, 0.25f}, {-1.0f, 0.0f}, {3.0f, 1.0f}}) {
    mEngine->SetSoundVolume(set);
    EXPECT_FLOAT_EQ(mEngine->GetSoundVolume(), want);
  }
}

TEST_F(SoundEngineTest, ManySoundsAtOnceAllPlay) {
  std::vector<snd::Sound*> sounds;
  // SDL_mixer starts with 8 channels, so 70 sounds at once play only if more are allocated.
  for (int i = 0; i < 70; ++i) {
    snd::Sound* s = mEngine->Play2D(File("long.wav"), true, false, true);
    ASSERT_NE(s, nullptr) << "sound " << i;
    sounds.push_back(s);
  }
  for (snd::Sound* s : sounds) EXPECT_FALSE(s->IsFinished());
  mEngine->StopAllSounds();
  for (snd::Sound* s : sounds) {
    EXPECT_TRUE(s->IsFinished());
    // Stopping all sounds ends them but leaves the handles valid, so each one still has to be
    // released.
    s->Release();
  }
}

TEST_F(SoundEngineTest, RelativePathIsResolvedInTheFolderCurrentAtPlay) {
  fs::path before = fs::current_path();
  fs::current_path(mDir);
  // Game paths may use '\' and capitals; the files on disk are lower case.
  snd::Sound* s = mEngine->Play2D("Sub\\Tone.WAV", false, false, true);
  // Put back before the checks, so that a failing ASSERT does not leave the process in a folder
  // that TearDown deletes.
  fs::current_path(before);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->IsFinished());
  EXPECT_EQ(mEngine->Play2D("sub/tone.wav", false, false, true), nullptr);  // not found from here
  s->Stop();
  s->Release();
}

TEST(SoundEngineDevice, NoAudioDeviceGivesNoEngine) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied because the setenv below may invalidate the pointer that getenv returned.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  snd::Engine* engine = snd::CreateEngine();
  EXPECT_EQ(engine, nullptr);
  // Does nothing for the expected null, but frees the engine and its device if one was created
  // after all.
  delete engine;
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  // The failure leaves nothing behind: the next engine opens.
  std::unique_ptr<snd::Engine> again(snd::CreateEngine());
  EXPECT_NE(again, nullptr);
}

}  // namespace
