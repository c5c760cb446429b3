// The menus of this part on the real game and the sample world, through the
// scenario harness: New game enters scene 101, whose script starts Q1, and
// the menu set (created and rendered after each frame, as the game state
// will once it draws the menus) shows the welcome window from the world's
// sheets; then the suitcase, the shop of scene 103 selling the book, a
// conversation that starts while the bin of 101 is open, and the action
// menu. The hero (person 130 of the world's tables) is placed by the test.
#include <gtest/gtest.h>

#include <algorithm>

#include "menu_scenario.h"

namespace {

using HudScenario = menu_scenario::MenuScenario;

TEST_F(HudScenario, WelcomeSuitcaseShopConversationAndActionMenuOnTheSampleWorld) {
  cGameData& g = mGame.Data();
  cMenuSet& menus = GetMenuSet();
  // Scene 101's script started Q1 (and confirms the tutorial itself until the
  // game state draws the menus); without "tutorial" the welcome window pauses
  // the game.
  ASSERT_TRUE(mGame.Flag("Q1"));
  GetStory().RemoveFlag("tutorial");
  Frames(10);
  EXPECT_TRUE(g.IsPaused());
  EXPECT_TRUE(Drawn(menus.Get(cMenuSet::kSubmenu), 348, 307));
  // Its button (at (348 + 97, 307 + 61)) sets "tutorial"; the level script
  // answers with the suitcase step.
  Frame(348 + 110, 307 + 70, true);
  EXPECT_TRUE(mGame.Flag("tutorial"));
  EXPECT_FALSE(g.IsPaused());
  // Story events reach the level script one a frame.
  for (int i = 0; i < 10 && !mGame.Flag("tutor_inv_1"); ++i) Frame(600, 700);
  EXPECT_TRUE(mGame.Flag("tutor_inv_1"));
  // The box icon opens the suitcase and ends the step.
  Frame(20, 120, true);
  EXPECT_EQ(g.mInventoryOpen, 1);
  EXPECT_FALSE(mGame.Flag("tutor_inv_1"));
  Frames(10);
  Scene::MenuPrototype* suitcase = menus.Get(cMenuSet::kInventory);
  EXPECT_EQ(suitcase->GetAlpha(), 255);
  EXPECT_TRUE(Drawn(suitcase, 80, suitcase->mY));

  // The bin of 101 holds the sandwich; a conversation starting while it is
  // open keeps it there.
  mGame.Level().mFlagName = "bin";
  mGame.Level().CallScriptFunction("on_level_flag");
  ASSERT_EQ(g.mBoxOpen, 1);
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  Frames(10);
  mHero->QuickSpeech("hero/hello");
  EXPECT_EQ(g.mBoxOpen, 0);
  g.mDialogOpen = 0;
  g.MuteAudio(false);
  g.mSceneBox = 1;
  g.CollectSceneBoxItems();
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  EXPECT_EQ(g.mSceneBoxItems[0].mItem, 7);
  g.ReturnSceneBoxItems();

  // Scene 103: its script stocks shop 1; the counter opens it. The hero buys
  // the book (item 1, price 8) with the money it starts with.
  g.mNewGameStart = 1;  // a second new game in this program
  ASSERT_TRUE(mGame.NewGame(103));
  mHero = mGame.Data().mHero;  // the new game's own hero
  ASSERT_NE(mHero, nullptr);
  GetStory().SetFlag("menu_render");  // the new game's story starts without it
  ASSERT_EQ(mGame.CurrentScene(), 103);
  const int money = mHero->GetInventory().GetMoney();
  ASSERT_GE(money, 8);
  mGame.Level().mFlagName = "counter";
  mGame.Level().CallScriptFunction("on_level_flag");
  ASSERT_EQ(g.mShopOpen, 1);
  Frames(12);
  Scene::MenuPrototype* shop = menus.Get(cMenuSet::kShop);
  ASSERT_EQ(shop->GetAlpha(), 255);
  ASSERT_FALSE(g.mShopShelf.empty());
  EXPECT_EQ(g.mShopShelf[0].mItem, 1);
  // The first offer's slot: (shop x + 40, shop y + 30).
  Frame(shop->mX + 50, shop->mY + 40, true);
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money - 8);
  EXPECT_EQ(mHero->GetInventory().CountItem(1), 1);
  EXPECT_EQ(g.mTakenItem, 1);

  // A click on the hero opens the action menu (the scene's click does this by
  // setting the flag): before matriculation it offers the quest hints.
  g.mShopOpen = g.mInventoryOpen = 0;
  g.mContextOpen = 1;
  g.MuteAudio(true);
  Frames(10);
  Scene::MenuPrototype* actions = menus.Get(cMenuSet::kContext);
  EXPECT_TRUE(Drawn(actions, 237, 256));
  Frame(237 + 30, 256 + 25, true);
  EXPECT_EQ(g.mContextOpen, 0);
  EXPECT_EQ(g.mQuestBarMode, 1);
  EXPECT_FALSE(g.IsPaused());
}

}  // namespace
