// The menus on the real game and the sample world, through the scenario
// harness: New game enters scene 101 with the world's hero (person 130 of the
// world's tables, with its script, as the new game made it), and the menu set is created and rendered after each
// game frame, as the game state will once it draws the menus.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "harness/harness.h"
#include "scene/map.h"

namespace menu_scenario {

class MenuScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    mHero = mGame.Data().mHero;
    ASSERT_NE(mHero, nullptr);
    ASSERT_EQ(mHero->GetUid(), 130);
    GetStory().SetFlag("menu_render");
    GetMenuSet().CreateAll();
  }
  void TearDown() override {
    GetMenuSet().DestroyAll();
  }
  // One game frame, then the menus of that frame; a click reaches the menus.
  void Frame(int x, int y, bool click = false) {
    mGame.MoveMouse(x, y);
    mGame.Step();
    // The level script's story events, one a frame, as the scene flow will.
    mGame.Level().StepStoryFlags();
    if (click) mGame.Data().mLeftClick = 1;
    GetMenuSet().Render();
    mGame.Data().ClearClicks();
  }
  void Frames(int n, int x = 600, int y = 700) {
    for (int i = 0; i < n; ++i) Frame(x, y);
  }
  // A picture of the menu's own sheet was drawn at (x, y) in the last frame.
  bool Drawn(Scene::MenuPrototype* menu, int x, int y) {
    for (const fake::Draw& draw : mGame.Renderer().mDraws) {
      if (draw.kind != fake::Draw::kTexture || int(draw.dest.left) != x || int(draw.dest.top) != y) continue;
      for (size_t page = 0; page < menu->mPage.GetPageTextureCount(); ++page)
        if (menu->mPage.GetPageTexture(page).Get() == draw.texture) return true;
    }
    return false;
  }

  harness::Game mGame;
  Character* mHero = nullptr;
};

}  // namespace menu_scenario
