// The system menus in the real game, played frame by frame through the
// scenario harness on the sample world: a new game starts with the menus
// preset and draws them over the scene; quitting from the game menu through
// the confirmation box starts a new game in scene 158.
#include <gtest/gtest.h>

#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game.h"
#include "gui/menu_set.h"
#include "harness/harness.h"
#include "platform/text/text.h"

namespace {

// Draws of a text in the last frame.
int TextCount(harness::Game& game, const char16_t* text) {
  int n = 0;
  for (const fake::Draw& d : game.Renderer().TextDraws()) n += d.text == text;
  return n;
}

// A click as the menus read it: the game state's own input step leaves the
// click in the game data for the next frame's menus.
void MenuClick(harness::Game& game, int x, int y) {
  game.MoveMouse(x, y);
  game.Step(1);
  game.Data().mLeftClick = 1;
  game.Step(1);
}

harness::Options WithMenus() {
  harness::Options options;
  options.menus = true;
  return options;
}

TEST(MenuScenario, ANewGameStartsWithTheMenusAndDrawsThemOverTheScene) {
  harness::Game game(WithMenus());
  ASSERT_TRUE(game.NewGame());
  EXPECT_EQ(game.CurrentScene(), 101);
  EXPECT_TRUE(game.Flag("menu_render")) << "the developer list's preset";
  EXPECT_EQ(game.Data().mPersonChoiceOpen, 0);
  EXPECT_EQ(game.Data().mHelpOpen, 1);
  EXPECT_EQ(game.LogCount("File intro.csv not found"), 0);
  // The help panel over the scene: its first line, page 1.
  game.Data().mF1Open = 1;
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[154]), 2) << "line and shadow";
  const std::vector<int> ids = game.DrawnImageIds();
  EXPECT_GT(std::count_if(ids.begin(), ids.end(), [](int id) { return id >= 0; }), 100) << "the scene under it";
  // The panel's close button, 50 pixels above the bottom of the 640 x 520 window.
  const int left = (1024 - 640) / 2, top = (768 - 520) / 2;
  MenuClick(game, left + 320 - 66 + 80 + 20, top + 520 - 50 + 10);
  EXPECT_EQ(game.Data().mF1Open, 0);
}

TEST(MenuScenario, QuittingThroughTheConfirmationBoxStartsANewGameInScene158) {
  harness::Game game(WithMenus());
  ASSERT_TRUE(game.NewGame());
  cGameData& data = game.Data();
  const int startLevel = data.mStartLevel;
  data.mMainOpen = 1;
  data.MuteAudio(true);
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[3]), 2) << "the game menu's quit item";
  // Quit, the fourth item of the 340 x 240 game menu.
  const int menuX = (1024 - 340) / 2, menuY = (768 - 240) / 2;
  MenuClick(game, menuX + 170, menuY + 35 + 30 * 4 + 15);
  ASSERT_EQ(data.mSureOpen, 1);
  EXPECT_EQ(data.mMainOpen, 0);
  game.Step(10);
  EXPECT_EQ(TextCount(game, gGuiText[50]), 2) << "the quit question";
  // Yes, at (85, 110) of the 420 x 200 box.
  const int boxX = (1024 - 420) / 2, boxY = (768 - 200) / 2;
  MenuClick(game, boxX + 85 + 20, boxY + 200 - 90 + 10);
  EXPECT_EQ(data.mSureOpen, 0);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 158; }, 120));
  EXPECT_EQ(data.mStartLevel, startLevel) << "the configured start scene stays";
  EXPECT_EQ(data.mPersonChoiceOpen, 0) << "the game's start closes the hero choice";
  EXPECT_FALSE(data.IsPaused());
  EXPECT_EQ(game.LogCount("cSaveGameWriter::Save - saving games is not available yet"), 1);
}

}  // namespace
