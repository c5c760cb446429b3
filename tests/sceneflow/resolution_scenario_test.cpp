// A change of the screen size in the running game (F2, F3, F4, or the
// options page), played on the real game objects through the scenario harness
// with the application's own window: afterwards the pointer ranges over the
// whole new screen, the view is placed on the hero at the new size, and a size
// that cannot be had is logged and falls back to 1024 x 768.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/shell/config.h"
#include "app/shell/game_app.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "scene/map_scroller.h"

namespace {

namespace vk = plat::vk;

class Resolution : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::Options options;
    options.window = true;
    mGame = std::make_unique<harness::Game>(options);
    ASSERT_TRUE(mGame->NewGame(101));
    mSavedMode = GetConfig().mScreenMode;
    GetConfig().mScreenMode = 0;
    Desktop(1920, 1200);
  }
  void TearDown() override {
    GetConfig().mScreenMode = mSavedMode;
    mGame.reset();
  }
  void Desktop(int width, int height) {
    mGame->Data().mDesktopWidth = width;
    mGame->Data().mDesktopHeight = height;
  }
  // The key pressed and let go, and the frames that carry the change out.
  void Press(int key) {
    mGame->TapKey(key);
    mGame->Step(3);
  }
  std::pair<int, int> Clip() {
    const RECT& r = mGame->Mouse().mClip;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    return {r.right, r.bottom};
  }
  std::pair<int, int> Screen() { return {GetConfig().mScreenWidth, GetConfig().mScreenHeight}; }
  std::pair<int, int> WindowSize() {
    int w = 0, h = 0;
    mGame->App().GetWindow()->GetClientSize(w, h);
    return {w, h};
  }
  // The hero's feet on the screen.
  std::pair<int, int> HeroOnScreen() {
    const Character* hero = mGame->Data().mHero;
    return mGame->CellToScreen(int(hero->GetX()), int(hero->GetY()));
  }

  std::unique_ptr<harness::Game> mGame;
  int mSavedMode = 0;
};

TEST_F(Resolution, AfterAChangeThePointerReachesTheNewCornerAndTheViewShowsTheHero) {
  struct Case {
    int key;
    int width, height;
  } cases[] = {{vk::kF1 + 2, 1280, 1024}, {vk::kF1 + 3, 1440, 900}, {vk::kF1 + 1, 1024, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // The view looks at another part of the courtyard, away from the hero,
    // and the pointer rests in the far corner of the screen.
    mGame->View().JumpTo(8, 8);
    mGame->Step(1);
    mGame->MoveMouse(GetConfig().mScreenWidth - 8, GetConfig().mScreenHeight - 8);
    Press(c.key);
    EXPECT_EQ(Screen(), std::make_pair(c.width, c.height));
    EXPECT_EQ(WindowSize(), std::make_pair(c.width, c.height));
    EXPECT_EQ(Clip(), std::make_pair(c.width - 8, c.height - 8));
    // A pointer left beyond a smaller screen is brought back onto it.
    EXPECT_LE(mGame->Mouse().mX, c.width - 8);
    EXPECT_LE(mGame->Mouse().mY, c.height - 8);
    const auto [hx, hy] = HeroOnScreen();
    EXPECT_GT(hx, 100);
    EXPECT_LT(hx, c.width - 100);
    EXPECT_GT(hy, 100);
    EXPECT_LT(hy, c.height - 100);
  }
  EXPECT_EQ(mGame->LogCount("Error change resolution"), 0);
}

TEST_F(Resolution, ASizeThatCannotBeHadIsLoggedAndFallsBackTo1024x768) {
  struct Case {
    const char* what;
    int key;
    int screenMode;
    std::pair<int, int> desktop;
    std::vector<std::pair<int, int>> refused;
    const char* error;
    std::pair<int, int> screen;
  } cases[] = {
      {"a window wider than the desktop", vk::kF1 + 3, 0, {1280, 1024}, {}, "Error change resolution 1440x900",
       {1024, 768}},
      {"a window taller than the desktop", vk::kF1 + 2, 0, {1440, 900}, {}, "Error change resolution 1280x1024",
       {1024, 768}},
      {"a mode the device refuses", vk::kF1 + 2, 0, {1920, 1200}, {{1280, 1024}},
       "Error change resolution 1280x1024", {1024, 768}},
      {"full screen refused", vk::kF1 + 3, 1, {1920, 1200}, {{1440, 900}}, "Error change resolution 1440x900",
       {1024, 768}},
      {"full screen takes a mode the desktop lacks", vk::kF1 + 3, 1, {1280, 1024}, {}, nullptr, {1440, 900}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetConfig().mScreenMode = c.screenMode;
    Desktop(c.desktop.first, c.desktop.second);
    mGame->Device().mRefusedModes = c.refused;
    const int errors = mGame->LogCount("Error change resolution");
    const int same = c.error ? mGame->LogCount(c.error) : 0;
    mGame->View().JumpTo(8, 8);
    Press(c.key);
    if (c.error) {
      EXPECT_EQ(mGame->LogCount(c.error), same + 1);
      EXPECT_EQ(mGame->LogCount("Error change resolution"), errors + 1);
    } else {
      EXPECT_EQ(mGame->LogCount("Error change resolution"), errors);
    }
    EXPECT_EQ(Screen(), c.screen);
    EXPECT_EQ(Clip(), std::make_pair(c.screen.first - 8, c.screen.second - 8));
    if (c.screenMode == 0) EXPECT_EQ(WindowSize(), c.screen);
    const auto [hx, hy] = HeroOnScreen();
    EXPECT_GT(hx, 0);
    EXPECT_LT(hx, c.screen.first);
    EXPECT_GT(hy, 0);
    EXPECT_LT(hy, c.screen.second);
    // Back to the start for the next case.
    mGame->Device().mRefusedModes.clear();
    GetConfig().mScreenMode = 0;
    Desktop(1920, 1200);
    Press(vk::kF1 + 1);
    ASSERT_EQ(Screen(), std::make_pair(1024, 768));
  }
}

}  // namespace
