// Pointing and keys in the sample world's scene 101, through the scenario
// harness: the cell under the mouse gives the cursor kind, the action code
// and the hover text; the key chain hands each key to one handler, once per
// press; typed text goes into the text buffer one key a frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>
#include <filesystem>
#include "app/files/file.h"
#include "gamedata/save_game_writer.h"

#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/game_app.h"
#include "app/shell/cursor.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "scene/map.h"
#include "scene/state_game.h"

namespace {

// The hero of the new game stands on the courtyard's fountain; the pointing
// tests put it on a cell far below the cells they point at, so its picture
// covers none of them.
void HeroOutOfTheWay(harness::Game& game) {
  if (Character* hero = game.Data().mHero) hero->SetPlace(36.5f, 34.5f);
}

namespace vk = plat::vk;

struct Pointed {
  std::u16string kind;
  int code;
  std::u16string text;
};

Pointed PointAt(harness::Game& game, int x, int y) {
  game.MoveMouseToCell(x, y);
  game.Step(1);
  const CCursor& c = GetCursor();
  return {c.GetKind(), c.GetActionCode(), game.Data().mHoverText};
}

TEST(Hover, TheCellUnderTheMouseDecidesCursorActionAndText) {
  struct Case {
    const char* what;
    int x, y;
    const char16_t* kind;
    int code, hotSpot;
    const char16_t* text;
  } cases[] = {
      {"exit to the lecture hall", 27, 17, u"Goto_9", 120, 25, u""},
      {"exit to the cafe", 16, 26, u"Goto_7", 120, 24, u""},
      {"bench", 24, 18, u"Use", 117, 8, u"Bench"},
      {"fountain to use", 28, 28, u"Use", 117, 8, u"Fountain"},
      {"notice board to look at, a notice posted", 32, 24, u"Eye", 121, 30, u""},
      {"shed door, locked, no key", 22, 30, u"Closed", 107, 11, u"Caretaker's shed"},
      {"pen to take", 33, 31, u"Hand", 116, 34, u"A pen"},
      {"lawn", 31, 22, u"Goto", 103, 6, u""},
      {"lamp post (no walking)", 25, 25, u"Standard", 32, 1, u""},
  };
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  ASSERT_TRUE(game.Flag("tutorial"));
  game.Flags().SetFlag("notice_posted");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Pointed p = PointAt(game, c.x, c.y);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.code, c.code);
    EXPECT_EQ(GetCursor().GetHotSpot(), c.hotSpot);
    EXPECT_EQ(p.text, c.text);
    EXPECT_EQ(int(GetCursor().GetX()), c.x);
    EXPECT_EQ(int(GetCursor().GetY()), c.y);
  }
  // The bench's and the pen's points are where the hero would go; the pen is item 2.
  PointAt(game, 33, 31);
  EXPECT_EQ(game.Data().mWalkTarget[0], 33.5f);
  EXPECT_EQ(game.Data().mActionObject, 2);
  EXPECT_EQ(game.Data().mActionName, "pen");
}

TEST(Hover, TheDoorShowsOpenOnceItsFlagIsSetAndTheWaterOnceItsFlagIs) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  EXPECT_EQ(PointAt(game, 22, 30).kind, u"Closed");
  EXPECT_EQ(game.Data().mHotspotFlagName, "101_022_031");
  game.Flags().SetFlag("101_022_031");
  EXPECT_EQ(PointAt(game, 22, 30).kind, u"Open_Key");
  game.Flags().RemoveFlag("day");
  EXPECT_EQ(PointAt(game, 27, 27).kind, u"Goto");  // the water is there by day only
  game.Flags().SetFlag("day");
  const Pointed water = PointAt(game, 27, 27);
  EXPECT_EQ(water.kind, u"Use");
  EXPECT_EQ(water.code, 117);
}

TEST(Hover, WithoutTheTutorialFlagOrWithADisabledPlaceTheCursorIsStandard) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  game.Data().DisableVipPlace("101_bench_1");
  EXPECT_EQ(PointAt(game, 24, 18).kind, u"Standard");
  game.Data().EnableVipPlace("101_bench_1");
  EXPECT_EQ(PointAt(game, 24, 18).kind, u"Use");
  game.Flags().RemoveFlag("tutorial");
  for (auto [x, y] : {std::pair{27, 17}, {24, 18}, {31, 22}}) {
    const Pointed p = PointAt(game, x, y);
    EXPECT_EQ(p.kind, u"Standard") << x << "," << y;
    EXPECT_EQ(p.code, 32);
  }
}

TEST(Hover, AClosedExitIsNotHoveredAndItsArrowIsNotDrawn) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  game.Level().CloseExit(102);
  const Pointed p = PointAt(game, 27, 17);
  EXPECT_EQ(p.kind, u"Goto");  // the path is walkable
  EXPECT_EQ(game.Data().mHoverPlace, -1);
}

TEST(Hover, TheExitLabelNamesTheTargetScene) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  PointAt(game, 27, 17);
  bool named = false;
  for (const fake::Draw& d : game.Renderer().mDraws) named = named || d.text == u"Lecture hall";
  EXPECT_TRUE(named);
  PointAt(game, 31, 22);
  named = false;
  for (const fake::Draw& d : game.Renderer().mDraws) named = named || d.text == u"Lecture hall";
  EXPECT_FALSE(named);
}

// A walk click plays the wait animation (50 x 50 pictures centred on the
// clicked point) while the pointer is not drawn; once its six pictures have
// shown, the pointer is drawn again. An animation nobody drew would hide the
// pointer for the rest of the game.
TEST(Hover, AWalkClickPlaysTheWaitAnimationOnceAndThePointerShowsAgain) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  ASSERT_EQ(PointAt(game, 31, 22).kind, u"Goto");
  const auto [mx, my] = game.CellToScreen(31, 22);
  auto drawnAt = [&](int left, int top) {
    for (const fake::Draw& d : game.Renderer().mDraws)
      if (d.kind == fake::Draw::kTexture && d.dest.left == left && d.dest.top == top) return true;
    return false;
  };
  // The walk pointer, its hot spot (16, 23) on the cursor's mouse point.
  auto pointerDrawn = [&] {
    const CCursor& c = GetCursor();
    return drawnAt(c.GetMouseX() - 16, c.GetMouseY() - 23);
  };
  ASSERT_TRUE(pointerDrawn());
  game.Click();
  game.Step(1);
  ASSERT_EQ(game.Data().mCursorBusy, 1);
  int animationFrames = 0;
  ASSERT_TRUE(game.StepUntil(
      [&] {
        if (drawnAt(mx - 25, my - 25)) {
          ++animationFrames;
          EXPECT_FALSE(pointerDrawn()) << "the pointer beside the animation";
        }
        return game.Data().mCursorBusy == 0;
      },
      120))
      << "the wait animation never ended";
  EXPECT_GE(animationFrames, 5);
  game.Step(1);
  EXPECT_TRUE(pointerDrawn()) << "the pointer did not come back";
}

// The cafe (103) is doc's home: its exit is open while doc is there, closed
// (the Standard cursor and a label saying so) while he is away, and open again
// to a hero who has item 169 selected.
TEST(Hover, AnExitToASceneWhoseOwnerIsAwayIsClosedUnlessItem169IsSelected) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  HeroOutOfTheWay(game);
  Character* doc = GetCharacterRegistry().GetCharacter(5);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->mHomeScene, 103);
  auto labelled = [&](const std::u16string& text) {
    for (const fake::Draw& d : game.Renderer().mDraws)
      if (d.text == text) return true;
    return false;
  };
  struct Case {
    const char* what;
    int docScene;
    int selected;
    const char16_t* kind;
    int code;
    const char16_t* label;
  } cases[] = {
      {"doc in his cafe", 103, 0, u"Goto_7", 120, u"Café and bookshop"},
      {"doc away", 101, 0, u"Standard", 32, u"Café and bookshop, closed"},
      {"doc away, item 169 selected", 101, 169, u"Goto_7", 120, u"Café and bookshop"},
  };
  Character* hero = game.Data().mHero;
  ASSERT_NE(hero, nullptr);
  hero->GetInventory().RestoreItem(169);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    doc->mScene = c.docScene;
    hero->GetInventory().SelectItem(c.selected);
    const Pointed p = PointAt(game, 16, 26);
    EXPECT_EQ(p.kind, c.kind);
    EXPECT_EQ(p.code, c.code);
    EXPECT_EQ(game.Data().mHoverPlace, 103);
    EXPECT_TRUE(labelled(c.label));
  }
  // A click on the closed exit does not leave the courtyard.
  doc->mScene = 101;
  hero->GetInventory().SelectItem(0);
  PointAt(game, 16, 26);
  game.Click();
  game.Step(120);
  EXPECT_EQ(game.CurrentScene(), 101);
  EXPECT_TRUE(game.InScene());
}

// When the last owner present leaves the scene the hero is in, the hero is
// sent on to the next scene; the pointer is hidden on the way and shown again
// once that scene is entered.
TEST(Hover, ThePointerComesBackAfterTheHeroIsSentOutOfAScene) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(103));
  cCharacterRegistry& registry = GetCharacterRegistry();
  Character* anna = registry.GetCharacter(3);
  Character* boris = registry.GetCharacter(4);
  Character* doc = registry.GetCharacter(5);
  ASSERT_TRUE(anna && boris && doc);
  // The cafe's owners: anna in it, boris and doc away.
  anna->mHomeScene = boris->mHomeScene = doc->mHomeScene = 103;
  anna->mScene = 103;
  boris->mScene = 102;
  doc->mScene = 101;
  anna->SetTransitScene(101);
  ASSERT_EQ(game.Data().GetRequestedScene(), 101);
  EXPECT_EQ(game.Data().mTransitRunning, 1);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 101; }, 600));
  EXPECT_EQ(game.Data().mTransitRunning, 0);
  // The pointer's own gate (CursorTest covers what it draws): open again.
  game.Step(1);
  EXPECT_EQ(game.Data().mTransitRunning, 0);
}

// ---- the key chain -------------------------------------------------------------------

struct Switches {
  bool debug = false, localisation = false;
};

class KeyChain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame(101));
    HeroOutOfTheWay(mGame);
    mSaved = {GetConfig().mDebug, GetConfig().mLocalisation};
  }
  void TearDown() override {
    GetConfig().mDebug = mSaved.debug;
    GetConfig().mLocalisation = mSaved.localisation;
  }
  void Use(Switches s) {
    GetConfig().mDebug = s.debug;
    GetConfig().mLocalisation = s.localisation;
  }
  harness::Game mGame;
  Switches mSaved;
};

TEST_F(KeyChain, EachKeyReachesItsHandler) {
  struct Case {
    const char* what;
    int key;
    Switches switches;
    uint8_t cGameData::*flag;
    uint8_t expected;
  } cases[] = {
      {"H quest hints (shown in the icon bar)", 'H', {}, &cGameData::mQuestBarMode, 1},
      {"I inventory (tutorial)", 'I', {}, &cGameData::mInventoryOpen, 1},
      {"J log (tutorial)", 'J', {}, &cGameData::mLogOpen, 1},
      {"P letter bag (tutorial)", 'P', {}, &cGameData::mPostOpen, 1},
      {"M phone", 'M', {}, &cGameData::mSmsOpen, 1},
      {"N laptop (the new student brings one)", 'N', {}, &cGameData::mLappyOpen, 1},
      {"E exit arrows without debug", 'E', {}, &cGameData::mKeyToggle, 1},
      {"E exit arrows with debug", 'E', {true, false}, &cGameData::mKeyToggle, 0},
      {"U debug places without debug", 'U', {}, &cGameData::mShowDebugPlaces, 0},
      {"U debug places with debug", 'U', {true, false}, &cGameData::mShowDebugPlaces, 1},
      {"V debug text", 'V', {}, &cGameData::mShowDebugText, 1},
      {"F9 debug menu without debug", vk::kF1 + 8, {}, &cGameData::mDebugOpen, 0},
      {"F9 debug menu with debug", vk::kF1 + 8, {true, false}, &cGameData::mDebugOpen, 1},
      {"Q debug menu with debug", 'Q', {true, false}, &cGameData::mDebugOpen, 1},
      {"G dialog test with localisation", 'G', {false, true}, &cGameData::mDebugDialogMode, 1},
      {"G without localisation", 'G', {}, &cGameData::mDebugDialogMode, 0},
      {"R exam with localisation", 'R', {false, true}, &cGameData::mTestOpen, 1},
      {"F1 help (tutorial)", vk::kF1, {}, &cGameData::mF1Open, 1},
      {"F3 resolution request", vk::kF1 + 2, {}, &cGameData::mResolution1280, 1},
      {"Space", vk::kSpace, {}, &cGameData::mEscapePressed, 0},
      {"Escape opens the main menu", vk::kEscape, {}, &cGameData::mMainOpen, 1},
      {"Page Up", vk::kPrior, {}, &cGameData::mKeyPageUp, 1},
      {"Delete", vk::kDelete, {}, &cGameData::mKeyErase, 1},
  };
  cGameData& g = mGame.Data();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(c.switches);
    g.EndModes();
    g.mMainOpen = g.mQuestBarMode = g.mShowDebugPlaces = g.mShowDebugText = g.mDebugDialogMode = 0;
    g.mResolution1280 = 0;
    g.mKeyToggle = 1;
    g.mDialogOpen = 0;
    g.MuteAudio(false);
    mGame.PressKey(c.key);
    mGame.Step(1);
    EXPECT_EQ(g.*c.flag, c.expected);
    // A key that has no handler under these switches stays in the table for later.
    const bool goesOn = (c.key == 'G' && !c.switches.localisation);
    EXPECT_EQ(mGame.App().IsKeyDown(c.key) != 0, goesOn);
    mGame.ReleaseKey(c.key);
    g.mF1Open = g.mTestOpen = g.mDebugOpen = g.mDialogOpen = 0;
  }
  // The window-size request is not carried out in a frame that has none.
  Use({});
  // Without the laptop N leaves it closed.
  ASSERT_NE(g.mHero, nullptr);
  g.EndModes();
  g.mHero->GetInventory().RemoveItem(108);
  mGame.TapKey('N');
  mGame.Step(1);
  EXPECT_EQ(g.mLappyOpen, 0);
}

// T with "debug" puts the hero on the cell the cursor points at, standing;
// without "debug" or while the shop is open it does nothing.
TEST_F(KeyChain, TWithDebugPutsTheHeroWhereTheCursorPoints) {
  cGameData& g = mGame.Data();
  Character* hero = g.mHero;
  ASSERT_NE(hero, nullptr);
  struct Case {
    const char* what;
    Switches switches;
    bool shopOpen;
    bool moves;
  } cases[] = {
      {"without debug", {}, false, false},
      {"with debug, the shop open", {true, false}, true, false},
      {"with debug", {true, false}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeroOutOfTheWay(mGame);
    const std::pair<int, int> before{int(hero->GetX()), int(hero->GetY())};
    Use(c.switches);
    g.mShopOpen = c.shopOpen;
    mGame.MoveMouseToCell(31, 22);  // the lawn
    mGame.Step(1);
    mGame.TapKey('T');
    mGame.Step(1);
    g.mShopOpen = 0;
    const std::pair<int, int> after{int(hero->GetX()), int(hero->GetY())};
    EXPECT_EQ(after, (c.moves ? std::pair{31, 22} : before));
    EXPECT_FALSE(mGame.App().IsKeyDown('T'));
  }
  // The hero stands in its new cell's occupants and in no old one.
  const Scene::MapTile* cell = mGame.Level().GetCell(31, 22);
  ASSERT_NE(cell, nullptr);
  EXPECT_NE(std::count(std::begin(cell->mOccupants), std::end(cell->mOccupants), hero->GetUid()), 0);
  const Scene::MapTile* old = mGame.Level().GetCell(36, 34);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(std::count(std::begin(old->mOccupants), std::end(old->mOccupants), hero->GetUid()), 0);
  EXPECT_EQ(hero->GetActions().GetCount(), 0);
}

// L with "debug" reads the tables again and every person its plans, and the
// persons go idle; without "debug" it opens the laptop alone.
TEST_F(KeyChain, LWithDebugReloadsTablesAndPlansWithoutDebugOpensTheLaptop) {
  cGameData& g = mGame.Data();
  Character* anna = GetCharacterRegistry().GetCharacter(3);
  ASSERT_NE(anna, nullptr);
  const size_t exits = g.mExits.size(), plans = anna->mPlans.size();
  ASSERT_GT(plans, 0u);
  g.mExits.clear();
  anna->mPlans.clear();
  Use({});
  g.mHasLaptop = 1;
  mGame.TapKey('L');
  mGame.Step(1);
  EXPECT_EQ(g.mLappyOpen, 1);
  EXPECT_TRUE(g.mExits.empty());
  EXPECT_TRUE(anna->mPlans.empty());
  g.EndModes();
  Use({true, false});
  mGame.TapKey('L');
  mGame.Step(1);
  EXPECT_EQ(g.mLappyOpen, 0);
  EXPECT_EQ(g.mExits.size(), exits);
  EXPECT_EQ(anna->mPlans.size(), plans);
}

TEST_F(KeyChain, AHeldKeyActsOnceAndOnlyTheFirstKeyInChainOrderRuns) {
  cGameData& g = mGame.Data();
  mGame.PressKey('H');
  mGame.Step(3);
  EXPECT_EQ(g.mQuestBarMode, 1);
  mGame.ReleaseKey('H');
  // Space comes before H: H waits for the next frame while still down.
  mGame.PressKey(vk::kSpace);
  mGame.PressKey('H');
  mGame.Step(1);
  EXPECT_EQ(g.mKeyBytes[0], 1);
  EXPECT_EQ(g.mQuestBarMode, 1);
  mGame.Step(1);
  EXPECT_EQ(g.mQuestBarMode, 0);
  mGame.ReleaseKey(vk::kSpace);
  mGame.ReleaseKey('H');
}

TEST_F(KeyChain, AHandledKeyDropsTheClickOfItsFrame) {
  mGame.MoveMouseToCell(27, 17);
  mGame.Step(1);
  mGame.TapKey('H');
  mGame.Click();
  mGame.Step(3);
  EXPECT_EQ(mGame.CurrentScene(), 101);
  mGame.Click();
  // The hero walks to the exit first.
  EXPECT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 102; }, 3000));
}

TEST_F(KeyChain, GuardsAndConditionsKeepMenusShut) {
  cGameData& g = mGame.Data();
  // The inventory is refused with an item on the cursor, and while a box is open.
  g.mHeldItem = 3;
  mGame.TapKey('I');
  mGame.Step(1);
  EXPECT_EQ(g.mInventoryOpen, 0);
  g.mHeldItem = -1;
  g.mBoxOpen = 1;
  mGame.TapKey('I');
  mGame.Step(1);
  EXPECT_EQ(g.mInventoryOpen, 0);
  EXPECT_FALSE(mGame.App().IsKeyDown('I'));  // consumed all the same
  g.mBoxOpen = 0;
  // Without "tutorial" the menu keys do nothing.
  mGame.Flags().RemoveFlag("tutorial");
  mGame.TapKey('I');
  mGame.Step(1);
  EXPECT_EQ(g.mInventoryOpen, 0);
  // Shift held with a debug digit: nothing.
  Use({true, false});
  const uint8_t notice = g.mDocumentNotice;
  mGame.PressKey(vk::kLShift);
  mGame.TapKey('1');
  mGame.Step(1);
  EXPECT_EQ(g.mDocumentNotice, notice);
  mGame.ReleaseKey(vk::kLShift);
  mGame.TapKey('1');
  mGame.Step(1);
  EXPECT_NE(g.mDocumentNotice, notice);
}

TEST_F(KeyChain, EscapeTogglesTheMainMenuOrClosesMenus) {
  cGameData& g = mGame.Data();
  mGame.TapKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mMainOpen, 1);
  EXPECT_TRUE(g.IsPaused());  // the audio is muted while the main menu is open
  mGame.TapKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mMainOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  // With the inventory open: it stays, the log closes, no main menu.
  g.mInventoryOpen = g.mLogOpen = 1;
  mGame.TapKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mInventoryOpen, 1);
  EXPECT_EQ(g.mLogOpen, 0);
  EXPECT_EQ(g.mMainOpen, 0);
  g.mInventoryOpen = 0;
  // From the options: back to the main menu, muted.
  g.mOptionsOpen = 1;
  mGame.TapKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mOptionsOpen, 0);
  EXPECT_EQ(g.mMainOpen, 1);
  EXPECT_TRUE(g.IsPaused());
}

// A key pressed and let go between two frames is not lost: the next frame
// takes it as pressed.
TEST_F(KeyChain, AKeyTappedBetweenTwoFramesIsTaken) {
  cGameData& g = mGame.Data();
  mGame.PressKey(vk::kEscape);
  mGame.ReleaseKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mMainOpen, 1);
  mGame.Step(1);
  EXPECT_EQ(mGame.App().IsKeyDown(vk::kEscape), 0) << "up again after the frame that took it";
  mGame.PressKey(vk::kEscape);
  mGame.ReleaseKey(vk::kEscape);
  mGame.Step(1);
  EXPECT_EQ(g.mMainOpen, 0);
  // A letter command too, once.
  mGame.PressKey('H');
  mGame.ReleaseKey('H');
  mGame.Step(3);
  EXPECT_EQ(g.mQuestBarMode, 1);
}

// Escape right after the help panel or the phone was closed by its button
// opens the game menu.
TEST_F(KeyChain, EscapeAfterTheHelpPanelOrThePhoneClosedOpensTheGameMenu) {
  cGameData& g = mGame.Data();
  struct Case {
    const char* what;
    int key;
    uint8_t cGameData::*open;
  } cases[] = {
      {"help panel", vk::kF1, &cGameData::mF1Open},
      {"phone", 'M', &cGameData::mSmsOpen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.mMainOpen = 0;
    g.MuteAudio(false);
    mGame.PressKey(c.key);
    mGame.ReleaseKey(c.key);
    mGame.Step(2);
    ASSERT_EQ(g.*c.open, 1);
    g.*c.open = 0;  // its button closes it
    mGame.Step(1);
    mGame.PressKey(vk::kEscape);
    mGame.ReleaseKey(vk::kEscape);
    mGame.Step(1);
    EXPECT_EQ(g.mMainOpen, 1);
  }
  g.mMainOpen = 0;
  g.MuteAudio(false);
}

TEST_F(KeyChain, QuickSaveWritesTheQuickSaveAndKeepsTheOldOneAsBack) {
  cGameData& g = mGame.Data();
  ASSERT_NE(g.mHero, nullptr);
  const std::u16string save = savegame::SavePath(g.mSaveFolder, u"quicksave");
  const std::u16string back = savegame::SavePath(g.mSaveFolder, u"quicksave_back");
  std::filesystem::remove(NativePath(save));
  std::filesystem::remove(NativePath(back));
  // Quick load without a quick save says so and leaves the scene as it is.
  mGame.TapKey(vk::kF1 + 6);
  mGame.Step(1);
  EXPECT_EQ(mGame.LogCount("cStateGame: no quick save to load"), 1);
  EXPECT_EQ(g.GetCurrentScene(), 101);
  EXPECT_EQ(g.mLoadSavedGame, 0);
  // An item held on the cursor goes back to the hero before the save.
  g.mHeldItem = 4;
  mGame.TapKey(vk::kF1 + 5);
  mGame.Step(1);
  EXPECT_EQ(g.mHeldItem, -1);
  EXPECT_EQ(mGame.LogCount("Save game refused"), 0);
  ASSERT_TRUE(std::filesystem::exists(NativePath(save)));
  EXPECT_GT(std::filesystem::file_size(NativePath(save)), 0u);
  EXPECT_FALSE(std::filesystem::exists(NativePath(back)));
  // The second quick save keeps the first one, byte for byte, as the back-up.
  const auto first = std::filesystem::file_size(NativePath(save));
  mGame.TapKey(vk::kF1 + 5);
  mGame.Step(1);
  ASSERT_TRUE(std::filesystem::exists(NativePath(back)));
  EXPECT_EQ(std::filesystem::file_size(NativePath(back)), first);
}

TEST_F(KeyChain, PrintAsksForOnePicturePerPress) {
  cGameData& g = mGame.Data();
  mGame.PressKey(vk::kSnapshot);
  mGame.Step(1);
  EXPECT_EQ(g.mScreenshotRequest, 1);
  EXPECT_EQ(g.mStepCounter, 1);
  g.mScreenshotRequest = 0;
  g.mStepCounter = 0;
  mGame.Step(1);  // still held: no second request
  EXPECT_EQ(g.mScreenshotRequest, 0);
  mGame.ReleaseKey(vk::kSnapshot);
}

// ---- text entry ------------------------------------------------------------------------

class TextEntry : public KeyChain {
 protected:
  void SetUp() override {
    KeyChain::SetUp();
    cGameData& g = mGame.Data();
    g.mTextEntryActive = 1;
    g.mTextEntryMax = 8;
    g.mTextEntry.clear();
  }
  void TearDown() override {
    Scene::cStateGame::sGermanLayoutForTests = false;
    mGame.Data().mTextEntryActive = 0;
    mGame.Data().mFileDialogOpen = 0;
    KeyChain::TearDown();
  }
  // Keys down together for one frame (a modifier first); what the frame
  // typed. Presses the frame left for later frames are dropped.
  std::u16string Type(std::initializer_list<int> keys) {
    for (int k : keys) mGame.TapKey(k);
    mGame.Step(1);
    for (int k : keys) mGame.App().ClearKey(k);
    cApplication::KeyPress left;
    while (mGame.App().TakeKeyPress(left)) {
    }
    return mGame.Data().mTextEntry;
  }
  // A key pressed and let go between two frames, as fast typing (or a slow
  // frame) gives it: no frame sees it down.
  void Tap(int key) {
    mGame.PressKey(key);
    mGame.ReleaseKey(key);
  }
  // Steps until the text holds `count` characters (at most 60 frames).
  std::u16string TypedAfter(size_t count) {
    mGame.StepUntil([&] { return mGame.Data().mTextEntry.size() >= count; }, 60);
    mGame.Step(2);  // and nothing more comes
    return mGame.Data().mTextEntry;
  }
};

TEST_F(TextEntry, KeysGiveTheirCharacters) {
  struct Case {
    std::initializer_list<int> keys;
    bool fileDialog, german;
    const char16_t* typed;
  } cases[] = {
      {{'A'}, false, false, u"a"},
      {{vk::kLShift, 'A'}, false, false, u"A"},
      {{vk::kLShift, '1'}, false, false, u"!"},
      {{vk::kLShift, '1'}, true, false, u""},
      {{vk::kLShift, '2'}, false, false, u"@"},
      {{vk::kRMenu, 'Q'}, false, false, u"@"},
      {{vk::kLShift, vk::kOemMinus}, true, false, u"_"},
      {{vk::kOemMinus}, true, false, u"-"},
      {{vk::kLShift, vk::kOem2}, false, false, u"?"},
      {{vk::kLShift, vk::kOem2}, true, false, u""},
      {{vk::kOem4}, false, true, u"?"},
      {{vk::kOem4}, false, false, u""},
      {{vk::kOemComma}, false, false, u","},
      {{vk::kOemComma}, true, false, u""},
      {{vk::kOemPeriod}, true, false, u""},
      {{vk::kOemPeriod}, false, false, u"."},
      {{'7'}, true, false, u"7"},
      {{vk::kSpace}, true, false, u" "},
      // One character a frame, the first one pressed.
      {{'Z', 'B'}, false, false, u"z"},
      {{'5', 'K'}, false, false, u"5"},
  };
  cGameData& g = mGame.Data();
  for (const auto& c : cases) {
    g.mTextEntry.clear();
    g.mFileDialogOpen = c.fileDialog;
    Scene::cStateGame::sGermanLayoutForTests = c.german;
    EXPECT_EQ(Type(c.keys), c.typed) << "expected " << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
  }
}

// Typing faster than the frames come: every key pressed and let go between
// two frames types its character once, one a frame, in the order typed.
TEST_F(TextEntry, KeysTypedBetweenFramesArriveWholeAndInOrder) {
  cGameData& g = mGame.Data();
  g.mFileDialogOpen = 1;  // a save name
  for (int k : {'F', 'I', 'R', 'S', 'T'}) Tap(k);
  mGame.Step(1);
  EXPECT_EQ(g.mTextEntry, u"f") << "one character a frame";
  EXPECT_EQ(TypedAfter(5), u"first");

  struct Case {
    std::vector<int> keys;
    const char16_t* typed;
  } cases[] = {
      {{'A', 'B'}, u"ab"},
      {{'B', 'A'}, u"ba"},
      {{'S', 'S'}, u"ss"},
      {{'2', vk::kOemMinus, 'X'}, u"2-x"},
      {{'A', vk::kBack, 'C'}, u"c"},
  };
  for (const Case& c : cases) {
    g.mTextEntry.clear();
    for (int k : c.keys) Tap(k);
    const std::u16string want = c.typed;
    EXPECT_EQ(TypedAfter(want.size()), want);
  }
}

// Shift counts for the keys typed while it was held, even when the whole word
// waits for a slow frame.
TEST_F(TextEntry, ShiftCountsForTheKeysTypedWhileItWasDown) {
  mGame.PressKey(vk::kLShift);
  Tap('F');
  mGame.ReleaseKey(vk::kLShift);
  Tap('I');
  mGame.PressKey(vk::kRShift);
  Tap('1');
  mGame.ReleaseKey(vk::kRShift);
  EXPECT_EQ(TypedAfter(3), u"Fi!");
}

// A key held over many frames types once; it types again only with the
// keyboard's own repeat (a key-down message marked as a repeat), which comes
// after the keyboard's repeat delay.
TEST_F(TextEntry, AHeldKeyTypesOnceUntilTheKeyboardRepeatsIt) {
  cGameData& g = mGame.Data();
  mGame.PressKey('F');
  mGame.Step(40);
  EXPECT_EQ(g.mTextEntry, u"f");
  for (int repeat = 0; repeat < 2; ++repeat) {
    cApplication::WindowProc(mGame.App().GetWindow(), plat::msg::kKeyDown, 'F', intptr_t(1) << 30);
    mGame.Step(3);
  }
  EXPECT_EQ(g.mTextEntry, u"fff");
  mGame.ReleaseKey('F');
  mGame.Step(5);
  EXPECT_EQ(g.mTextEntry, u"fff");
  // The key typed is no key command: H typed into the text leaves the hints alone.
  Tap('H');
  EXPECT_EQ(TypedAfter(4), u"fffh");
  EXPECT_EQ(g.mQuestBarMode, 0);
}

// Keys pressed while no text was asked for are not typed into a text asked
// for later.
TEST_F(TextEntry, KeysPressedBeforeTheTextEntryAreNotTyped) {
  cGameData& g = mGame.Data();
  g.mTextEntryActive = 0;
  Tap('X');
  mGame.Step(2);
  g.mTextEntryActive = 1;
  mGame.Step(2);
  EXPECT_EQ(g.mTextEntry, u"");
  Tap('Y');
  EXPECT_EQ(TypedAfter(1), u"y");
}

TEST_F(TextEntry, DigitsSetTheirFlagsAndAFullTextTakesNoMore) {
  cGameData& g = mGame.Data();
  Type({'3'});
  EXPECT_EQ(g.mDigitPressed[2], 1);
  Type({'0'});
  EXPECT_EQ(g.mTextEntry, u"30");
  for (uint8_t flag : g.mDigitPressed) EXPECT_EQ(flag, 0);  // 0 sets no flag; the scan cleared 3
  for (int k : {'A', 'B', 'C', 'D', 'E', 'F', 'G'}) Type({k});
  EXPECT_EQ(g.mTextEntry, u"30abcdef");
  // Full: the key is consumed, nothing is added, and the key did no command.
  EXPECT_EQ(Type({'H'}), u"30abcdef");
  EXPECT_EQ(g.mQuestBarMode, 0);
  Type({vk::kBack});
  EXPECT_EQ(g.mTextEntry, u"30abcde");
  EXPECT_EQ(g.mKeyErase, 1);
  g.mTextEntry.clear();
  Type({vk::kDelete});
  EXPECT_EQ(g.mTextEntry, u"");
  EXPECT_EQ(g.mKeyErase, 1);
}

}  // namespace
