// The running game clock on a fake clock: minutes by the clock rate or every
// frame in a fast-forward, hours, days, months and years, day and night, the
// light level and the ambient colour.
#include <gtest/gtest.h>

#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "app/shell/process.h"
#include "platform/clock.h"
#include "scene/game_clock.h"

namespace {

class RunningClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mClockRate = 1.8;
    game.mDayFlag = game.mNightFlag = 0;
    game.mNewGameStart = 0;
    GetFrameTimer().Reset();  // the timers read the frame timer, on the fake clock
    mClock.SetYear(2010);
    mClock.Init();
  }
  void TearDown() override { GetStory().ClearFlags(); }
  // One frame of `seconds`.
  void Frame(double seconds) {
    mTime.Advance(seconds * 1000.0);
    GetFrameTimer().Tick();
    mClock.Update();
  }
  plat::cFakeClock mTime{5000.0};
  plat::cScopedClock mScope{&mTime};
  cGameClock mClock;
};

TEST_F(RunningClockTest, AMinutePassesEveryClockRateSeconds) {
  mClock.SetDate(9, 3, 1, 8, 0);
  Frame(1.0);
  EXPECT_EQ(mClock.GetMinute(), 0);
  Frame(1.0);  // 2.0 s >= 1.8 s
  EXPECT_EQ(mClock.GetMinute(), 1);
  EXPECT_TRUE(GetStory().FlagPresent("new_minute"));
  EXPECT_TRUE(GetStory().FlagPresent("day"));
  EXPECT_EQ(mClock.GetSavedDate().mMinute, 1);
  // "monch" stops the time.
  GetStory().SetFlag("monch");
  Frame(10.0);
  EXPECT_EQ(mClock.GetMinute(), 1);
}

TEST_F(RunningClockTest, CalendarRollsOver) {
  struct Case {
    const char* name;
    int year, month, weekday, day, hour, minute;
    int eMonth, eWeekday, eDay, eHour, eYear;
  } cases[] = {
      {"year end", 2010, 12, 7, 31, 23, 59, 1, 1, 1, 0, 2011},
      {"leap February", 2012, 2, 2, 28, 23, 59, 2, 3, 29, 0, 2012},
      {"common February", 2011, 2, 2, 28, 23, 59, 3, 3, 1, 0, 2011},
      {"hour", 2010, 9, 3, 1, 8, 59, 9, 3, 1, 9, 2010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mClock.SetYear(c.year);
    mClock.SetDate(c.month, c.weekday, c.day, c.hour, c.minute);
    Frame(2.0);
    EXPECT_EQ(mClock.GetMinute(), 0);
    EXPECT_EQ(mClock.GetHour(), c.eHour);
    EXPECT_EQ(mClock.GetDay(), c.eDay);
    EXPECT_EQ(mClock.GetMonth(), c.eMonth);
    EXPECT_EQ(mClock.GetWeekday(), c.eWeekday);
    EXPECT_EQ(mClock.GetYear(), c.eYear);
  }
  EXPECT_TRUE(GetStory().FlagPresent("start next hour"));
}

TEST_F(RunningClockTest, LightLevelFollowsTheTimeOfDay) {
  struct Case {
    int hour, minute, level;
  } cases[] = {{22, 30, 8}, {5, 15, 4}, {5, 59, 15}, {12, 0, 16}, {23, 0, 0}, {3, 10, 0}, {21, 59, 16}, {6, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
    EXPECT_EQ(cGameClock::LightLevel(c.hour, c.minute, false), c.level);
  }
  // While a fade runs only dark or light.
  EXPECT_EQ(cGameClock::LightLevel(22, 30, true), 0);
  EXPECT_EQ(cGameClock::LightLevel(5, 15, true), 16);
  // A minute step sets it.
  mClock.SetDate(-1, -1, -1, 22, 29);
  Frame(2.0);
  EXPECT_EQ(GetGameData().mAmbientLevel, 8);
  EXPECT_TRUE(GetStory().FlagPresent("night"));
  EXPECT_FALSE(GetStory().FlagPresent("day"));
}

TEST_F(RunningClockTest, AddHoursJumpsIntoTheNextDay) {
  mClock.SetDate(9, 3, 1, 22, 0);
  mClock.AddHours(3);
  EXPECT_EQ(mClock.GetHour(), 1);
  EXPECT_EQ(mClock.GetDay(), 2);
  EXPECT_EQ(mClock.GetWeekday(), 4);
  EXPECT_EQ(GetGameData().mAmbientLevel, 0);
  EXPECT_TRUE(GetStory().FlagPresent("night"));
  mClock.AddHours(24);
  EXPECT_EQ(mClock.GetHour(), 1);
  EXPECT_EQ(mClock.GetDay(), 3);
}

TEST_F(RunningClockTest, AFastForwardEndsAfterItsMinutesAcrossAMonthEnd) {
  // 30 September 23:50, 20 minutes fast: every frame a minute, 20 frames.
  mClock.SetDate(9, 4, 30, 23, 50);
  GetGameData().mSpeedTimeLength = 20;
  GetStory().SetFlag("SPEED TIME");
  int frames = 0;
  while (GetStory().FlagPresent("SPEED TIME") && frames < 100) {
    Frame(0.016);
    ++frames;
  }
  EXPECT_EQ(frames, 21);  // the 21st frame sees 20 minutes and ends it
  EXPECT_EQ(mClock.GetMonth(), 10);
  EXPECT_EQ(mClock.GetDay(), 1);
  EXPECT_EQ(mClock.GetHour(), 0);
  EXPECT_EQ(mClock.GetMinute(), 10);
  // Back to the clock rate.
  Frame(0.016);
  EXPECT_EQ(mClock.GetMinute(), 10);
}

TEST_F(RunningClockTest, AmbientColourRunsFromNightToDay) {
  mClock.SetDayAmbient(255, 200, 100, 0);
  mClock.SetNightAmbient(255, 50, 100, 90);
  struct Case {
    int level, red, blue;
  } cases[] = {{0, 50, 90}, {8, 130, 42}, {15, 200, 0}, {16, 200, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    GetGameData().mAmbientLevel = c.level;
    const uint32_t colour = mClock.GetAmbientColor();
    EXPECT_EQ(colour >> 24, 255u);
    EXPECT_EQ((colour >> 16) & 0xFF, uint32_t(c.red));
    EXPECT_EQ((colour >> 8) & 0xFF, 100u);
    EXPECT_EQ(colour & 0xFF, uint32_t(c.blue));  // a brighter night channel falls
  }
  EXPECT_EQ(GetGameData().mAmbientFading, 1);
  // Equal colours: the day colour at any level.
  mClock.SetNightAmbient(255, 200, 100, 0);
  GetGameData().mAmbientLevel = 3;
  EXPECT_EQ(mClock.GetAmbientColor(), 0xFFC86400u);
  EXPECT_EQ(GetGameData().mAmbientFading, 0);
}

}  // namespace
