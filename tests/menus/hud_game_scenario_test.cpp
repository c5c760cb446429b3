// The menus of the hero's day played in the real game on the sample world,
// through the scenario harness with the menus the game state itself draws
// over the scene: a new game shows the welcome window, whose button lets the
// game go on; the box icon opens the suitcase; a conversation that starts
// while the bin of the courtyard (101) is open leaves the bin's items in the
// bin; the path to the cafe (103), whose counter opens the shop, which sells
// the book and the music player, whose icon then opens the player; a click on
// the hero opens the action menu, whose dance starts the hero's dance plan.
// Every click goes through the game's own input (the harness's mouse).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/saved_game_request.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_context.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_speech.h"
#include "gui/menus/menu_submenu.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

constexpr int kFrames = 1800;  // the most frames any one step may take (30 s of game)

class HudGameScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    ASSERT_EQ(mGame.CurrentScene(), 101);
    mHero = mGame.Data().mHero;
    ASSERT_NE(mHero, nullptr);
    ASSERT_EQ(mHero->GetUid(), 130);
  }
  cGameData& G() { return mGame.Data(); }
  void ClickAt(int x, int y) { mGame.ClickAt(x, y); }
  // The pointer at an edge until the view stops at its end.
  void ScrollTo(int x, int y) {
    mGame.MoveMouse(x, y);
    int before = mGame.View().GetViewX();
    for (int i = 0; i < kFrames / 30; ++i) {
      mGame.Step(30);
      const int now = mGame.View().GetViewX();
      if (now == before) break;
      before = now;
    }
    Rest(1);
  }
  // The pointer away from the menus and the view's scrolling edges.
  void Rest(int frames) {
    mGame.MoveMouse(600, 600);
    mGame.Step(frames);
  }
  bool Until(const std::function<bool()>& done) { return mGame.StepUntil(done, kFrames); }
  // A picture of the menu's own sheet was drawn at (x, y) in the last frame.
  bool Drawn(cMenuSet::Slot slot, int x, int y) {
    const Scene::MenuPrototype* menu = GetMenuSet().Get(slot);
    for (const fake::Draw& draw : mGame.Renderer().mDraws) {
      if (draw.kind != fake::Draw::kTexture || int(draw.dest.left) != x || int(draw.dest.top) != y) continue;
      for (size_t page = 0; page < menu->mPage.GetPageTextureCount(); ++page)
        if (menu->mPage.GetPageTexture(page).Get() == draw.texture) return true;
    }
    return false;
  }
  bool TextDrawn(const std::u16string& text) {
    for (const fake::Draw& d : mGame.Renderer().TextDraws())
      if (d.text == text) return true;
    return false;
  }
  // A use click on the object at cell (x, y): the hero walks to its place.
  void UseAt(int x, int y) {
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    mGame.MoveMouse(sx, sy);
    mGame.Step(2);
    mGame.Click();
    mGame.Step(2);
    mGame.MoveMouse(600, 600);
  }
  // The hero walks to cell (x, y) after a click there; true once it arrived.
  bool WalkTo(int x, int y) {
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    ClickAt(sx, sy);
    mGame.MoveMouse(600, 600);
    return Until([&] { return int(mHero->GetX()) == x && int(mHero->GetY()) == y && !mHero->IsWalking(); });
  }
  // The continue button of the conversation box showing its text.
  void ContinueConversation() {
    auto& box = *static_cast<Scene::MenuDialog*>(GetMenuSet().Get(cMenuSet::kDialog));
    WrapText(G(), true, box.mText.c_str(), 510, gFont16Bold);
    ClickAt((1024 - 550) / 2 + 420, 768 / 3 + 25 * G().mWrappedLineCount + 50);
  }
  bool BinHoldsSandwich() {
    const auto holds = [](const std::vector<BoxItemRecord>& list) {
      return std::any_of(list.begin(), list.end(), [](const BoxItemRecord& r) {
        return r.mScene == 101 && r.mBoxKind == 1 && r.mItem == 7;
      });
    };
    return holds(G().mBoxItems) || holds(G().mSceneBoxItems);
  }

  harness::Game mGame{harness::WithMenus()};
  Character* mHero = nullptr;
};

TEST_F(HudGameScenario, WelcomeSuitcaseBinConversationShopPlayerAndActionMenu) {
  cGameData& g = G();

  // ---- the welcome window: Q1 without "tutorial" pauses the game ----------
  ASSERT_TRUE(mGame.Flag("Q1"));
  EXPECT_FALSE(mGame.Flag("tutorial"));
  Rest(10);
  EXPECT_TRUE(g.IsPaused());
  // At 1024 x 768 the window's corner is (1024 / 2 - 164, 768 / 2 - 77).
  EXPECT_TRUE(Drawn(cMenuSet::kSubmenu, 348, 307));
  EXPECT_TRUE(TextDrawn(gGuiText[4])) << "its button";
  // Its button at (348 + 97, 307 + 61), 132 x 32.
  ClickAt(348 + 97 + 66, 307 + 61 + 16);
  EXPECT_TRUE(mGame.Flag("tutorial"));
  EXPECT_FALSE(g.IsPaused());
  EXPECT_EQ(g.mQuestBarMode, 0) << "the hint panel closes with it";
  ASSERT_TRUE(Until([&] { return mGame.LogCount("welcome confirmed") == 1; }));
  // The level script answers with the suitcase step: an arrow at the box icon.
  ASSERT_TRUE(Until([&] { return mGame.Flag("tutor_inv_1"); }));
  Rest(1);
  EXPECT_FALSE(Drawn(cMenuSet::kSubmenu, 348, 307)) << "the window is gone";

  // ---- the box icon opens the suitcase ------------------------------------
  ClickAt(5 + 40, 100 + 40);
  EXPECT_EQ(g.mInventoryOpen, 1);
  Rest(120);
  EXPECT_FALSE(mHero->IsWalking()) << "the click on the bar is not the scene's";
  EXPECT_EQ(mGame.LogCount("leaving the courtyard"), 0);
  EXPECT_FALSE(mGame.Flag("tutor_inv_1"));
  Rest(12);
  Scene::MenuPrototype* suitcase = GetMenuSet().Get(cMenuSet::kInventory);
  EXPECT_EQ(suitcase->GetAlpha(), 255);
  EXPECT_TRUE(Drawn(cMenuSet::kInventory, 80, suitcase->mY)) << "slid in to x 80";
  // The new student's pen lies in the first slot.
  EXPECT_EQ(mHero->GetInventory().CountItem(2), 1);
  // A click on the suitcase's text field is no walk order for the hero.
  const float heroX = mHero->GetX(), heroY = mHero->GetY();
  ClickAt(suitcase->mX + 150, suitcase->mY + 380);
  Rest(30);
  EXPECT_FALSE(mHero->IsWalking());
  EXPECT_EQ(mHero->GetX(), heroX);
  EXPECT_EQ(mHero->GetY(), heroY);
  mGame.TapKey(plat::vk::kEscape);
  mGame.Step(2);
  EXPECT_EQ(g.mInventoryOpen, 0);

  // ---- the courtyard's bin, open while a conversation starts --------------
  // The view scrolled to its right end: Anna, who waits in the courtyard,
  // stands left of where the bin's box slides in.
  ScrollTo(1023, 384);
  UseAt(31, 29);  // the bin
  ASSERT_TRUE(Until([&] { return g.mBoxOpen == 1; }));
  EXPECT_EQ(mGame.LogCount("the bin opens"), 1);
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  EXPECT_EQ(g.mSceneBoxItems[0].mItem, 7) << "the sandwich";
  Rest(12);
  EXPECT_EQ(GetMenuSet().Get(cMenuSet::kBox)->GetAlpha(), 255);
  // A click on Anna, who waits in the courtyard near the bin: the talk begins.
  Character* anna = GetCharacterRegistry().GetCharacter(3);
  ASSERT_NE(anna, nullptr);
  ASSERT_EQ(anna->GetScene(), 101);
  ClickAt(anna->GetDrawX(), anna->GetDrawY() - 30);
  mGame.MoveMouse(600, 700);
  ASSERT_TRUE(Until([&] { return g.mDialogOpen != 0; }));
  EXPECT_EQ(g.mBoxOpen, 0) << "the conversation closes the bin";
  EXPECT_TRUE(BinHoldsSandwich()) << "and its sandwich stays in it";
  EXPECT_EQ(mHero->GetInventory().CountItem(7), 0);
  // Her greeting, two lines, then the answer choice: goodbye ends the talk.
  Rest(20);
  ContinueConversation();
  Rest(20);
  ContinueConversation();
  ASSERT_TRUE(Until([&] { return !g.mDialogOpen && g.mSpeechOpen; }));
  Rest(20);
  auto& choice = *static_cast<Scene::MenuSpeech*>(GetMenuSet().Get(cMenuSet::kSpeech));
  ASSERT_FALSE(choice.mAnswers.empty());
  ClickAt((1024 - 320) / 2 + 25, 768 / 3 + 20 + 25 * int(choice.mAnswers.size() - 1) + 10);
  ASSERT_TRUE(Until([&] { return !g.mSpeechOpen && !g.IsPaused(); }));
  // The bin opens again with the sandwich.
  ASSERT_TRUE(WalkTo(36, 30));
  UseAt(31, 29);
  ASSERT_TRUE(Until([&] { return g.mBoxOpen == 1; }));
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  EXPECT_EQ(g.mSceneBoxItems[0].mItem, 7);
  mGame.TapKey(plat::vk::kEscape);
  mGame.Step(2);
  EXPECT_EQ(g.mBoxOpen, 0);

  // ---- the cafe: its counter opens the shop, which sells the book ---------
  // The path to the cafe leaves the courtyard on the left, under the icon
  // bar until the view has scrolled to its left end.
  ScrollTo(0, 384);
  {
    const auto [x, y] = mGame.CellToScreen(16, 26);
    ClickAt(x, y);
  }
  Rest(1);
  ASSERT_TRUE(Until([&] { return mGame.InScene() && mGame.CurrentScene() == 103; }));
  const int money = mHero->GetInventory().GetMoney();
  ASSERT_GE(money, 8 + 2);
  // The counter by the book shelves, once the view has scrolled right.
  ScrollTo(1023, 384);
  UseAt(22, 15);
  ASSERT_TRUE(Until([&] { return g.mShopOpen == 1; }));
  EXPECT_EQ(g.mInventoryOpen, 1) << "the suitcase opens beside the shelf";
  Rest(12);
  Scene::MenuPrototype* shop = GetMenuSet().Get(cMenuSet::kShop);
  ASSERT_EQ(shop->GetAlpha(), 255);
  ASSERT_GE(g.mShopShelf.size(), 5u);
  EXPECT_EQ(g.mShopShelf[0].mItem, 1);
  EXPECT_EQ(g.mShopShelf[4].mItem, 222) << "the music player, last on the shelf";
  // The book in the first slot (shelf + (40, 30)), 8 dollars.
  ClickAt(shop->mX + 40 + 20, shop->mY + 30 + 20);
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money - 8);
  EXPECT_EQ(mHero->GetInventory().CountItem(1), 1);
  EXPECT_EQ(g.mTakenItem, 1);
  EXPECT_EQ(mGame.LogCount("hero took item 1"), 1) << "the hero's script heard on_take";
  // The music player moved up to the fourth slot: bought, its icon joins the bar.
  ASSERT_EQ(g.mShopShelf[3].mItem, 222);
  ClickAt(shop->mX + 40 + 3 * 87 + 20, shop->mY + 30 + 20);
  EXPECT_EQ(mHero->GetInventory().CountItem(222), 1);
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money - 8 - 2);
  Rest(1);
  EXPECT_EQ(g.mMp3IconOn, 1);
  mGame.TapKey(plat::vk::kEscape);
  mGame.Step(2);
  EXPECT_EQ(g.mShopOpen, 0);
  EXPECT_EQ(g.mInventoryOpen, 0);
  // Its icon (at (5, 100 + 80 i)) opens the player; play starts its first
  // track, close leaves it playing.
  const int mp3 = static_cast<Scene::MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu))->mMp3Icon;
  ASSERT_GE(mp3, 0);
  EXPECT_TRUE(Drawn(cMenuSet::kSubmenu, 5, 100 + 80 * mp3));
  ClickAt(5 + 40, 100 + 80 * mp3 + 40);
  ASSERT_EQ(g.mMp3Open, 1);
  Rest(12);
  // player_off.tga (480 x 120) in the middle of the screen: (272, 324).
  ClickAt(272 + 96 + 10, 324 + 10);
  ASSERT_NE(g.mPlayerTrack, nullptr);
  const auto& played = mGame.Sound().mPlayed;
  EXPECT_NE(std::find(played.begin(), played.end(), "data/sound/music/snakeandmouse.ogg"), played.end());
  ClickAt(272 + 313 + 10, 324 + 81 + 10);
  EXPECT_EQ(g.mMp3Open, 0);
  EXPECT_NE(g.mPlayerTrack, nullptr) << "the music goes on";

  // ---- a click on the hero opens the action menu --------------------------
  GetStory().SetFlag("matrikulation");  // enrolled (the lecture hall's desk sets it)
  Rest(5);
  mGame.MoveMouse(mHero->GetDrawX(), mHero->GetDrawY() - 30);
  mGame.Step(1);
  mGame.Click();
  ASSERT_TRUE(Until([&] { return g.mContextOpen == 1; }));
  EXPECT_TRUE(g.IsPaused());
  mGame.MoveMouse(900, 700);
  mGame.Step(10);
  auto& actions = *static_cast<Scene::MenuContext*>(GetMenuSet().Get(cMenuSet::kContext));
  std::vector<int> codes;
  for (const Scene::ContextEntry& e : actions.mEntries) codes.push_back(e.mCode);
  ASSERT_EQ(codes, (std::vector<int>{3, 28})) << "dance and the hints for a free hero";
  EXPECT_TRUE(Drawn(cMenuSet::kContext, (1024 - 550) / 2, 768 / 3));
  // The dance entry: the hero's dance plan runs where he stands.
  ClickAt((1024 - 550) / 2 + 30, 768 / 3 + 20 + 5);
  EXPECT_EQ(g.mContextOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  EXPECT_EQ(mHero->GetActionFromPlan(), "dance");
  EXPECT_TRUE(mGame.Flag("hero_dance"));
  ASSERT_TRUE(Until([&] { return mGame.LogCount("hero starts to dance") == 1; }));
}

// A game saved while the bin stands open keeps the bin's items: loaded, the
// bin still holds its sandwich.
TEST_F(HudGameScenario, AGameSavedWhileTheBinIsOpenKeepsTheBinsItems) {
  cGameData& g = G();
  ASSERT_TRUE(mGame.ConfirmWelcome());
  ASSERT_TRUE(mGame.TakeSuitcaseStep()) << "the tutorial's hint holds the scene until then";
  UseAt(31, 29);  // the bin
  ASSERT_TRUE(Until([&] { return g.mBoxOpen == 1; }));
  EXPECT_EQ(mGame.LogCount("the bin opens"), 1);
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  g.mSaveName = u"open_bin";
  ASSERT_TRUE(GetSaveGameWriter().Save());
  EXPECT_EQ(g.mBoxOpen, 1) << "saving leaves the bin open";
  EXPECT_EQ(g.mSceneBoxItems.size(), 1u);
  // The sandwich is taken after the save; the loaded game has it in the bin.
  g.mSceneBoxItems.clear();
  g.CloseBoxMenu();
  const int loaded = mGame.LogCount("Saved game open_bin loaded");
  ASSERT_TRUE(RequestSavedGame(u"open_bin"));
  ASSERT_TRUE(Until([&] { return mGame.LogCount("Saved game open_bin loaded") > loaded && mGame.InScene(); }));
  EXPECT_TRUE(BinHoldsSandwich());
  mHero = g.mHero;
  ASSERT_NE(mHero, nullptr);
  ASSERT_TRUE(WalkTo(29, 30));
  UseAt(31, 29);
  ASSERT_TRUE(Until([&] { return g.mBoxOpen == 1; }));
  ASSERT_EQ(g.mSceneBoxItems.size(), 1u);
  EXPECT_EQ(g.mSceneBoxItems[0].mItem, 7);
}

}  // namespace
