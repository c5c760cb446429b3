// The playback thread on its own (no graphics): frames in order and at their
// positions, pause, stop, seek, the end, the sound track, bad files, and
// closing while frames arrive.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>

#include "platform/video/video_player.h"
#include "tools/soundmaker/synth.h"
#include "video_fixture.h"

using namespace videotest;
using vid::OpenError;
using vid::VideoPlayer;

namespace {

constexpr double kFrame = 0.1;  // the counting video's frame time
// Mean loss of MPEG-4 at quantiser 2 with 4:2:0 colour over these frames, in
// levels of 255; a frame and its neighbours differ by 10 or more.
constexpr double kLoss = 6.0;

// Opens the counting video without a sound sink. A failure is recorded with the player's message
// and null is returned, so each caller has to check the pointer before using it.
std::unique_ptr<VideoPlayer> OpenCounting(VideoPlayer::Pacing pacing = VideoPlayer::Pacing::Clock) {
  vid::OpenResult result;
  auto player = VideoPlayer::Open(CountingVideo(), {}, &result, pacing);
  EXPECT_TRUE(player) << result.message;
  return player;
}

// Takes the newest frame, waiting for one, and tells which source frame it
// shows; -1 when none came. `pts` is the frame's time as the player gave it.
int TakeAndIdentify(VideoPlayer& player, std::vector<uint8_t>& buffer, double* meanDifference = nullptr,
                    double* pts = nullptr) {
  if (!WaitFor([&] { return player.HasNewFrame(); })) return -1;
  // With every frame in turn, no frame follows before this one is taken.
  if (pts) *pts = player.ShownFramePts();
  // Tightly packed rows, 64 * 48 * 4 = 12288 bytes for the counting video. Clearing them each time
  // keeps the previous picture from being recognised again if a frame is not fully written.
  buffer.assign(size_t(player.Width()) * player.Height() * 4, 0);
  if (!player.TakeFrame(buffer.data(), player.Width() * 4)) return -1;
  const int nearest = NearestFrame(buffer.data(), player.Width() * 4, CountingFrames());
  // Measured against the nearest frame and not the expected one, so a small value means something
  // only together with a check of the returned index.
  if (meanDifference) *meanDifference = MeanDifference(buffer.data(), player.Width() * 4, CountingFrames()[nearest]);
  return nearest;
}

}  // namespace

TEST(VideoPlayer, OpensWithTheVideosSizeAndDurationAndShowsNothingYet) {
  auto player = OpenCounting();
  ASSERT_TRUE(player);
  EXPECT_EQ(player->Width(), 64);
  EXPECT_EQ(player->Height(), 48);
  EXPECT_NEAR(player->Duration(), 3.0, 1e-3);
  EXPECT_FALSE(player->HasAudio());
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->HasEnded());
  EXPECT_EQ(player->Position(), 0.0);
  // Nothing is shown before Play, Pause or a seek.
  EXPECT_FALSE(player->HasNewFrame());
  EXPECT_EQ(player->FramesShown(), 0u);
  // The fill value 7 shows whether TakeFrame wrote anything: with no frame waiting it has to
  // return false and leave the buffer alone.
  std::vector<uint8_t> buffer(64 * 48 * 4, 7);
  EXPECT_FALSE(player->TakeFrame(buffer.data(), 64 * 4));
  EXPECT_EQ(buffer[0], 7);
}

TEST(VideoPlayer, EveryFrameArrivesInOrderAndMatchesTheFrameItWasMadeFrom) {
  // With EveryFrame the player waits for each frame to be taken, so a slow machine cannot make it
  // skip one. Under Clock pacing this test would depend on timing.
  auto player = OpenCounting(VideoPlayer::Pacing::EveryFrame);
  ASSERT_TRUE(player);
  player->Play();
  std::vector<uint8_t> buffer;
  for (int i = 0; i < 30; ++i) {
    double diff = 0, pts = -1;
    ASSERT_EQ(TakeAndIdentify(*player, buffer, &diff, &pts), i) << "frame " << i;
    EXPECT_LT(diff, kLoss) << "frame " << i;
    // Frame i starts at i * 0.1 s, so frame 7 has to carry the time 0.7.
    EXPECT_NEAR(pts, i * kFrame, 1e-3);
  }
  ASSERT_TRUE(WaitFor([&] { return player->HasEnded(); }));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->FramesShown(), 30u);
  EXPECT_FALSE(player->HasNewFrame());
}

struct SeekCase {
  const char* name;
  double seconds;
  int frame;
  // Where Position has to stand after the seek. It can differ from the frame's own time: 1.15
  // shows frame 11, which starts at 1.1, but the position stays 1.15.
  double position;
};

class VideoPlayerSeek : public ::testing::TestWithParam<SeekCase> {};

TEST_P(VideoPlayerSeek, ShowsTheFrameAtThePositionWhileHeld) {
  const SeekCase& c = GetParam();
  auto player = OpenCounting();
  ASSERT_TRUE(player);
  player->Pause();
  // The first frame has to be out before the seek; otherwise it could arrive later and be taken
  // for the result.
  ASSERT_TRUE(WaitFor([&] { return player->FramesShown() == 1; }));  // the first frame, cued by Pause
  std::vector<uint8_t> buffer;
  // Taking the cued frame clears the new-frame flag, so the next frame to arrive can only be the
  // one sought.
  ASSERT_EQ(TakeAndIdentify(*player, buffer), 0);
  player->Seek(c.seconds);
  double diff = 0;
  EXPECT_EQ(TakeAndIdentify(*player, buffer, &diff), c.frame);
  EXPECT_LT(diff, kLoss);
  EXPECT_NEAR(player->ShownFramePts(), c.frame * kFrame, 1e-3);
  EXPECT_NEAR(player->Position(), c.position, 1e-9);
  EXPECT_FALSE(player->IsPlaying());
  // One frame from Pause and one from the seek. Frames decoded on the way to the target must not
  // count as shown.
  EXPECT_EQ(player->FramesShown(), 2u);
}

// The case beyond the end is clamped: 5.0 s becomes the duration 3.0, and the last frame, 29, is
// shown. Asking for 2.9 gives the same frame but keeps 2.9 as the position.
INSTANTIATE_TEST_SUITE_P(Positions, VideoPlayerSeek,
                         ::testing::Values(SeekCase{"start", 0.0, 0, 0.0}, SeekCase{"frame7", 0.7, 7, 0.7},
                                           SeekCase{"insideFrame11", 1.15, 11, 1.15},
                                           SeekCase{"keyFrame12", 1.2, 12, 1.2},
                                           SeekCase{"afterKeyFrame", 1.5, 15, 1.5},
                                           SeekCase{"lastFrame", 2.9, 29, 2.9},
                                           SeekCase{"beyondTheEnd", 5.0, 29, 3.0},
                                           SeekCase{"backwards", 0.3, 3, 0.3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoPlayer, PlayingOnAfterASeekGoesOnWithTheFollowingFrames) {
  auto player = OpenCounting(VideoPlayer::Pacing::EveryFrame);
  ASSERT_TRUE(player);
  // A seek shows its frame without Play or Pause: 2.0 s is frame 20.
  player->Seek(2.0);
  std::vector<uint8_t> buffer;
  ASSERT_EQ(TakeAndIdentify(*player, buffer), 20);
  player->Play();
  // Playing goes on with 21. Frame 20 was already taken after the seek and must not come a second
  // time.
  for (int i = 21; i < 30; ++i) ASSERT_EQ(TakeAndIdentify(*player, buffer), i);
  EXPECT_TRUE(WaitFor([&] { return player->HasEnded(); }));
}

TEST(VideoPlayer, PauseHoldsTheClockAndTheFramesAndPlayGoesOnToTheEnd) {
  auto player = OpenCounting();
  ASSERT_TRUE(player);
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  // The third frame is due at 0.2 s, so once it has been shown the position checked below is past
  // 0.15 with some room to spare.
  ASSERT_TRUE(WaitFor([&] { return player->FramesShown() >= 3; }));
  player->Pause();
  EXPECT_FALSE(player->IsPlaying());
  // Read after Pause, when the clock stands; a value read before it could be smaller than the one
  // held.
  const double held = player->Position();
  EXPECT_GT(held, 0.15);
  // A frame converted while Pause came may still arrive; after that nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const uint64_t shown = player->FramesShown();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // Compared for exact equality: a held clock returns the same value and does not creep by even a
  // fraction.
  EXPECT_EQ(player->Position(), held);
  EXPECT_EQ(player->FramesShown(), shown);
  // The frame that slipped through while Pause came may lie ahead of the held position, but by one
  // frame time at most.
  EXPECT_LE(player->ShownFramePts(), held + kFrame);

  player->Play();
  // Nearly three seconds of video are still to come in real time, so the limit of WaitFor has to
  // be longer than that.
  ASSERT_TRUE(WaitFor([&] { return player->HasEnded(); }));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_NEAR(player->Position(), 3.0, 1e-3);
  std::vector<uint8_t> buffer;
  // No frame was taken during this test. Under Clock pacing a newer frame replaces the waiting
  // one, so only the last is left.
  EXPECT_EQ(TakeAndIdentify(*player, buffer), 29);
}

TEST(VideoPlayer, StopHoldsThePositionAndPlayGoesOnFromIt) {
  auto player = OpenCounting();
  ASSERT_TRUE(player);
  player->Play();
  ASSERT_TRUE(WaitFor([&] { return player->Position() > 0.5; }));
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  const double held = player->Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(player->Position(), held);
  std::vector<uint8_t> buffer;
  // Discards the frame that was waiting at the stop. Without this the next take could return it at
  // once and prove nothing about Play.
  player->DropFrame();
  player->Play();
  const int frame = TakeAndIdentify(*player, buffer);
  // A lower bound only, because the clock may run on before the frame is taken. Held at 0.53 s,
  // the result has to be 5 or more; the -1 of a timeout fails as well.
  EXPECT_GE(frame, int(std::floor(held / kFrame)));
}

TEST(VideoPlayer, TheEndComesByItselfAndPlayStartsAgainFromTheStart) {
  auto player = OpenCounting();
  ASSERT_TRUE(player);
  player->Play();
  ASSERT_TRUE(WaitFor([&] { return !player->IsPlaying(); }));
  EXPECT_TRUE(player->HasEnded());
  EXPECT_NEAR(player->Position(), 3.0, 1e-3);
  // The position runs to the end of the last frame, 3.0, while that frame's own time is its start,
  // 29 * 0.1 = 2.9.
  EXPECT_NEAR(player->ShownFramePts(), 2.9, 1e-3);

  // Frame 29 of the first run is still waiting and would otherwise be taken for the first frame of
  // the second run.
  player->DropFrame();
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FALSE(player->HasEnded());
  // The first run ended at 3.0, so anything below 2.0 proves the restart and still leaves a slow
  // machine two seconds.
  EXPECT_LT(player->Position(), 2.0);
  std::vector<uint8_t> buffer;
  const int frame = TakeAndIdentify(*player, buffer);
  EXPECT_GE(frame, 0);
  // The same two seconds as a frame number: frame 20 starts at 2.0 s.
  EXPECT_LT(frame, 20);
}

TEST(VideoPlayer, TheSoundTrackReachesTheSinkWhole) {
  soundmaker::SoundRecipe tone;
  tone.name = "tone.wav";
  tone.rate = 22050;
  tone.length = 3.0;
  soundmaker::Voice v;
  v.duration = 2.9;
  v.freq = 440;
  v.volume = 0.5;
  tone.voices.push_back(v);
  videokit::SoundTrack track;
  track.rate = 22050;
  track.samples = soundmaker::Render(tone);
  // Three seconds at 22050 Hz are 66150 samples. The check makes sure there is a real track to
  // compare, since two empty ones would match too.
  ASSERT_GT(track.samples.size(), 60000u);
  videokit::VideoSettings settings;
  settings.fps = 10;
  const std::string path = WriteOnce("counting_sound.mkv", CountingFrames(), settings, &track);

  // The mutex and the buffer are declared before the player, so they are destroyed after it. The
  // sink uses both, also when a failed ASSERT leaves the test early.
  std::mutex m;
  std::vector<int16_t> heard;
  vid::OpenResult result;
  auto player = VideoPlayer::Open(
      path,
      [&](const int16_t* samples, int count) {
        std::lock_guard<std::mutex> lock(m);
        // count is the number of samples in this block; the blocks are joined in the order they
        // arrive, so a lost or repeated one changes the size or shifts the samples.
        heard.insert(heard.end(), samples, samples + count);
      },
      &result, VideoPlayer::Pacing::EveryFrame);
  ASSERT_TRUE(player) << result.message;
  ASSERT_TRUE(player->HasAudio());
  EXPECT_EQ(player->GetAudioFormat().rate, 22050);
  EXPECT_EQ(player->GetAudioFormat().channels, 1);
  player->Play();
  std::vector<uint8_t> buffer;
  // Each frame has to be taken even though this test is about sound, because with EveryFrame the
  // player does not go on past one that is still waiting.
  for (int i = 0; i < 30; ++i) ASSERT_EQ(TakeAndIdentify(*player, buffer), i);
  ASSERT_TRUE(WaitFor([&] { return player->HasEnded(); }));
  // Closing the player ends its thread, so no sink call can follow and heard may be read without
  // the lock.
  player.reset();
  ASSERT_EQ(heard.size(), track.samples.size());
  // Every 97th sample is compared. Floats are scaled to 16 bits by 32767, and the tolerance of 1
  // covers rounding either way: 0.5 gives 16383.5, so 16383 and 16384 both pass.
  for (size_t i = 0; i < heard.size(); i += 97)
    ASSERT_NEAR(heard[i], track.samples[i] * 32767.0f, 1.0) << "sample " << i;
}

TEST(VideoPlayer, AVideoWithoutSoundGivesTheSinkNothing) {
  int calls = 0;
  // The result pointer may be null when the caller does not need the reason for a failure.
  auto player = VideoPlayer::Open(CountingVideo(), [&](const int16_t*, int) { ++calls; }, nullptr,
                                  VideoPlayer::Pacing::EveryFrame);
  ASSERT_TRUE(player);
  EXPECT_FALSE(player->HasAudio());
  player->Play();
  std::vector<uint8_t> buffer;
  while (!player->HasEnded()) TakeAndIdentify(*player, buffer);
  // The counter has no lock, so it is read only after the player and its thread are gone.
  player.reset();
  EXPECT_EQ(calls, 0);
}

// ---------------------------------------------------------------- bad files

namespace {

// Writes the bytes unchanged and replaces an older file of that name. The stream is a temporary,
// so the file is closed before the path is returned.
std::string WriteFile(const std::string& name, const std::string& bytes) {
  const std::string path = (Folder() / name).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
  return path;
}

// Returns at most the first `bytes` bytes of the file. A shorter file gives a shorter string, and
// one that cannot be opened gives an empty string, because gcount is then 0.
std::string Prefix(const std::string& path, size_t bytes) {
  std::ifstream in(path, std::ios::binary);
  std::string s(bytes, '\0');
  in.read(s.data(), std::streamsize(bytes));
  s.resize(size_t(in.gcount()));
  return s;
}

}  // namespace

struct BadCase {
  const char* name;
  std::function<std::string()> make;
  OpenError error;
  const char* text;
};

class VideoPlayerBadFile : public ::testing::TestWithParam<BadCase> {};

TEST_P(VideoPlayerBadFile, IsRefusedWithItsReasonAndLeavesNoThread) {
  const BadCase& c = GetParam();
  // The bad file is made before the threads are counted, so only Open can change the number.
  const std::string path = c.make();
  const int threads = ThreadCount();
  vid::OpenResult result;
  auto player = VideoPlayer::Open(path, [](const int16_t*, int) {}, &result);
  EXPECT_FALSE(player);
  EXPECT_EQ(result.error, c.error);
  // The message has to name the file and, checked next, the reason; the error code alone would not
  // tell a user which file was refused.
  EXPECT_NE(result.message.find(path), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(c.text), std::string::npos) << result.message;
  EXPECT_EQ(ThreadCount(), threads);
}

INSTANTIATE_TEST_SUITE_P(
    Files, VideoPlayerBadFile,
    ::testing::Values(
        BadCase{"missing", [] { return (Folder() / "no_such_video.mkv").string(); }, OpenError::NotFound,
                "No such file"},
        BadCase{"folder", [] { return Folder().string(); }, OpenError::NotFound, "not a file"},
        BadCase{"empty", [] { return WriteFile("empty.mkv", ""); }, OpenError::NotMedia, "not a video file"},
        BadCase{"text", [] { return WriteFile("notes.avi", std::string(40, 'x') + "\nnot a video at all\n"); },
                OpenError::NotMedia, "not a video file"},
        BadCase{"soundOnly",
                [] {
                  // 2205 samples at 22050 Hz are 0.1 s of sound: a readable media file whose only
                  // lack is the picture.
                  std::vector<uint8_t> wav = soundmaker::EncodeWav(std::vector<float>(2205, 0.25f), 22050);
                  return WriteFile("sound.wav", std::string(wav.begin(), wav.end()));
                },
                OpenError::NoVideoStream, "no video stream"},
        BadCase{"truncatedHeader", [] { return WriteFile("head.mkv", Prefix(CountingVideo(), 120)); },
                OpenError::NotMedia, "not a video file"},
        BadCase{"truncatedBeforeTheFirstFrame",
                [] {
                  // The container's header whole, the first cluster cut inside the first frame.
                  const std::string whole = Prefix(CountingVideo(), 1 << 20);
                  // These four bytes are the Matroska ID that opens a cluster, the part holding
                  // the frames. None of them is zero, so find searches for all four.
                  const size_t cluster = whole.find("\x1F\x43\xB6\x75");
                  // Keeps 60 bytes from the start of the cluster, ID included: a cluster at 500
                  // gives a file of 560 bytes. If no cluster is found the file is empty, which is
                  // refused as NotMedia, so the case fails instead of passing by accident.
                  return WriteFile("first.mkv", whole.substr(0, cluster == std::string::npos ? 0 : cluster + 60));
                },
                OpenError::Undecodable, "not one video frame"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoPlayer, AFileCutInTheMiddlePlaysTheFramesItHoldsAndEnds) {
  // Reads up to 1 MiB, so the counting video has to be smaller than that for the half below to be
  // half of the file.
  const std::string whole = Prefix(CountingVideo(), 1 << 20);
  const std::string path = WriteFile("half.mkv", whole.substr(0, whole.size() / 2));
  const int threads = ThreadCount();
  {
    // The inner block destroys the player before the threads are counted at the end.
    vid::OpenResult result;
    auto player = VideoPlayer::Open(path, {}, &result, VideoPlayer::Pacing::EveryFrame);
    ASSERT_TRUE(player) << result.message;
    player->Play();
    std::vector<uint8_t> buffer;
    int next = 0;
    for (;;) {
      // Waiting for either event is needed because the number of frames in the cut file is not
      // known beforehand; waiting for a frame alone would time out at the end.
      ASSERT_TRUE(WaitFor([&] { return player->HasNewFrame() || player->HasEnded(); }));
      // The frame is looked at before the end, so a last frame that is still waiting when the
      // player reports the end is counted too.
      if (!player->HasNewFrame()) break;
      ASSERT_EQ(TakeAndIdentify(*player, buffer), next);
      ++next;
    }
    EXPECT_TRUE(player->HasEnded());
    // How many frames fit into half the file depends on the encoder, so only bounds are checked:
    // several frames arrived, but not all 30.
    EXPECT_GT(next, 3);
    EXPECT_LT(next, 30);
  }
  EXPECT_EQ(ThreadCount(), threads);
}

// ---------------------------------------------------------------- closing

struct CloseCase {
  const char* name;
  VideoPlayer::Pacing pacing;
  // How long frames are taken before the player is closed. With 0 the loop does not run at all and
  // the player is closed right after Play.
  int delayMs;
  bool seek;
};

class VideoPlayerClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(VideoPlayerClose, WhileFramesArriveEndsTheThread) {
  const CloseCase& c = GetParam();
  const int threads = ThreadCount();
  for (int round = 0; round < 5; ++round) {
    auto player = OpenCounting(c.pacing);
    ASSERT_TRUE(player);
    // Open itself starts the one playback thread, before any Play. From the second round on this
    // also shows that the previous round's thread is gone.
    EXPECT_EQ(ThreadCount(), threads + 1);
    player->Play();
    // The target moves with the round, 1.0, 1.3, 1.6, 1.9 and 2.2 s, so closing meets the seek at
    // different places in the file.
    if (c.seek) player->Seek(1.0 + round * 0.3);
    std::vector<uint8_t> buffer(64 * 48 * 4);
    // Frames are taken as fast as possible until the time is up; then the player is destroyed at
    // the end of the round, perhaps with a frame still waiting. Its thread has to end in that
    // state too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.delayMs);
    while (std::chrono::steady_clock::now() < until) player->TakeFrame(buffer.data(), 64 * 4);
  }
  EXPECT_EQ(ThreadCount(), threads);
}

INSTANTIATE_TEST_SUITE_P(Cases, VideoPlayerClose,
                         ::testing::Values(CloseCase{"clockAtOnce", VideoPlayer::Pacing::Clock, 0, false},
                                           CloseCase{"clockPlaying", VideoPlayer::Pacing::Clock, 60, false},
                                           CloseCase{"clockSeeking", VideoPlayer::Pacing::Clock, 2, true},
                                           CloseCase{"everyFrameAtOnce", VideoPlayer::Pacing::EveryFrame, 0, false},
                                           CloseCase{"everyFrameTaking", VideoPlayer::Pacing::EveryFrame, 20, false},
                                           CloseCase{"everyFrameSeeking", VideoPlayer::Pacing::EveryFrame, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the world

TEST(WorldIntro, IsAFourSecondVideoWithSoundThatPlaysToItsEnd) {
  const std::string path = std::string(std::getenv("VELMORA_RUNTIME_DIR")) + "/data/video/intro.mkv";
  // Declared before the player, like the counter, because the sink uses both for as long as the
  // player lives.
  std::mutex m;
  size_t samples = 0;
  vid::OpenResult result;
  auto player = VideoPlayer::Open(
      path,
      [&](const int16_t*, int count) {
        std::lock_guard<std::mutex> lock(m);
        samples += size_t(count);
      },
      &result, VideoPlayer::Pacing::EveryFrame);
  ASSERT_TRUE(player) << result.message;
  EXPECT_EQ(player->Width(), 640);
  EXPECT_EQ(player->Height(), 360);
  EXPECT_NEAR(player->Duration(), 4.0, 1e-3);
  ASSERT_TRUE(player->HasAudio());
  EXPECT_EQ(player->GetAudioFormat().rate, 22050);
  player->Play();
  std::vector<uint8_t> buffer(640 * 360 * 4);
  int frames = 0;
  for (;;) {
    ASSERT_TRUE(WaitFor([&] { return player->HasNewFrame() || player->HasEnded(); }));
    // After the wait, TakeFrame fails only if the end has come with no frame waiting, so this is
    // the way out of the loop and no frame is lost.
    if (!player->TakeFrame(buffer.data(), 640 * 4)) break;
    ++frames;
  }
  // 100 frames over 4 s are 25 frames a second.
  EXPECT_EQ(frames, 100);
  // Ends the playback thread, so the sample count is final and may be read without the lock.
  player.reset();
  // Four seconds at 22050 Hz are 88200 samples; a difference of two is allowed.
  EXPECT_NEAR(double(samples), 4 * 22050.0, 2.0);  // the sound track is the four seconds of intro.snd
}
