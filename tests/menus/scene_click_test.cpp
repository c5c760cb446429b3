// cMenuSet::HandleClick: a click on the scene becomes the hero's order by the
// cursor's action code, on a small level with a hero that has a script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "../character/person_fixture.h"
#include "../level/level_fixture.h"
#include "app/shell/cursor.h"
#include "app/shell/process.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "platform/clock.h"
#include "platform/text/text.h"
#include "fake_engine.h"
#include "script/script_fixture.h"

namespace {

// Game data, the character registry, the clip cache and the story flags outlive a single test, so
// both SetUp and TearDown put them back. A test starts without a hero or any other person and
// makes those it needs through Hero() and Person().
class SceneClickTest : public script_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GetFrameTimer().Reset();
    const char* runtime = std::getenv("VELMORA_RUNTIME_DIR");
    GetClipCache().SetBaseFolder((std::string(runtime ? runtime : ".") + "/data/models").c_str());
    GetCharacterRegistry().DeleteAll();
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mTalkPartner = nullptr;
    game.mDoubleClick = 0;
    game.mLeftClick = 0;
    game.mLeftDown = 0;
    game.mInterfaceLocked = 0;
    game.mDialogOpen = game.mTestOpen = game.mContextOpen = game.mInventoryOpen = 0;
    game.mExitClickPending = 0;
    game.mVipPlaces.clear();
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    level_test::BuildLevel(mMap, 16, 10);
    // The map and the game data have to name the same scene, 101. The desk record of the use test
    // carries that number too.
    mMap.mLevelNumber = 101;
    game.mCurrentScene = 101;
    // Both scripts are on disk before a test body runs, so they are there by the time Hero() or
    // Person() makes the character.
    mFolder.Write("data/script/person/007_hero.lua", "function on_end_path() end\nfunction DoIdle() end\n");
    mFolder.Write("data/script/person/anna.lua", "idles = 0\nfunction DoIdle() idles = idles + 1 end\n");
  }
  void TearDown() override {
    cGameData& game = GetGameData();
    // The game data holds plain pointers to persons, so these are cleared before DeleteAll()
    // destroys what they point to.
    game.mHero = nullptr;
    game.mTalkPartner = nullptr;
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    GetCharacterRegistry().DeleteAll();
    GetClipCache().ReleaseAll();
    GetStory().ClearFlags();
    HostTest::TearDown();
  }
  Character& Person(int uid, const char* model, float x, float y) {
    return person_test::PersonOnLevel(uid, model, mMap, x, y);
  }
  // Makes the hero in the middle of cell (2, 2) and enters him in the game data. A test that wants
  // a game without a hero just doesn't call it.
  Character& Hero() {
    Character& hero = Person(130, "hero", 2.5f, 2.5f);
    GetGameData().mHero = &hero;
    return hero;
  }
  // A click on cell (x, y) with the cursor's action code.
  static void Click(uint16_t code, float x = 10.5f, float y = 5.5f) {
    // Writes the cursor's cell, its action code, the walk target and the button flags directly, so
    // HandleClick() sees a finished click without any hover logic having run.
    GetCursor().SetCell(x, y);
    GetCursor().SetActionCode(code);
    GetGameData().mWalkTarget = {x, y};
    GetGameData().mLeftClick = 1;
    GetGameData().mLeftDown = 1;
  }

  plat::cFakeClock mClock{1000.0};
  // The scope keeps the address of mClock. Members are destroyed in reverse order, so it has to
  // stay declared after the clock to end before it.
  plat::cScopedClock mClockScope{&mClock};
  Scene::cMap mMap;
  cMenuSet mSet;
  fake::FakeEngine mEngine;
};

// Each row makes one click and checks four results together: the return value, the click flag, the
// inventory flag and whether the hero walks.
TEST_F(SceneClickTest, OnlyTheWalkCodesOfAnAllowedClickGiveAnOrder) {
  struct Case {
    const char* name;
    uint16_t code;
    uint8_t cGameData::*flag;  // set before the click; null: none
    const char* story;         // story flag set; null: none
    bool click, doubleClick;
    bool taken;
  } cases[] = {
      {"walk", 103, nullptr, nullptr, true, false, true},
      {"look", 121, nullptr, nullptr, true, false, true},
      {"key", 107, nullptr, nullptr, true, false, true},
      {"hand", 116, nullptr, nullptr, true, false, true},
      {"use", 117, nullptr, nullptr, true, false, true},
      {"exit", 120, nullptr, nullptr, true, false, true},
      {"double click only", 103, nullptr, nullptr, false, true, true},
      {"plain cursor", 32, nullptr, nullptr, true, false, false},
      {"edge scrolling", 111, nullptr, nullptr, true, false, false},
      {"code 115", 115, nullptr, nullptr, true, false, false},
      {"no click", 103, nullptr, nullptr, false, false, false},
      {"conversation open", 103, &cGameData::mDialogOpen, nullptr, true, false, false},
      {"quiz open", 103, &cGameData::mTestOpen, nullptr, true, false, false},
      {"interface locked", 103, &cGameData::mInterfaceLocked, nullptr, true, false, false},
      {"help mini-dialog", 103, nullptr, "monch", true, false, false},
  };
  Character& hero = Hero();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameData& game = GetGameData();
    // A row whose click was taken leaves the hero walking. Without the reset, the next refused row
    // would find him still on his way and fail its last check.
    hero.SetPlace(2.5f, 2.5f);
    hero.Stop();
    GetStory().ClearFlags();
    game.mDialogOpen = game.mTestOpen = game.mInterfaceLocked = 0;
    // The suitcase flag starts at 1 so that both outcomes can be seen: a taken order clears it and
    // a refused one leaves it.
    game.mInventoryOpen = 1;
    Click(c.code);
    // Click() has just set mLeftClick to 1, so the row's own values have to be written after it.
    // "double click only" ends up with left 0 and double 1.
    game.mLeftClick = c.click;
    game.mDoubleClick = c.doubleClick;
    if (c.flag) game.*c.flag = 1;
    if (c.story) GetStory().SetFlagWithoutEvent(c.story);
    EXPECT_EQ(mSet.HandleClick(), c.taken);
    EXPECT_EQ(game.mLeftClick, c.taken ? 0 : uint8_t(c.click)) << "a refused click is left for others";
    EXPECT_EQ(game.mInventoryOpen, c.taken ? 0 : 1) << "an order ends the interaction menus";
    EXPECT_EQ(hero.IsWalking(), c.taken);
  }
}

TEST_F(SceneClickTest, AUseClickWalksToTheObjectsPlaceTurnsToItAndThenUsesIt) {
  Character& hero = Hero();
  cGameData& game = GetGameData();
  VipPlaceRecord desk;
  desk.mEnabled = 1;
  desk.mScene = 101;
  desk.mName = "101_desk";
  desk.mKind = "z";
  desk.mDirection = 12;
  desk.mPointX = 8.5f, desk.mPointY = 4.5f;
  // The desk covers cells 8 to 10 across and 3 to 4 down. The click at (10.5, 3.5) falls in cell
  // (10, 3), inside that area but away from the desk's point (8.5, 4.5), so the saved target shows
  // which of the two was used.
  desk.mLeft = 8, desk.mTop = 3, desk.mRight = 10, desk.mBottom = 4;
  game.mVipPlaces = {desk};
  // A click anywhere on the desk's cells: the hero walks to its point.
  Click(117, 10.5f, 3.5f);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_TRUE(hero.IsWalking());
  EXPECT_FLOAT_EQ(hero.GetSavedX(), 8.5f);
  EXPECT_FLOAT_EQ(hero.GetSavedY(), 4.5f);
  const cActionList& queue = hero.GetActions();
  // The count is asserted because the lines below index the queue. The turn comes before the use,
  // and its argument 12 is the desk's mDirection.
  ASSERT_EQ(queue.GetCount(), 2);
  EXPECT_EQ(queue.Get(0).mType, kActionTurn);
  EXPECT_EQ(queue.Get(0).mArg, 12);
  EXPECT_EQ(queue.Get(1).mType, kActionUseFlags);
  game.mVipPlaces.clear();
}

TEST_F(SceneClickTest, AWalkClickEndsTheTalkAndPlaysTheWaitAnimationWhereThePlayerClicked) {
  Character& hero = Hero();
  Character& anna = Person(3, "anna", 6.5f, 6.5f);
  cGameData& game = GetGameData();
  game.mTalkPartner = &anna;
  GetStory().SetFlagWithoutEvent("anna_talk");
  GetStory().SetFlagWithoutEvent("hero_talk");
  game.mPartnerReached = 1;
  // An unusual pointer position, so that finding 321 and 234 in mScrollX and mScrollY can't be a
  // leftover default.
  mEngine.mMouse.SetPosition(321, 234);
  Click(103, 12.5f, 3.5f);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_FALSE(GetStory().FlagPresent("anna_talk"));
  // Only the partner's talk flag goes; the hero's own one survives the walk click.
  EXPECT_TRUE(GetStory().FlagPresent("hero_talk"));
  EXPECT_EQ(game.mTalkPartner, nullptr);
  EXPECT_EQ(game.mScrollX, 321);
  EXPECT_EQ(game.mScrollY, 234);
  EXPECT_EQ(GetCursor().GetWaitFrame(), 0);
  EXPECT_EQ(game.mPartnerReached, 0);
  EXPECT_TRUE(hero.IsWalking());
  EXPECT_FALSE(anna.IsWalking());
  EXPECT_FALSE(game.IsPaused());
}

TEST_F(SceneClickTest, WithoutAHeroAClickIsLeftForOthers) {
  cGameData& game = GetGameData();
  game.mInventoryOpen = 1;
  Click(103);
  EXPECT_FALSE(mSet.HandleClick());
  EXPECT_EQ(game.mLeftClick, 1);
  EXPECT_EQ(game.mInventoryOpen, 1);
}

// The click counts as taken, with a true result and mLeftClick cleared, yet the hero gets neither
// a path nor a queued action.
TEST_F(SceneClickTest, AWalkClickWithTheActionMenuOpenOnlyClosesIt) {
  Character& hero = Hero();
  cGameData& game = GetGameData();
  game.mContextOpen = 1;
  Click(103);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_EQ(game.mContextOpen, 0);
  EXPECT_FALSE(hero.IsWalking());
  EXPECT_EQ(hero.GetActions().GetCount(), 0);
  EXPECT_EQ(game.mLeftClick, 0);
}

TEST_F(SceneClickTest, TheMusicAnExitClickLoweredComesBackWithTheNextOtherClickOnly) {
  Hero();
  cGameData& game = GetGameData();
  game.mMusicVolume = 0.6f;
  Click(120);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_EQ(game.mExitClickPending, 1);
  Click(120);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_EQ(game.mExitClickPending, 1) << "a second exit click keeps it";
  // The lowered volume is set by hand, so the return to 0.6 can only come from the click that
  // follows.
  game.mMusicFadeVolume = game.mScriptMusicVolume = 0.1f;
  Click(103);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_FLOAT_EQ(game.mMusicFadeVolume, 0.6f);
  EXPECT_FLOAT_EQ(game.mScriptMusicVolume, 0.6f);
  EXPECT_FLOAT_EQ(game.mMusicVolume, 0.6f) << "the configured volume is never touched";
  EXPECT_EQ(game.mExitClickPending, 0);
  // Lowered a second time, but now mExitClickPending is 0. The look click therefore leaves 0.1
  // alone, which shows that the restore happens once for each pending exit.
  game.mMusicFadeVolume = game.mScriptMusicVolume = 0.1f;
  Click(121);
  EXPECT_TRUE(mSet.HandleClick());
  EXPECT_FLOAT_EQ(game.mMusicFadeVolume, 0.1f);
  EXPECT_FLOAT_EQ(game.mScriptMusicVolume, 0.1f);
}

TEST_F(SceneClickTest, ItemsTwentyTwoAndOneHundredTwelveAreDeselectedByAnyOrder) {
  Character& hero = Hero();
  for (int item : {112, 22, 7}) {
    SCOPED_TRACE(item);
    hero.GetInventory().RestoreItem(item);
    hero.GetInventory().SelectItem(item);
    // Without this check a selection that never took hold would read 0 afterwards and pass for a
    // deselected 112 or 22. Item 7 is the counter-example that stays selected.
    ASSERT_EQ(hero.GetInventory().GetSelected(), item);
    Click(121);
    EXPECT_TRUE(mSet.HandleClick());
    EXPECT_EQ(hero.GetInventory().GetSelected(), item == 7 ? 7 : 0);
  }
}

}  // namespace
