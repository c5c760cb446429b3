// The clip player: buffer sizes, frame stepping, one-shot and looping clips,
// direction changes, refilled handles, and stepping at the clip's rate on the
// fake clock with each sound frame reported once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "character/clips/clip_cache.h"
#include "character/clips/clip_player.h"
#include "clip_fixture.h"
#include "platform/clock.h"
#include "startmenu/sheet_fixture.h"

using namespace clip_test;
namespace fs = std::filesystem;

namespace {

class ClipPlayer : public ::testing::Test {
 protected:
  void SetUp() override { mCache.SetBaseFolder(mDir.Path().string().c_str()); }

  // Writes the clip and fills a new handle with it.
  ClipHandle& Load(const clipfile::Clip& c) {
    sheet_test::WriteBytes(mDir.Path() / clipfile::FileName(c), clipfile::WriteClip(c));
    mHandles.emplace_back(std::make_unique<ClipHandle>());
    EXPECT_GE(mCache.Acquire(*mHandles.back(), c.name.c_str(), c.variant.c_str(), c.suffix.c_str()), 0);
    return *mHandles.back();
  }
  // Marks the decode buffer so that a later decode shows.
  void Scribble() { const_cast<uint32_t*>(mPlayer.GetPixels())[0] = 0x12345678u; }
  bool Scribbled() const { return mPlayer.GetPixels()[0] == 0x12345678u; }

  sheet_test::TempDir mDir;
  cClipCache mCache;
  std::vector<std::unique_ptr<ClipHandle>> mHandles;
  cClipPlayer mPlayer;
};

TEST_F(ClipPlayer, NothingHappensWithoutAClip) {
  ClipHandle empty;
  mPlayer.SetClip(nullptr, true);
  mPlayer.SetClip(&empty, true);
  EXPECT_FALSE(mPlayer.HasClip());
  EXPECT_FALSE(mPlayer.Advance());
  EXPECT_FALSE(mPlayer.SetSequence(0));
  EXPECT_EQ(mPlayer.GetPixels(), nullptr);
  EXPECT_EQ(mPlayer.GetBufferSide(), 0);
}

TEST_F(ClipPlayer, TheBufferGrowsTo128Then256AndNeverShrinks) {
  clipfile::Clip c = PatternClip("a", "b", "", 16, 16, 1);
  c.sequences[0] = PatternSequence({{100, 40}, {200, 120}, {30, 30}}, 10);
  ClipHandle& h = Load(c);
  mPlayer.SetClip(&h, true);
  EXPECT_EQ(mPlayer.GetBufferSide(), 128);
  EXPECT_EQ(mPlayer.GetPitch(), 512);
  EXPECT_EQ(mPlayer.GetFrameWidth(), 100);
  EXPECT_EQ(mPlayer.GetFrameHeight(), 40);
  EXPECT_EQ(mPlayer.GetPivotX(), 0);
  EXPECT_EQ(mPlayer.GetPivotY(), 1);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), 512, 100, 40, 10));
  ASSERT_TRUE(mPlayer.Advance());
  EXPECT_EQ(mPlayer.GetBufferSide(), 256);
  EXPECT_EQ(mPlayer.GetPitch(), 1024);
  EXPECT_EQ(mPlayer.GetPivotX(), 1);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), 1024, 200, 120, 11));
  ASSERT_TRUE(mPlayer.Advance());
  EXPECT_EQ(mPlayer.GetBufferSide(), 256);
  EXPECT_EQ(mPlayer.GetFrameWidth(), 30);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), 1024, 30, 30, 12));
}

TEST_F(ClipPlayer, TheSameHandleWithoutRestartKeepsThePhaseAndDecodesNothing) {
  ClipHandle& h = Load(PatternClip("a", "gostand", "", 16, 16, 4));
  mPlayer.SetClip(&h, true);
  mPlayer.Advance();
  mPlayer.Advance();
  ASSERT_EQ(mPlayer.GetFrame(), 2);
  Scribble();
  mPlayer.SetClip(&h, false);
  EXPECT_EQ(mPlayer.GetFrame(), 2);
  EXPECT_TRUE(Scribbled());
  mPlayer.SetClip(&h, true);
  EXPECT_EQ(mPlayer.GetFrame(), 0);
  EXPECT_FALSE(Scribbled());
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 12, 20, 0));
}

TEST_F(ClipPlayer, AOneShotClipStopsOnItsLastFrameUntilItLoopsAgain) {
  ClipHandle& h = Load(PatternClip("a", "takestand", "", 16, 16, 6));
  mPlayer.SetPlayCount(1);
  mPlayer.SetLoop(false);
  mPlayer.SetClip(&h, true);
  for (int f = 1; f <= 5; ++f) {
    ASSERT_TRUE(mPlayer.Advance()) << f;
    EXPECT_EQ(mPlayer.GetFrame(), f);
  }
  Scribble();
  EXPECT_FALSE(mPlayer.Advance());
  EXPECT_TRUE(mPlayer.IsFinished());
  EXPECT_EQ(mPlayer.GetFrame(), 5);
  EXPECT_TRUE(Scribbled());  // nothing decoded: frame 5 stays
  EXPECT_FALSE(mPlayer.Advance());
  EXPECT_EQ(mPlayer.GetFrame(), 5);

  plat::cFakeClock clock(5000.0);
  plat::cScopedClock scoped(&clock);
  GetFrameTimer().Reset();
  clock.Advance(250.0);
  GetFrameTimer().Tick();
  mPlayer.SetLoop(true);
  EXPECT_FALSE(mPlayer.IsFinished());
  EXPECT_DOUBLE_EQ(mPlayer.GetTimeStamp(), GetFrameTimer().GetTime());
  ASSERT_TRUE(mPlayer.Advance());
  EXPECT_EQ(mPlayer.GetFrame(), 0);
}

TEST_F(ClipPlayer, PlayCountsAndLooping) {
  ClipHandle& h = Load(PatternClip("a", "b", "", 16, 16, 3));
  // Two passes, then stop.
  mPlayer.SetPlayCount(2);
  mPlayer.SetLoop(false);
  mPlayer.SetClip(&h, true);
  std::vector<int> frames;
  while (mPlayer.Advance()) frames.push_back(mPlayer.GetFrame());
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2}));
  // Looping runs on for ever.
  mPlayer.SetLoop(true);
  mPlayer.SetClip(&h, true);
  frames.clear();
  for (int i = 0; i < 7; ++i) {
    ASSERT_TRUE(mPlayer.Advance());
    frames.push_back(mPlayer.GetFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 0, 1, 2, 0, 1}));
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 12, 20, 1));
}

TEST_F(ClipPlayer, TheSearchForADirectionWrapsAndStaysWithinTheClip) {
  ClipHandle& sixteen = Load(PatternClip("a", "b", "", 16, 16, 2));
  ClipHandle& eight = Load(PatternClip("a", "c", "", 8, 8, 2));
  mPlayer.SetClip(&sixteen, true);
  ASSERT_TRUE(mPlayer.SetSequence(14));
  EXPECT_EQ(mPlayer.GetSequenceIndex(), 14);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 12, 20, 1400 & 0xFF));
  mPlayer.SetClip(&eight, true);
  EXPECT_EQ(mPlayer.GetSequenceIndex(), 0);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 12, 20, 0));
  // Directions 8..15 of an eight-direction clip are not there.
  EXPECT_FALSE(mPlayer.SetSequence(9));
  EXPECT_EQ(mPlayer.GetSequenceIndex(), 0);
  EXPECT_FALSE(mPlayer.SetSequence(16));
  EXPECT_FALSE(mPlayer.SetSequence(-1));
}

TEST_F(ClipPlayer, TurningToAShorterDirectionClampsTheFrame) {
  clipfile::Clip c = PatternClip("a", "b", "", 16, 16, 8);
  c.sequences[5] = PatternSequence(std::vector<std::pair<int, int>>(4, {12, 20}), 50);
  ClipHandle& h = Load(c);
  mPlayer.SetClip(&h, true);
  for (int i = 0; i < 6; ++i) mPlayer.Advance();
  ASSERT_EQ(mPlayer.GetFrame(), 6);
  ASSERT_TRUE(mPlayer.SetSequence(5));
  EXPECT_EQ(mPlayer.GetFrameCount(), 4);
  EXPECT_EQ(mPlayer.GetFrame(), 3);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 12, 20, 53));
  ASSERT_TRUE(mPlayer.Advance());
  EXPECT_EQ(mPlayer.GetFrame(), 0);
  // And back: the longer direction goes on from there.
  ASSERT_TRUE(mPlayer.SetSequence(6));
  EXPECT_EQ(mPlayer.GetFrameCount(), 8);
  EXPECT_EQ(mPlayer.GetFrame(), 0);
}

TEST_F(ClipPlayer, AHandleRefilledWithAnotherClipIsShownFromItsOwnSequences) {
  ClipHandle& walk = Load(PatternClip("hero", "gostand", "", 16, 16, 6, 12, 20));
  mPlayer.SetClip(&walk, true);
  for (int i = 0; i < 4; ++i) mPlayer.Advance();
  ASSERT_EQ(mPlayer.GetFrame(), 4);
  // The person picks up an item: the same handle now holds the item's clip,
  // of other frame sizes and fewer frames.
  clipfile::Clip book = PatternClip("hero", "gostand", "Book", 16, 16, 3, 30, 40);
  sheet_test::WriteBytes(mDir.Path() / clipfile::FileName(book), clipfile::WriteClip(book));
  ASSERT_GE(mCache.Acquire(walk, "hero", "gostand", "Book"), 0);
  mPlayer.SetClip(&walk, false);
  EXPECT_EQ(mPlayer.GetFrameCount(), 3);
  EXPECT_EQ(mPlayer.GetFrame(), 1);  // the phase, within the new clip
  EXPECT_EQ(mPlayer.GetFrameWidth(), 30);
  EXPECT_TRUE(HoldsPattern(mPlayer.GetPixels(), mPlayer.GetPitch(), 30, 40, 1));
}

TEST_F(ClipPlayer, AClipWithoutFramesIsNeverPlayed) {
  // A header alone is a clip whose sequences have no frames: the player does
  // not take it. One with another direction count is refused by the cache.
  std::string bytes;
  clipfile::AppendChunk(bytes, "ZEL ", clipfile::HeaderPayload("z", "waitstand", "", 16, 8));
  sheet_test::WriteBytes(mDir.Path() / "zwaitstand.mrx", bytes);
  bytes.clear();
  clipfile::AppendChunk(bytes, "ZEL ", clipfile::HeaderPayload("z", "gostand", "", 12, 8));
  sheet_test::WriteBytes(mDir.Path() / "zgostand.mrx", bytes);
  ClipHandle h;
  ASSERT_GE(mCache.Acquire(h, "z", "waitstand", ""), 0);
  mPlayer.SetClip(&h, true);
  EXPECT_FALSE(mPlayer.HasClip());
  ClipHandle other;
  EXPECT_EQ(mCache.Acquire(other, "z", "gostand", ""), -1);
  mPlayer.SetClip(&other, true);
  EXPECT_FALSE(mPlayer.HasClip());
}

// The caller's step as the persons drive it: a frame is due when the clip's
// frame time has passed on the frame timer; a new frame reports its sound.
TEST_F(ClipPlayer, OnTheFakeClockFramesStepAtTheClipsRateAndEachSoundFrameIsReportedOnce) {
  clipfile::Clip c = PatternClip("doc", "gostand", "", 16, 16, 4, 12, 20, 8);
  for (auto& s : c.sequences) s.sounds = {{1, 6}, {3, 6}};
  ClipHandle& h = Load(c);
  plat::cFakeClock clock(0.0);
  plat::cScopedClock scoped(&clock);
  GetFrameTimer().Reset();
  mPlayer.SetClip(&h, true);
  nUtil::cTimer due;
  due.Start();
  std::vector<std::pair<double, int>> sounds;  // (time, frame)
  int steps = 0;
  for (int tick = 0; tick < 3 * 60; ++tick) {  // three seconds at 60 frames a second
    clock.Advance(1000.0 / 60.0);
    GetFrameTimer().Tick();
    if (due.TimeSinceStart() < mPlayer.GetFrameTime()) continue;
    due.Restart();
    ASSERT_TRUE(mPlayer.Advance());
    ++steps;
    const int id = h.GetClip()->GetSequence(mPlayer.GetSequenceIndex())->GetSoundAt(mPlayer.GetFrame());
    if (id >= 0) sounds.push_back({GetFrameTimer().GetTime(), mPlayer.GetFrame()});
  }
  EXPECT_DOUBLE_EQ(mPlayer.GetFrameTime(), 0.125);
  // 8 frames a second, a step landing on the next 60 Hz tick: 7.5 a second.
  EXPECT_GE(steps, 22);
  EXPECT_LE(steps, 24);
  // Two sound frames a pass of four frames: one sound every second step.
  EXPECT_EQ(int(sounds.size()), (steps + 1) / 2);
  for (size_t i = 0; i < sounds.size(); ++i) {
    EXPECT_EQ(sounds[i].second, i % 2 ? 3 : 1);
    if (i > 0) {
      EXPECT_GT(sounds[i].first, sounds[i - 1].first);
    }
  }
}

}  // namespace
