// Soak run (ctest label "soak", left out of the default run): the world's
// persons live two game days at the fastest clock; nothing crashes, no script
// fails, and the resident memory stays within 5% of what it was after the
// first game hour.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gamedata/story.h"
#include "harness/harness.h"
#include "person_day.h"
#include "scene/game_clock.h"

namespace {

TEST(WorldSoak, TwoGameDaysKeepMemoryAndScriptsSteady) {
  harness::Options options;
  options.seed = 5;
  options.frameSeconds = 1.0 / 30.0;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame());
  // The game's fast-forward: a game minute in every frame.
  game.Data().mSpeedTimeLength = 3 * 24 * 60;
  game.Flags().SetFlag("SPEED TIME");
  person_day::Team team(game);
  ASSERT_TRUE(team.Ok());
  long afterFirstHour = 0;
  int minutes = 0, lastMinute = game.Clock().GetMinute();
  while (minutes < 2 * 24 * 60) {
    team.Frame();
    if (game.Clock().GetMinute() != lastMinute) {
      lastMinute = game.Clock().GetMinute();
      ++minutes;
      if (minutes == 60) afterFirstHour = person_day::ResidentKiB();
    }
  }
  const long atEnd = person_day::ResidentKiB();
  std::printf("resident memory after the first game hour %ld KiB, after two game days %ld KiB\n", afterFirstHour, atEnd);
  RecordProperty("rss_after_first_hour_kib", std::to_string(afterFirstHour));
  RecordProperty("rss_at_end_kib", std::to_string(atEnd));
  EXPECT_LE(atEnd, afterFirstHour + afterFirstHour / 20) << afterFirstHour << " KiB -> " << atEnd << " KiB";
  // The host labels every script failure of a person "Character <name>: ".
  EXPECT_EQ(game.LogCount("Character "), 0) << game.LogText();
}

}  // namespace
