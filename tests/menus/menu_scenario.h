// The menus on the real game and the sample world, through the scenario
// harness: New game enters scene 101 with the world's hero (person 130 of the
// world's tables, with its script, as the new game made it) and keeps the
// menus ("menu_render"), which the game state draws and updates over the
// scene in each frame.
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
    ASSERT_TRUE(mGame.Flag("menu_render"));
    // A new game's welcome window holds the game until its button is clicked.
    ASSERT_TRUE(mGame.ConfirmWelcome());
    mHero = mGame.Data().mHero;
    ASSERT_NE(mHero, nullptr);
    ASSERT_EQ(mHero->GetUid(), 130);
  }
  // One game frame with the mouse at (x, y). A click takes two: one pointing
  // there (the menus see the mouse over their button, as a player's pointer
  // rests before a click), then the click, handed to the menus as the input
  // chain leaves it for the next frame (the click flag set when that frame's
  // menus run), without the scene's own click handling.
  void Frame(int x, int y, bool click = false) { FrameWith(x, y, click ? &cGameData::mLeftClick : nullptr); }
  // The same with another click flag of the game data (the mini-dialog's click).
  void FrameWith(int x, int y, uint8_t cGameData::*click) {
    mGame.MoveMouse(x, y);
    if (click) {
      mGame.Step();
      mGame.Data().*click = 1;
    }
    mGame.Step();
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

  harness::Game mGame{harness::WithMenus()};
  Character* mHero = nullptr;
};

}  // namespace menu_scenario
