// The persons of the sample world live their day: their plan tables load from
// data/new_plans without a complaint, choose the scenes the timetable names,
// and a whole game day played frame by frame in scene 101 (headless, fake
// clock, fixed seed) sends each person to its places, lets two persons talk
// when they meet and one travel from 101 to 102 through the exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "character/character.h"
#include "app/shell/config.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "person_day.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace {

constexpr int kAnna = 3, kBoris = 4, kDoc = 5, kWalker = 6;

TEST(WorldPlans, EveryPersonReadsItsPlansAndTheTimetableGivesTheScenes) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  const int before = game.LogCount("LOAD PLAN") + game.LogCount("Hm... File") + game.LogCount("not found.");
  person_day::Team team(game);
  ASSERT_TRUE(team.Ok());
  EXPECT_EQ(game.LogCount("LOAD PLAN") + game.LogCount("Hm... File") + game.LogCount("not found."), before)
      << game.LogText();
  for (int uid : {kAnna, kBoris, kDoc, kWalker, 130}) EXPECT_GT(team.Get(uid).mPlans.size(), 0u) << uid;
  // The shared plan comes first for persons, the hero has none of it.
  EXPECT_EQ(team.Get(kAnna).mPlans[0].mCondition, "anna_alarm");
  EXPECT_NE(team.Get(130).mPlans[0].mCondition, "hero_alarm");
  struct Case {
    int uid, weekday, hour, minute, scene;
  } cases[] = {
      {kAnna, 3, 8, 0, 101},  {kAnna, 3, 9, 30, 102},  {kAnna, 2, 9, 30, 101} /* no lecture on Tuesday */,
      {kAnna, 3, 12, 45, 103}, {kAnna, 3, 23, 0, 103}, {kBoris, 3, 8, 10, 101}, {kBoris, 3, 9, 0, 102},
      {kDoc, 3, 10, 0, 103},  {kWalker, 3, 15, 0, 0} /* "this": his own scene */,
  };
  for (const Case& c : cases) {
    game.Clock().SetDate(9, c.weekday, 1, c.hour, c.minute);
    EXPECT_EQ(team.Get(c.uid).FindCurrentPlanScene(), c.scene) << c.uid << " at " << c.hour << ":" << c.minute;
  }
}

// A new game of the sample world (scene 101) with every person made.
class WorldNewGame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    mTeam.emplace(mGame);
    ASSERT_TRUE(mTeam->Ok());
  }
  harness::Game mGame;
  std::optional<person_day::Team> mTeam;
};

// tests/character/person_day_e2e.sh watches the screen where Boris and the
// passer-by start.
TEST_F(WorldNewGame, ANewGameShowsBorisAndThePasserByWhereTheScreenTestLooks) {
  mGame.Step(1);
  struct Case {
    int uid;
    std::pair<int, int> cell, screen;
  } cases[] = {{kBoris, {32, 27}, {720, 480}}, {kWalker, {32, 28}, {680, 500}}};
  for (const Case& c : cases) {
    const Character& person = mTeam->Get(c.uid);
    ASSERT_EQ(person.mScene, 101) << c.uid;
    EXPECT_EQ(std::make_pair(int(person.GetX()), int(person.GetY())), c.cell) << c.uid;
    EXPECT_EQ(mGame.CellToScreen(c.cell.first, c.cell.second), c.screen) << c.uid;
    EXPECT_EQ(std::make_pair(person.GetDrawX(), person.GetDrawY()), c.screen) << c.uid;
  }
  // Boris keeps his place until his lecture at half past eight.
  EXPECT_EQ(mTeam->Get(kBoris).mPlans.back().mLocation, "102_lectern");
}

// A new game begun in scene 103 (the configured start scene) shows the
// persons whose plan of the starting hour lies there, drawn at their cells,
// and none of the others.
TEST(WorldDay, ANewGameBegunInScene103ShowsThePersonsPlannedThere) {
  struct Case {
    int hour;
    std::set<int> shown;  // besides the hero
  } cases[] = {{8, {kDoc}}, {13, {kAnna, kDoc}} /* Anna eats in 103 at noon */};
  cConfig& config = GetConfig();
  const int configuredHour = config.mHour;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    harness::Game game;
    game.Renderer().mMakeTextures = true;  // person frames go through pool textures
    config.mHour = c.hour;
    const bool started = game.NewGame(103);
    config.mHour = configuredHour;
    ASSERT_TRUE(started);
    person_day::Team team(game);
    ASSERT_TRUE(team.Ok());
    game.Step(3);
    ASSERT_EQ(game.CurrentScene(), 103);
    ASSERT_EQ(game.Clock().GetHour(), c.hour);
    std::set<int> shown = c.shown;
    shown.insert(130);
    // Person frames are the pool's textures, made by the renderer.
    const auto personDraw = [](const fake::Draw& d) {
      return d.kind == fake::Draw::kTexture && d.texture && d.texture->mContent.rfind("created", 0) == 0;
    };
    const auto& draws = game.Renderer().mDraws;
    EXPECT_EQ(std::count_if(draws.begin(), draws.end(), personDraw), long(shown.size()));
    for (int uid : {kAnna, kBoris, kDoc, kWalker, 130}) {
      const Character& person = team.Get(uid);
      SCOPED_TRACE(uid);
      if (!shown.count(uid)) {
        EXPECT_NE(person.mScene, 103);
        continue;
      }
      EXPECT_EQ(person.mScene, 103);
      EXPECT_TRUE(person.IsInShownScene());
      // Where the scene lets persons in (cells 18..22 of both axes).
      EXPECT_GE(int(person.GetX()), 18);
      EXPECT_LE(int(person.GetX()), 22);
      EXPECT_GE(int(person.GetY()), 18);
      EXPECT_LE(int(person.GetY()), 22);
      EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](const fake::Draw& d) {
        return personDraw(d) && d.dest.left == person.mDrawOffsetX && d.dest.top == person.mDrawOffsetY;
      }));
    }
  }
}

// A new game puts the hero on the world's start cell of scene 101: a free
// cell well inside the window (the view opens on the fountain), from which
// the hero can walk to every exit of the scene.
TEST_F(WorldNewGame, ANewGamePutsTheHeroInViewOnAFreeCellFromWhichEveryExitIsReached) {
  mGame.Step(1);
  Character& hero = mTeam->Get(130);
  const std::pair<int, int> cell{int(hero.GetX()), int(hero.GetY())};
  bool listed = false;
  for (const ScenePlaceRecord& row : mGame.Data().mScenePlaces)
    if (row.mScene == 101 && row.mUid == 130) {
      listed = true;
      EXPECT_EQ(cell, std::make_pair(int(row.mX1), int(row.mY1)));
    }
  EXPECT_TRUE(listed) << "the world names no start cell of the hero in 101";
  const auto [sx, sy] = mGame.CellToScreen(cell.first, cell.second);
  EXPECT_GE(sx, 80);
  EXPECT_LE(sx, mGame.Width() - 80);
  EXPECT_GE(sy, 160);  // the hero's picture rises above the cell
  EXPECT_LE(sy, mGame.Height() - 60);
  Scene::cMap& level = mGame.Level();
  const Scene::MapTile* tile = level.GetCell(cell.first, cell.second);
  ASSERT_NE(tile, nullptr);
  EXPECT_NE(tile->mWalk, 0);
  EXPECT_FALSE(level.IsInExitArea(cell.first, cell.second));
  int exits = 0;
  for (int i = 0; i < level.mExitCount; ++i) {
    const Scene::LevelExit& e = level.mLevelExits[size_t(i)];
    if (!e.mEnabled) continue;
    ++exits;
    EXPECT_TRUE(hero.CanReach(float(e.mEntryX) + 0.5f, float(e.mEntryY) + 0.5f, 130)) << "to " << e.mTargetScene;
  }
  EXPECT_GE(exits, 2);
}

TEST_F(WorldNewGame, APersonOfTheSceneLeftIdleIsWokenForThePlanOfTheMoment) {
  mGame.Clock().SetDate(9, 3, 1, 8, 10);
  Character& anna = mTeam->Get(kAnna);
  mGame.Step(2);
  ASSERT_EQ(anna.mScene, 101);
  // Her task is taken away with nothing queued: no action can end and raise
  // "on_idle" for her, only the tick's plan-now check.
  anna.ClearPlan();
  anna.SetIdle();
  ASSERT_EQ(anna.GetActions().GetCount(), 0);
  ASSERT_FALSE(anna.IsWalking());
  ASSERT_TRUE(anna.HasPlanNow());
  ASSERT_TRUE(mGame.StepUntil([&] { return anna.mCurrentPlan.mAction == "wait"; }, 3600)) << anna.mCurrentPlan.mAction;
  EXPECT_FALSE(anna.HasPlanNow());
  // She goes to the courtyard for it.
  EXPECT_TRUE(mGame.StepUntil([&] { return anna.IsAtNamedPlace("101_courtyard"); }, 20000));
}

// What the day showed for one person.
struct Observed {
  std::set<int> scenes;
  std::set<std::string> actions;
};

struct DayResult {
  std::map<int, Observed> persons;
  std::set<std::string> talkFlags;
  std::vector<int> annaScenes;  // in order of change
  std::map<int, std::pair<int, int>> cellsAt20;
  bool annaReachedCourtyard = false;
  std::set<std::pair<int, int>> walkerCells;
  std::set<std::pair<int, int>> ways101;  // cells the persons walked through in scene 101
  std::pair<int, int> heroStart;
  std::string log;
};

DayResult PlayOneDay(uint32_t seed) {
  harness::Options options;
  options.seed = seed;
  options.frameSeconds = 1.0 / 30.0;
  harness::Game game(options);
  EXPECT_TRUE(game.NewGame());
  game.Data().mClockRate = 0.25;  // a game minute every 0.25 s of play
  person_day::Team team(game);
  EXPECT_TRUE(team.Ok());
  // The hero stays where a new game puts it; the mouse rests in the window's
  // corner, over nobody (a person under the mouse stops and waits to be
  // spoken to).
  DayResult out;
  const Character& hero = team.Get(130);
  out.heroStart = {int(hero.GetX()), int(hero.GetY())};
  game.MoveMouse(game.Width() - 2, game.Height() - 2);
  const int startDay = game.Clock().GetDay();
  bool recorded20 = false;
  int lastAnna = -1;
  // 08:00 to 08:00 of the next day.
  while (game.Clock().GetDay() == startDay || game.Clock().GetHour() < 8) {
    team.Frame();
    for (int uid : {kAnna, kBoris, kDoc, kWalker}) {
      const Character& c = team.Get(uid);
      out.persons[uid].scenes.insert(c.mScene);
      out.persons[uid].actions.insert(c.mCurrentPlan.mAction);
    }
    // Where the plans send them: Anna to the courtyard while she waits, the
    // walker anywhere (his cells), everyone on the way out at the exit.
    const Character& anna = team.Get(kAnna);
    if (anna.mScene == 101 && anna.mCurrentPlan.mAction == "wait" && anna.IsAtNamedPlace("101_courtyard"))
      out.annaReachedCourtyard = true;
    // The cells the persons walk through in the scene shown.
    for (int uid : {kAnna, kBoris, kDoc, kWalker}) {
      const Character& c = team.Get(uid);
      if (c.mScene == 101 && game.CurrentScene() == 101 && c.IsWalking()) out.ways101.insert({int(c.GetX()), int(c.GetY())});
    }
    const Character& walker = team.Get(kWalker);
    out.walkerCells.insert({int(walker.GetX()), int(walker.GetY())});
    if (team.Get(kAnna).mScene != lastAnna) {
      lastAnna = team.Get(kAnna).mScene;
      out.annaScenes.push_back(lastAnna);
    }
    for (const char* flag : {"anna_talk", "boris_talk", "doc_talk"})
      if (game.Flag(flag)) out.talkFlags.insert(flag);
    if (!recorded20 && game.Clock().GetHour() == 20) {
      recorded20 = true;
      for (int uid : {kAnna, kBoris, kDoc, kWalker})
        out.cellsAt20[uid] = {int(team.Get(uid).GetX()), int(team.Get(uid).GetY())};
    }
  }
  out.log = game.LogText();
  return out;
}

TEST(WorldDay, TheWorldsPersonsLiveOneDayTheSameWayTwice) {
  const DayResult day = PlayOneDay(17);
  // Anna waits in the courtyard, walks out through the exit to the lecture in
  // 102, eats and sleeps in 103, and comes back.
  ASSERT_GE(day.annaScenes.size(), 3u);
  EXPECT_EQ(day.annaScenes[0], 101);
  EXPECT_EQ(day.annaScenes[1], 102);
  for (const char* action : {"wait", "study", "eat", "sleep"})
    EXPECT_TRUE(day.persons.at(kAnna).actions.count(action)) << action << " " << ::testing::PrintToString(day.persons.at(kAnna).actions);
  EXPECT_TRUE(day.persons.at(kBoris).actions.count("study"));
  EXPECT_TRUE(day.persons.at(kBoris).scenes.count(102));
  EXPECT_TRUE(day.persons.at(kDoc).actions.count("job"));
  EXPECT_TRUE(day.annaReachedCourtyard);
  EXPECT_EQ(day.persons.at(kWalker).scenes, std::set<int>{101});
  EXPECT_GT(day.walkerCells.size(), 20u);
  // Nobody's way of the day crosses the cell where a new game puts the hero,
  // nor passes right beside it (where a passer-by's picture covers the hero's
  // and the pointer on the hero would hold the passer-by).
  EXPECT_GT(day.ways101.size(), 100u);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_EQ(day.ways101.count({day.heroStart.first + dx, day.heroStart.second + dy}), 0u)
          << "a way passes " << day.heroStart.first + dx << "," << day.heroStart.second + dy
          << " at the hero's start cell";
  // Anna and Boris meet in the courtyard before work and talk.
  EXPECT_TRUE(day.talkFlags.count("anna_talk"));
  EXPECT_TRUE(day.talkFlags.count("boris_talk"));
  // None of the game's complaints about plans and paths.
  for (const char* complaint : {"not found plan", "Hm... File", "LOAD PLAN", "PATH NOT FOUND", "not found!"})
    EXPECT_EQ(day.log.find(complaint), std::string::npos) << complaint;
  // The same seed plays the same day.
  const DayResult again = PlayOneDay(17);
  EXPECT_EQ(again.cellsAt20, day.cellsAt20);
  EXPECT_EQ(again.annaScenes, day.annaScenes);
}

}  // namespace
