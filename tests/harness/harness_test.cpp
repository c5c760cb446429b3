// The scenario harness itself: the roads into the game, frames on the fake
// clock, the scripted mouse and keys, and what it reads back.
#include "harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/screens/state_menu.h"
#include "app/shell/game_app.h"
#include "app/shell/process.h"
#include "gamedata/game_data.h"
#include "platform/keys.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/state_game.h"

namespace {

int LevelImageDraws(const harness::Game& game) {
  const std::vector<int> ids = game.DrawnImageIds();
  return int(std::count_if(ids.begin(), ids.end(), [](int id) { return id >= 0; }));
}

TEST(Harness, ClickingNewGameOnTheStartMenuEntersTheStartScene) {
  harness::Game game;
  game.Step(1);  // the start menu's first frame
  EXPECT_FALSE(game.InScene());
  const auto& labels = game.App().GetStateMenu().GetLabels();
  ASSERT_FALSE(labels.empty());
  const RECT box = cStateMenu::EntryBox(0, int(labels.size()), 1024, 768);
  game.MoveMouse((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  game.Click();
  game.Step(1);
  // The click ran New game; the game state came in at the end of that frame.
  ASSERT_TRUE(game.InScene());
  EXPECT_EQ(game.CurrentScene(), 101);  // the world's configured start scene
  EXPECT_EQ(game.Level().mLevelNumber, 101);
  EXPECT_EQ(game.LogCount("cStateGame: scene 101 entered"), 1);
  // The click's effect went to the sound double.
  EXPECT_FALSE(game.Sound().mPlayed.empty());
  // The next frame draws the scene's pictures and presents once.
  game.Step(1);
  EXPECT_GT(LevelImageDraws(game), 100);
  EXPECT_EQ(std::count(game.Device().mLog.begin(), game.Device().mLog.end(), "present"), 1);
}

TEST(Harness, NewGameLoadsEveryWorldScene) {
  for (int scene : {101, 102, 103, 158, 202}) {
    SCOPED_TRACE(scene);
    harness::Game game;
    ASSERT_TRUE(game.NewGame(scene));
    EXPECT_EQ(game.CurrentScene(), scene);
    EXPECT_EQ(game.Level().mLevelNumber, scene);
    EXPECT_EQ(game.LogCount("cStateGame: scene " + std::to_string(scene) + " entered"), 1);
    EXPECT_EQ(game.LogCount("could not be loaded"), 0);
    // Every table of the scene is there (level, pictures, animation tables).
    EXPECT_EQ(game.LogCount("not found"), 0) << game.LogText();
    EXPECT_EQ(game.LogCount("Not found"), 0);
    game.Step(2);
    EXPECT_TRUE(game.InScene());
    EXPECT_GT(LevelImageDraws(game), 0);
  }
}

TEST(Harness, EachStepMovesTheFakeClockByOneFrameTime) {
  harness::Options options;
  options.frameSeconds = 0.5;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame());
  const double before = GetFrameTimer().GetTime();
  const int minute = game.Clock().GetMinute();
  game.Step(3);  // 1.5 s: less than one game minute (1.8 s)
  EXPECT_DOUBLE_EQ(GetFrameTimer().GetTime() - before, 1.5);
  EXPECT_EQ(game.Clock().GetMinute(), minute);
  game.Step(1);  // 2.0 s
  EXPECT_EQ(game.Clock().GetMinute(), (minute + 1) % 60);
  // StepUntil stops as soon as the condition holds and says when it never does.
  const int frames = game.FrameCount();
  EXPECT_TRUE(game.StepUntil([&] { return game.FrameCount() == frames + 5; }, 100));
  EXPECT_EQ(game.FrameCount(), frames + 5);
  EXPECT_FALSE(game.StepUntil([] { return false; }, 3));
  EXPECT_EQ(game.FrameCount(), frames + 8);
}

TEST(Harness, CellToScreenIsTheInverseOfTheMouseCell) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  game.Step(1);  // the passes set their origin
  const Scene::cMapScroller& view = game.View();
  struct Cell {
    int dx, dy;
  };
  for (Cell c : {Cell{0, 0}, Cell{3, 1}, Cell{5, -4}, Cell{10, 2}}) {
    const int x = view.GetViewX() + c.dx, y = view.GetViewY() + c.dy;
    SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
    const auto [sx, sy] = game.CellToScreen(x, y);
    float fx = 0, fy = 0;
    game.State().GetLogic().GetMouseCell(sx, sy, fx, fy);
    EXPECT_FLOAT_EQ(fx, float(x) + 0.5f);
    EXPECT_FLOAT_EQ(fy, float(y) + 0.5f);
  }
}

TEST(Harness, AClickAndATappedKeyLastOneFrameAHeldKeyStays) {
  harness::Game game;
  game.Step(1);
  // The mouse stays on the Options entry; only the frame after the click runs it.
  const int count = int(game.App().GetStateMenu().GetLabels().size());
  int options = -1;
  for (int i = 0; i < count; ++i)
    if (cStateMenu::EntryAction(i, count) == cStateMenu::Action::Options) options = i;
  ASSERT_GE(options, 0);
  const RECT box = cStateMenu::EntryBox(options, count, 1024, 768);
  game.MoveMouse((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  game.Step(1);
  EXPECT_EQ(game.LogCount("cPPApp::ToggleOptions"), 0);
  game.Click();
  game.Step(3);
  EXPECT_EQ(game.LogCount("cPPApp::ToggleOptions"), 1);
  // A held button is held in every frame.
  game.PressButton();
  game.Step(2);
  EXPECT_EQ(game.Data().mLeftButtonHeld, 1);
  game.ReleaseButton();  // letting go clicks once
  game.Step(2);
  EXPECT_EQ(game.Data().mLeftButtonHeld, 0);
  EXPECT_EQ(game.LogCount("cPPApp::ToggleOptions"), 2);
  EXPECT_FALSE(game.InScene());

  game.TapKey('A');
  EXPECT_NE(game.App().IsKeyDown('A'), 0);
  EXPECT_LT(plat::GetKeyState('A'), 0);
  game.Step(1);
  EXPECT_EQ(game.App().IsKeyDown('A'), 0);
  EXPECT_GE(plat::GetKeyState('A'), 0);
  game.PressKey('B');
  game.Step(2);
  EXPECT_NE(game.App().IsKeyDown('B'), 0);
  game.ReleaseKey('B');
  EXPECT_EQ(game.App().IsKeyDown('B'), 0);
}

TEST(Harness, AGameAfterAnotherStartsFresh) {
  int entered = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    harness::Game game;
    EXPECT_EQ(game.CurrentScene(), 0);
    EXPECT_FALSE(game.Flag("day"));
    ASSERT_TRUE(game.NewGame(round == 0 ? 102 : 101));
    game.Step(1);
    // Each game has a log of its own.
    entered += game.LogCount("cStateGame: scene");
    EXPECT_EQ(game.LogCount("cStateGame: scene"), 1);
  }
  EXPECT_EQ(entered, 2);
}

}  // namespace
