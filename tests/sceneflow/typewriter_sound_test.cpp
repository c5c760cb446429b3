// The typewriter line over a fake clock (letters, blinking, hold and fade,
// the smoothed and limited time step) and the sound operations the music
// code calls (every stopped sound gives its handle back, none is left alone).
#include <gtest/gtest.h>

#include <cmath>

#include "app/shell/process.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "character/character.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "scene/game_logic.h"
#include "scene/typewriter_text.h"
#include "startmenu/fake_engine.h"
#include "startmenu/fake_sound.h"

namespace {

class Typewriter : public ::testing::Test {
 protected:
  void SetUp() override { GetFrameTimer().Reset(); }
  // One frame of `seconds`.
  void Frame(Scene::cTypewriterText& line, double seconds) {
    mClock.Advance(seconds * 1000.0);
    GetFrameTimer().Tick();
    line.Update();
  }
  plat::cFakeClock mClock{5000.0};
  plat::cScopedClock mScope{&mClock};
  fake::Font mFont{13, 0};
};

TEST_F(Typewriter, LettersAppearEverySixOrSevenFramesAt60PerSecond) {
  Scene::cTypewriterText line(u"Campus", &mFont, 400, 100, 1000);
  EXPECT_EQ(line.GetRevealed(), 0u);
  std::vector<int> frames;
  for (int f = 1; f <= 60 && line.GetRevealed() < 6; ++f) {
    const unsigned before = line.GetRevealed();
    Frame(line, 1.0 / 60.0);
    if (line.GetRevealed() != before) frames.push_back(f);
  }
  ASSERT_EQ(frames.size(), 6u);
  for (size_t i = 2; i < frames.size(); ++i) {
    EXPECT_GE(frames[i] - frames[i - 1], 6) << i;
    EXPECT_LE(frames[i] - frames[i - 1], 7) << i;
  }
  EXPECT_NEAR(line.GetSmoothedStep(), 1.0 / 60.0, 0.0005);
  EXPECT_EQ(line.GetShownText(), u"Campus");
  // The box stands behind the last letter (the fake font is 7 pixels a letter).
  const auto box = line.GetBox();
  EXPECT_EQ(box[0], 150.0f + 6 * 7);
  EXPECT_EQ(box[2] - box[0], 30.0f);
  EXPECT_EQ(box[1], float(line.GetY() + 13 - 30));
}

TEST_F(Typewriter, FrameTimesAreKeptBetweenAHundredthAndATenth) {
  struct Case {
    double frame, counted;
  } cases[] = {{0.5, 0.1}, {0.001, 0.01}, {0.05, 0.05}};
  for (const Case& c : cases) {
    Scene::cTypewriterText line(u"x", &mFont, 400, 100000, 1000);
    for (int i = 0; i < 8; ++i) Frame(line, c.frame);
    EXPECT_NEAR(line.GetSmoothedStep(), c.counted, 1e-9) << c.frame;
  }
}

TEST_F(Typewriter, TheCompleteLineHoldsThenFadesInAboutTwoSeconds) {
  constexpr double kFrame = 1.0 / 64.0;  // 2 alpha steps a frame
  Scene::cTypewriterText line(u"", &mFont, 400, 100, 1000);
  // An empty text goes straight to the hold time.
  Frame(line, kFrame);
  EXPECT_LT(line.GetHoldTime(), 1.0);
  double t = kFrame;
  while (line.GetHoldTime() > 0.0 && t < 5.0) {
    Frame(line, kFrame);
    t += kFrame;
  }
  EXPECT_GT(t, 0.95);
  EXPECT_LT(t, 1.05);
  EXPECT_EQ(line.GetAlpha(), 255u);
  const double fadeStart = t;
  while (!line.IsDone() && t < 10.0) {
    Frame(line, kFrame);
    t += kFrame;
  }
  EXPECT_TRUE(line.IsDone());
  EXPECT_NEAR(t - fadeStart, 255.0 / 128.0, 0.05);
  // The alpha keeps its last positive value, and nothing changes any more.
  EXPECT_GT(line.GetAlpha(), 0u);
  const uint32_t alpha = line.GetAlpha();
  Frame(line, kFrame);
  EXPECT_EQ(line.GetAlpha(), alpha);
}

TEST_F(Typewriter, TheBlinkPhaseFlipsEveryPeriodAndASceneEntryShowsNA) {
  Scene::cTypewriterText line(101, 0, &mFont, 400, 100, 1000);
  EXPECT_EQ(line.GetText(), u"N/A");
  EXPECT_EQ(line.GetBlinkPhase(), 1);
  int flips = 0, phase = 1;
  for (int f = 0; f < 90; ++f) {  // 1.8 s in frames of 0.02 s
    Frame(line, 0.02);
    if (line.GetBlinkPhase() != phase) {
      ++flips;
      phase = line.GetBlinkPhase();
    }
  }
  EXPECT_EQ(flips, 4);  // after 0.42, 0.82, 1.22 and 1.62 s
  line.SetPosition(300, 200);
  EXPECT_EQ(line.GetBox()[0], 300.0f + 3 * 7);
}

TEST(SoundOperations, StopAlwaysGivesTheHandleBackAndNoneIsLeftAlone) {
  fake::SoundEngine engine;
  snd::Sound* music = snd::PlayOnce(&engine, "data/sound/music/707.ogg", 0.4f);
  ASSERT_NE(music, nullptr);
  auto* played = engine.mSounds.back().get();
  EXPECT_FLOAT_EQ(played->mVolume, 0.4f);
  EXPECT_FALSE(snd::HasFinished(music));
  snd::SetVolume(music, 0.7f);
  EXPECT_FLOAT_EQ(played->mVolume, 0.7f);
  snd::StopAndRelease(music);
  EXPECT_EQ(music, nullptr);
  EXPECT_TRUE(played->mStopped);
  EXPECT_TRUE(played->mReleased);
  // None: every operation leaves it alone.
  snd::StopAndRelease(music);
  snd::SetVolume(music, 1.0f);
  EXPECT_FALSE(snd::HasFinished(music));
  EXPECT_EQ(snd::PlayOnce(nullptr, "x.ogg", 1.0f), nullptr);
}

}  // namespace

namespace {

using Mask = Scene::cGameLogic::MaskCell;
std::vector<int> Masks(const std::vector<Mask>& cells) {
  std::vector<int> masks;
  for (const Mask& m : cells) masks.push_back(m.mask);
  return masks;
}

TEST(QuestPlaceMasks, ThePiecesFollowTheRowsOfThePlace) {
  struct Case {
    const char* shape;
    int x1, y1, x2, y2;
    std::vector<int> masks;  // x outer, y inner
  } cases[] = {
      {"one cell", 5, 5, 5, 5, {0}},
      {"one wide, three high", 5, 5, 5, 7, {9, 8, 7}},
      {"two wide, one high", 5, 5, 6, 5, {9, 3}},
      {"three wide, one high", 5, 5, 7, 5, {9, 6, 3}},
      {"three wide, two high", 5, 5, 7, 6, {9, 7, 6, 4, 3, 1}},
      {"two wide, three high", 5, 5, 6, 7, {9, 8, 7, 3, 2, 1}},
      {"one wide, five high: middle pieces between", 5, 5, 5, 9, {9, 8, 8, 8, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const std::vector<Mask> cells = Scene::cGameLogic::PlaceMaskCells(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(Masks(cells), c.masks);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().x, c.x1);
    EXPECT_EQ(cells.front().y, c.y1);
  }
}

TEST(QuestHints, TwoObjectsStayHiddenUntilTheStoryGetsThere) {
  cGameData& g = GetGameData();
  Story& story = GetStory();
  struct Case {
    int current, last;
    const char* flag;
    uint32_t image;
    bool hidden;
  } cases[] = {
      {164, 0, nullptr, 146, true},          {103, 164, nullptr, 146, true},
      {164, 0, "all_certificats", 146, false}, {103, 102, nullptr, 146, false},
      {101, 0, nullptr, 377, true},          {101, 0, "Q7_CLOSE", 377, false},
      {101, 0, nullptr, 146, false},         {164, 0, nullptr, 377, false},
  };
  for (const Case& c : cases) {
    story.ClearFlags();
    if (c.flag) story.SetFlag(c.flag);
    g.SetCurrentScene(c.current);
    g.SetPreviousScene(c.last);
    EXPECT_EQ(Scene::cGameLogic::IsHiddenByStory(c.image), c.hidden) << c.current << " " << c.last << " " << c.image;
  }
  story.ClearFlags();
  story.mFlagEvents.clear();
  g.SetCurrentScene(0);
  g.SetPreviousScene(0);
}

TEST(QuestHints, ArrowsOnlyWhereTheStoryAndTheHeroCallForThem) {
  fake::FakeEngine engine;
  cGameData& g = GetGameData();
  Story& story = GetStory();
  Scene::cGameLogic logic;
  g.SetCurrentScene(131);
  // Without a hero the hero's items cannot be asked: no arrow.
  story.SetFlag("Q2_1");
  logic.AddQuestArrows(77, 127, 400, 300);
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  // In another scene, or on another cell, never.
  g.SetCurrentScene(101);
  logic.AddQuestArrows(77, 127, 400, 300);
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  // With a hero who lacks item 128 and the inventory closed: one arrow down,
  // 10 right and 30 up of the cell's point.
  Character hero(0, 130);
  g.mHero = &hero;
  g.SetCurrentScene(131);
  logic.AddQuestArrows(77, 127, 400, 300);
  ASSERT_EQ(logic.GetQuestArrows().size(), 1u);
  EXPECT_EQ(logic.GetQuestArrows()[0].x, 410);
  EXPECT_EQ(logic.GetQuestArrows()[0].y, 270);
  EXPECT_EQ(logic.GetQuestArrows()[0].kind, 2);
  logic.DrawQuestArrows();  // drawn once, then forgotten
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  // Once he has the item, or the quest moved on, or the inventory is open: none.
  hero.GetInventory().RestoreItem(128);
  logic.AddQuestArrows(77, 127, 400, 300);
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  hero.GetInventory().RemoveItem(128);
  g.mInventoryOpen = 1;
  logic.AddQuestArrows(77, 127, 400, 300);
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  g.mInventoryOpen = 0;
  story.SetFlag("Q2_2");
  logic.AddQuestArrows(77, 127, 400, 300);
  EXPECT_TRUE(logic.GetQuestArrows().empty());
  g.mHero = nullptr;
  // The symbols' pictures belong to this test's engine.
  ReleaseGuiSymbols();
  story.ClearFlags();
  story.mFlagEvents.clear();
  g.SetCurrentScene(0);
}

}  // namespace
