// What a person's script reads and sets of the person: costumes, items, speech
// lines and queued actions, properties, knowledge, abilities, the detector
// places and fast time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/cursor.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "menu_env.h"
#include "person_fixture.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using person_test::MakeItems;
using person_test::Person;

// Gives the tests a fresh hero and a second person, "anna", on a fixed date. Much of what they
// check lives in global objects (registry, prototype table, story flags, game data, clock), so it
// is reset both before and after a test.
class ScriptValuesTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    // These globals may still hold values from an earlier test. They are cleared before the new
    // hero is put in, since many calls on a person reach the hero through them.
    game.mHero = nullptr;
    game.mTalkPartner = game.mExamPartner = nullptr;
    game.mSpeechKey.clear();
    game.mDialogText.clear();
    game.mDialogOpen = game.mInventoryOpen = game.mBoxOpen = 0;
    game.mGivenItem = 0;
    game.mTreasures.clear();
    game.mVipPlaces.clear();
    game.mDoctorworkSubject = -1;
    GetGameClock().SetYear(2007);
    // The last two arguments are hour and minute: tests start at 8:00 unless they set another
    // time.
    GetGameClock().SetDate(9, 3, 1, 8, 0);
    mHero = &Person(130, "hero");
    game.mHero = mHero;
    mAnna = &Person(3, "anna");
  }
  void TearDown() override {
    // The pointers in the game data are dropped before the registry is emptied, so that none of
    // them outlives its person.
    GetGameData().mHero = nullptr;
    GetGameData().mTalkPartner = GetGameData().mExamPartner = nullptr;
    GetGameData().mTreasures.clear();
    GetGameData().mVipPlaces.clear();
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetStory().ClearFlags();
  }
  // Not owned by the fixture: both point at persons that Person() hands out by reference, and
  // nothing here deletes them directly.
  Character* mHero = nullptr;
  Character* mAnna = nullptr;
};

// ---- costumes ----------------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, AllFiveCostumesAreFoundAndASixthIsRefused) {
  // A new person already owns "normal", which is why three additions give a count of 4 and the
  // fifth costume is only the fourth one added.
  EXPECT_TRUE(mAnna->HasCostum("normal"));
  EXPECT_FALSE(mAnna->HasCostum("bikini"));
  for (const char* c : {"bikini", "coat", "hat"}) mAnna->AddCostum(c);
  EXPECT_EQ(mAnna->mCostumeCount, 4);
  for (const char* c : {"normal", "bikini", "coat", "hat"}) EXPECT_TRUE(mAnna->HasCostum(c)) << c;
  mAnna->AddCostum("scarf");  // the fifth is kept and found
  EXPECT_EQ(mAnna->mCostumeCount, 5);
  EXPECT_TRUE(mAnna->HasCostum("scarf"));
  mAnna->AddCostum("gloves");  // no sixth slot
  EXPECT_FALSE(mAnna->HasCostum("gloves"));
  EXPECT_TRUE(mAnna->HasCostum("scarf"));
  EXPECT_EQ(mLog.Count("no room for the costume gloves"), 1);

  // A made-up clip name, so that finding it empty afterwards proves that SetCostum cleared it.
  mAnna->mPreviousClipName = "annawaitstand";
  mAnna->SetCostum("bikini");
  EXPECT_EQ(mAnna->GetCostum(), "bikini");
  EXPECT_TRUE(mAnna->mPreviousClipName.empty());  // the clip is chosen again
}

// Both persons wear the mantle, so a call that ignored whom it was made on would show up in one of
// the two costumes.
TEST_F(ScriptValuesTest, TheHeroTakesOffTheMantleOnlyWhenCalledOnHimself) {
  GetStory().SetFlag("hero_in_mantia");
  mHero->SetCostum("mantia");
  mAnna->SetCostum("mantia");
  mAnna->TakeOffMantia();  // on someone else: nothing
  EXPECT_EQ(mHero->GetCostum(), "mantia");
  EXPECT_EQ(mAnna->GetCostum(), "mantia");
  mHero->TakeOffMantia();
  EXPECT_EQ(mHero->GetCostum(), "normal");
  EXPECT_FALSE(GetStory().FlagPresent("hero_in_mantia"));
  mHero->SetCostum("bikini");
  mHero->TakeOffMantia();  // not in the mantle: nothing
  EXPECT_EQ(mHero->GetCostum(), "bikini");
}

TEST_F(ScriptValuesTest, TheCostumeRefreshKeepsTheMantleFlagWithTheOwnedCostumeTheHeroWears) {
  struct Case {
    const char* wearing;
    bool owned;
    bool flagBefore;
    bool flagAfter;  // "hero_in_mantia" after the refresh
  } cases[] = {
      {"mantia", true, false, true},   {"normal", true, true, false}, {"bikini", true, true, false},
      {"coat", true, true, false},     // owned but not re-applied: only the flag goes
      {"mantia", false, false, false},  // not owned: nothing changes
      {"bikini", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wearing) + (c.owned ? " owned" : " not owned"));
    GetStory().ClearFlags();
    // The persons are shared by the cases, so cutting the count back to 1 takes away what an
    // earlier case added. "normal" stays owned, which is why it is not added again below.
    mHero->mCostumeCount = 1;  // "normal" only
    if (c.owned && std::string(c.wearing) != "normal") mHero->AddCostum(c.wearing);
    if (c.flagBefore) GetStory().SetFlag("hero_in_mantia");
    // The field is set directly because SetCostum would clear the clip name, and the clip name is
    // what tells below whether the refresh put the costume on again.
    mHero->mCostume = c.wearing;
    mHero->mPreviousClipName = "herowaitstand";
    // Called on another person, it works on the hero all the same.
    mAnna->UpdateCostume();
    EXPECT_EQ(GetStory().FlagPresent("hero_in_mantia"), c.flagAfter);
    EXPECT_EQ(mHero->GetCostum(), c.wearing);
    // Three owned costumes are put on again by the refresh. "coat" is owned too but keeps its clip
    // name, and a costume that is not owned leaves everything as it was.
    const bool worn = c.owned && (std::string(c.wearing) == "mantia" || std::string(c.wearing) == "normal" ||
                                  std::string(c.wearing) == "bikini");
    EXPECT_EQ(mHero->mPreviousClipName.empty(), worn) << "a worn costume chooses the clip again";
    // The flag belongs to the hero even though the call was made on anna; no flag is built from
    // her name.
    EXPECT_FALSE(GetStory().FlagPresent("anna_in_mantia"));
  }
}

// ---- items ------------------------------------------------------------------------------------------

struct HardCase {
  int items;
  // Item 4 raises the limit: without it 10 items are fine and 11 too many, with it 20 are fine and
  // 21 too many.
  bool withItem4;
  bool hard;
};

TEST_F(ScriptValuesTest, APersonCarriesTooMuchFromElevenItemsOrTwentyOneWithABag) {
  MakeItems(10);
  const HardCase cases[] = {{10, false, false}, {11, false, true}, {20, true, false}, {21, true, true}};
  for (const HardCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.items << (c.withItem4 ? " with item 4" : ""));
    // One person serves all cases, so the inventory is emptied first; the 21 items of one case
    // would otherwise spoil the next.
    Character& p = *mAnna;
    while (p.GetInventory().GetCount() > 0) p.GetInventory().RemoveAt(0);
    EXPECT_TRUE(p.NoItems());
    // Item 4 is given before the filling loop and so counts towards `items`: the case of 20 is
    // item 4 and nineteen of item 2.
    if (c.withItem4) p.GiveItem(4);
    while (p.GetInventory().GetCount() < c.items) p.GiveItem(2);
    EXPECT_EQ(p.Hard(), c.hard);
  }
}

TEST_F(ScriptValuesTest, ItemQueriesCountTheRightInventory) {
  MakeItems(10);
  mHero->GiveItem(5);
  mHero->GiveItem(5);
  mAnna->GiveItem(7);
  EXPECT_EQ(mHero->CountItem(5), 2);
  // ItemPresent gives the number held, not just 0 or 1.
  EXPECT_EQ(mHero->ItemPresent(5), 2);
  // Asked through anna but answered from the hero's inventory: he holds 5, while the 7 is hers and
  // does not count.
  EXPECT_TRUE(mAnna->ProtagonHasItem(5));
  EXPECT_FALSE(mAnna->ProtagonHasItem(7));
  // Id 0 stands for no item: it can't be given, is not found and counts as 0.
  EXPECT_FALSE(mAnna->HasItem(0));
  EXPECT_FALSE(mAnna->GiveItem(0));
  EXPECT_EQ(mAnna->CountItem(0), 0);
  // Takes one piece from the hero, not from the caller, and leaves the second of his two.
  mAnna->DeleteItemByHero(5);
  EXPECT_EQ(mHero->CountItem(5), 1);
  mAnna->DeleteItem(7);
  EXPECT_TRUE(mAnna->NoItems());
  mAnna->QuickInSlot(9);  // someone other than the hero is given what it selects
  EXPECT_TRUE(mAnna->HasItem(9));
  EXPECT_EQ(mAnna->UseItem(), 0);
}

// The same call is made three times while its conditions are filled in one by one: no offered
// item, an item without a partner, then both. The return value is the id handed over, or 0 when
// nothing moved.
TEST_F(ScriptValuesTest, GivingAnObjectNeedsAnOfferedItemAndSomeoneToTake) {
  MakeItems(10);
  mHero->GiveItem(6);
  EXPECT_EQ(mAnna->GiveObjectNpc(), 0);  // nothing offered
  GetGameData().mGivenItem = 6;
  EXPECT_EQ(mAnna->GiveObjectNpc(), 0);  // nobody to give it to
  EXPECT_EQ(mLog.Count("GiveObjectNpc(6) without a dialog person"), 1);
  // A refused gift must leave the item where it was, so the hero still has it.
  EXPECT_TRUE(mHero->HasItem(6));
  // An exam partner is enough here; mTalkPartner stays null from SetUp.
  GetGameData().mExamPartner = mAnna;
  EXPECT_EQ(mAnna->GiveObjectNpc(), 6);
  EXPECT_FALSE(mHero->HasItem(6));
  EXPECT_TRUE(mAnna->HasItem(6));
}

TEST_F(ScriptValuesTest, AnItemChangesThePropertiesByItsEffectValues) {
  // Must come first: the result of GetItem(2) is dereferenced without a check.
  MakeItems(3);
  ItemPrototype& item = *GetPrototypeTable().GetItem(2);
  item.mValues[3] = 10;  // e1
  item.mValues[4] = 30;  // e2
  item.mValues[5] = 5;   // e3
  mAnna->SetProperty(2, 50.0f);
  mAnna->SetProperty(1, 20.0f);
  mAnna->SetProperty(6, 98.0f);
  // The first two values are subtracted and the third is added: property 2 goes 50 - 10 = 40,
  // property 1 goes 20 - 30 = -10 and is kept at 0, property 6 goes 98 + 5 = 103 and is cut to
  // 100.
  mAnna->UseThisItem(2);
  EXPECT_FLOAT_EQ(mAnna->GetProperty(2), 40.0f);
  EXPECT_FLOAT_EQ(mAnna->GetProperty(1), 0.0f);    // below 0 becomes 0
  EXPECT_FLOAT_EQ(mAnna->GetProperty(6), 100.0f);  // the limit
  Character::ItemFixedInInventory(2, 1);
  // The second argument works as a switch: 1 sets the item's flag, 2 clears it again.
  Character::ItemInternetShop(2, 1);
  EXPECT_EQ(item.GetFixedValue(), 1);
  EXPECT_TRUE(item.mFlag);
  Character::ItemInternetShop(2, 2);
  EXPECT_FALSE(item.mFlag);
}

// ---- speech -----------------------------------------------------------------------------------------

TEST_F(ScriptValuesTest, SpeakSetsTheLineAtOnceAndShowsItWhenTheQueueReachesIt) {
  // Two stages: the call itself stores the speech key and queues an action, and the dialog opens
  // only when RunNextAction takes that action from the queue.
  mAnna->Speak("anna/hello");
  EXPECT_EQ(GetGameData().mSpeechKey, "anna/hello");
  EXPECT_EQ(GetGameData().mDialogOpen, 0);
  EXPECT_EQ(mAnna->GetAction(), kActionSpeak);
  EXPECT_EQ(mAnna->GetActions().Get(0).mName, "anna/hello");
  // Opened on purpose, so that the check for 0 below shows that starting the line closes the
  // inventory.
  GetGameData().mInventoryOpen = 1;
  EXPECT_TRUE(mAnna->RunNextAction());
  EXPECT_EQ(GetGameData().mDialogOpen, 1);
  EXPECT_EQ(GetGameData().mDialogText, u"anna/hello");
  EXPECT_EQ(GetGameData().mSpeechStart, 1);
  EXPECT_EQ(GetGameData().mInventoryOpen, 0);
}

struct QuickSpeechCase {
  const char* text;
  // Whether anna is the talk partner. A text without a star works without one.
  bool partner;
  const char* key;  // nullptr: nothing happens
};

TEST_F(ScriptValuesTest, AQuickLineWithAStarSpeaksWithTheDialogPersonsVoice) {
  const QuickSpeechCase cases[] = {
      {"boris/lesson", false, "boris/lesson"}, {"*/hello", true, "anna/hello"}, {"*", true, "anna/"},
      {"*/", true, "anna/"}, {"*/hello", false, nullptr},
  };
  for (const QuickSpeechCase& c : cases) {
    SCOPED_TRACE(c.text);
    cGameData& game = GetGameData();
    game.mTalkPartner = c.partner ? mAnna : nullptr;
    // A marker value: if it is still there after the call, the line was refused before anything
    // was changed.
    game.mSpeechKey = "before";
    game.mDialogOpen = 0;
    mHero->QuickSpeech(c.text);
    if (c.key) {
      EXPECT_EQ(game.mSpeechKey, c.key);
      EXPECT_EQ(game.mDialogOpen, 1);
      EXPECT_EQ(game.mDialogText, txt::Utf8ToUtf16(c.key));
    } else {
      EXPECT_EQ(game.mSpeechKey, "before");
      EXPECT_EQ(game.mDialogOpen, 0);
    }
  }
  // Counted over all five cases, so the four lines that could be spoken must not log this warning.
  EXPECT_EQ(mLog.Count("QuickSpeech(\"*/hello\") without a dialog person"), 1);
}

TEST_F(ScriptValuesTest, FlagsAndMusicAreQueuedInOrder) {
  // Flag "a" is set and removed again, so the order matters: swapped entries would leave it set
  // once the queue runs.
  mAnna->SetStoryFlag("a");
  mAnna->RemoveStoryFlag("a");
  mAnna->SetStoryFlag("b");
  mAnna->StartMusic("campus");
  mAnna->SetStateType(1);
  mAnna->SetActivePerson(1);
  mAnna->ExtraPlaces();
  const std::vector<int> types = {kActionSetFlag, kActionRemoveFlag, kActionSetFlag, kActionMusic,
                                  kActionStateType, kActionActivate, kActionExtraPlaces};
  // An ASSERT, because the loop reads the queue by index and must not run past its end.
  ASSERT_EQ(mAnna->GetActions().GetCount(), static_cast<int>(types.size()));
  for (size_t i = 0; i < types.size(); ++i) {
    EXPECT_EQ(mAnna->GetActions().Get(static_cast<int>(i)).mType, types[i]) << i;
    EXPECT_EQ(mAnna->GetActions().Get(static_cast<int>(i)).mMoveMode, kMoveAtOnce) << i;
  }
  EXPECT_FALSE(GetStory().FlagPresent("a"));  // nothing happens before the queue runs
  // The argument lands in a different field by action type: the music name in mName, the state
  // type in mArg, the activation in mValue.
  EXPECT_EQ(mAnna->GetActions().Get(3).mName, "campus");
  EXPECT_EQ(mAnna->GetActions().Get(4).mArg, 1);
  EXPECT_EQ(mAnna->GetActions().Get(5).mValue, 1);
}

TEST_F(ScriptValuesTest, ActiveFlagAndStateType) {
  // Starts at 1 so that a reset is visible: switching the person off with 2 keeps the state type,
  // switching on with 1 puts it back to 0.
  mAnna->mStateType = 1;
  mAnna->QuickActivePerson(2);
  EXPECT_FALSE(mAnna->ActivePerson());
  EXPECT_EQ(mAnna->GetStateType(), 1);
  mAnna->QuickActivePerson(1);
  EXPECT_TRUE(mAnna->ActivePerson());
  EXPECT_EQ(mAnna->GetStateType(), 0);
  // Active() is not the same question as ActivePerson(): anna was just switched on and still
  // answers false, while the hero answers true.
  EXPECT_TRUE(mHero->Active());
  EXPECT_FALSE(mAnna->Active());

  // Locking the interface drops what a standing person had queued.
  mAnna->SetStoryFlag("x");
  mAnna->LockInterface(1);
  // One entry where two calls were made: the queued flag is gone and only the lock is left.
  ASSERT_EQ(mAnna->GetActions().GetCount(), 1);
  EXPECT_EQ(mAnna->GetAction(), kActionLockInterface);
  EXPECT_EQ(mAnna->GetActions().Get(0).mArg, 1);
}

// ---- properties, knowledge, abilities and values --------------------------------------------------------

struct PropertyCase {
  int index;
  float value;
  // A story flag set before the call; an empty string means none.
  const char* flag;
  bool onHero;
  // What GetProperty must return afterwards, which differs from `value` when a limit applies.
  float stored;
};

// Besides the range 0 to 100 shown for property 2, some flags put a floor of 1 under property 3:
// "STOP_DOCTOR" lifts anna's 0.5 to 1, "jump to prison" does so for the hero but not for her.
// Property 4 keeps its 0.5 under the same flag.
TEST_F(ScriptValuesTest, PropertiesAreKeptBetweenZeroAndTheirLimit) {
  const PropertyCase cases[] = {
      {2, -4.0f, "", false, 0.0f},        {2, 42.5f, "", false, 42.5f},
      {2, 250.0f, "", false, 100.0f},     {3, 0.5f, "STOP_DOCTOR", false, 1.0f},
      {3, 0.5f, "jump to prison", true, 1.0f}, {3, 0.5f, "jump to prison", false, 0.5f},
      {4, 0.5f, "STOP_DOCTOR", false, 0.5f},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " " << c.value << " " << c.flag);
    // Without this, "STOP_DOCTOR" from one case would still hold in the next and lift the value
    // that "jump to prison" must leave alone on anna.
    GetStory().ClearFlags();
    if (*c.flag) GetStory().SetFlag(c.flag);
    Character& p = c.onHero ? *mHero : *mAnna;
    p.SetProperty(c.index, c.value);
    EXPECT_FLOAT_EQ(p.GetProperty(c.index), c.stored);
  }
}

// A bad index must neither write nor stop the script: setters do nothing, and the numeric getters
// tested return 0. The valid neighbours, such as speed parameter 9, are tried as well to pin down
// the edge of the range.
TEST_F(ScriptValuesTest, IndexesFromScriptsOutsideTheirRangeAreRefusedWithAWarning) {
  mAnna->SetProperty(10, 5.0f);
  EXPECT_FLOAT_EQ(mAnna->GetProperty(10), 0.0f);
  mAnna->SetProperty(-1, 5.0f);
  mAnna->SetSpeedParameter(10, 3);
  EXPECT_EQ(mAnna->GetSpeedParameter(10), 0);
  mAnna->SetSpeedParameter(9, 3);
  EXPECT_EQ(mAnna->GetSpeedParameter(9), 3);
  mAnna->SetTimerSpeed(12, 1.0f);
  mAnna->SetAbilities(29, false);
  // Abilities start out true, so one false entry here would mean that index 29 had written
  // somewhere.
  for (bool a : mAnna->mAbilities) EXPECT_TRUE(a);
  mAnna->SetAbilities(4, false);
  // CanSMS reads ability 4, which makes it a check that a valid index does take effect.
  EXPECT_FALSE(mAnna->CanSMS());
  EXPECT_DOUBLE_EQ(mAnna->GetTimerSeconds(30), 0.0);
  mAnna->ClearTimer(-2);
  EXPECT_EQ(mAnna->GetPrototypeText(4), "");
  // Each count must be exactly 1. The setter and the getter word their warnings differently, so
  // the bad write and the bad read of index 10 are counted apart.
  EXPECT_EQ(mLog.Count("SetProperty index 10 is out of range 0..9"), 1);
  EXPECT_EQ(mLog.Count("SetProperty index -1 is out of range 0..9"), 1);
  EXPECT_EQ(mLog.Count("GetProperty index 10 is out of range"), 1);
  EXPECT_EQ(mLog.Count("SetSpeedParameter index 10"), 1);
  EXPECT_EQ(mLog.Count("GetSpeedParameter index 10"), 1);
  EXPECT_EQ(mLog.Count("SetTimerSpeed index 12"), 1);
  EXPECT_EQ(mLog.Count("SetAbilities index 29 is out of range 0..28"), 1);
  EXPECT_EQ(mLog.Count("timer 30 is out of range"), 1);
  EXPECT_EQ(mLog.Count("timer -2 is out of range"), 1);
}

// Knowledge drops by the given amount only where the hero has a plan for that science and the
// value is above 30.
TEST_F(ScriptValuesTest, KnowledgeOfPlannedSciencesFadesAboveThirty) {
  PlanRecord plan;
  for (int science : {1, 2, 3, 4}) {
    plan.mScience = science;
    // push_back stores a copy, so the one local record can be changed and pushed again.
    mHero->mPlans.push_back(plan);
  }
  mHero->mKnowledge[1] = 35;
  mHero->mKnowledge[2] = 30;
  // Goes from 32 to 22: 30 decides whether a value fades at all, it is not a floor that the result
  // stops at.
  mHero->mKnowledge[3] = 32;
  mHero->mKnowledge[4] = 33;
  mHero->mKnowledge[5] = 90;  // no plan of that science
  mAnna->ChangeKnowledge(10);  // acts on the hero
  EXPECT_EQ(mHero->mKnowledge[1], 25);
  EXPECT_EQ(mHero->mKnowledge[2], 30);
  EXPECT_EQ(mHero->mKnowledge[3], 22);
  EXPECT_EQ(mHero->mKnowledge[5], 90);
  // The first call took this to 23, which would no longer fade, so it is raised again. 33 - 40
  // would be -7; the stored result is 5.
  mHero->mKnowledge[4] = 33;
  mAnna->ChangeKnowledge(40);
  EXPECT_EQ(mHero->mKnowledge[4], 5);
}

TEST_F(ScriptValuesTest, ABookTeachesItsLectionAndABadLectionIsRefused) {
  MakeItems(3);
  // mLastValue picks the lection that the book teaches: 12 lies within 0..49, 60 does not.
  GetPrototypeTable().GetItem(1)->mLastValue = 12;
  GetPrototypeTable().GetItem(2)->mLastValue = 60;
  // Item 0 is no book. The log count below stays at 1, so this call taught nothing for lection 12.
  mAnna->AddKnowledgeFromBook(0);
  mAnna->AddKnowledgeFromBook(1);
  // The hero learns although the call is made on anna, whose own knowledge stays 0.
  EXPECT_EQ(mHero->mKnowledge[12], 100);
  EXPECT_EQ(mAnna->mKnowledge[12], 0);
  EXPECT_EQ(mLog.Count("add knowledge 100 for lection 12"), 1);
  mAnna->AddKnowledgeFromBook(2);
  EXPECT_EQ(mLog.Count("AddKnowledgeFromBook index 60 is out of range 0..49"), 1);
}

TEST_F(ScriptValuesTest, ValuesOfThePersonTheMouseAndTheClock) {
  // Coordinates are cut down to whole cells, not rounded: 7.99 lies in cell 7. MouseX, by
  // contrast, keeps the fraction that MouseXI drops.
  mAnna->SetPosition(7.99f, 3.2f);
  EXPECT_EQ(mAnna->HeroX(), 7);
  EXPECT_EQ(mAnna->HeroY(), 3);
  GetCursor().SetCell(12.9f, 4.5f);
  EXPECT_FLOAT_EQ(mAnna->MouseX(), 12.9f);
  EXPECT_EQ(mAnna->MouseXI(), 12);
  EXPECT_EQ(mAnna->MouseYI(), 4);
  EXPECT_EQ(mAnna->MouseZ(), 0);
  EXPECT_DOUBLE_EQ(mAnna->GetTime(), GetGameClock().GetMinuteStamp());
  // GetCountDown reads this field directly, and ClearTaskActive puts it to 0.
  mAnna->mTaskActive = 45;
  EXPECT_EQ(mAnna->GetCountDown(), 45);
  mAnna->ClearTaskActive();
  EXPECT_EQ(mAnna->GetCountDown(), 0);
  // Timers run on real time.
  mAnna->ClearTimer(5);
  EXPECT_DOUBLE_EQ(mAnna->GetTimerSeconds(5), 0.0);
  // Moves the test's time source by hand, so the timer can be compared exactly, with no real
  // waiting.
  mTime.Advance(1.5);
  EXPECT_DOUBLE_EQ(mAnna->GetTimerSeconds(5), 1.5);
  // Fast time is recorded as a flag, a length and a start; the start is the clock's present minute
  // stamp.
  mAnna->SpeedTime(90);
  EXPECT_TRUE(GetStory().FlagPresent("SPEED TIME"));
  EXPECT_DOUBLE_EQ(GetGameData().mSpeedTimeLength, 90.0);
  EXPECT_DOUBLE_EQ(GetGameData().mSpeedTimeStart, GetGameClock().GetMinuteStamp());
}

TEST_F(ScriptValuesTest, ARoomWithoutDayAndNightIsAnInternRoom) {
  cGameClock& clock = GetGameClock();
  clock.SetDayAmbient(255, 200, 200, 200);
  clock.SetNightAmbient(10, 200, 200, 200);  // alpha does not count
  // Equal day and night colours are what marks an indoor room: 200, 200, 200 match here even
  // though the alphas are 255 and 10.
  EXPECT_TRUE(mAnna->InternRoom());
  clock.SetNightAmbient(255, 90, 100, 160);
  EXPECT_FALSE(mAnna->InternRoom());
  // SetUp resets the date but not these colours, so both go back to white for later tests. The
  // detector test sets only the night colour and needs a different day colour.
  clock.SetDayAmbient(255, 255, 255, 255);
  clock.SetNightAmbient(255, 255, 255, 255);
}

// ---- exercises ------------------------------------------------------------------------------------

// A flag plan of the hero's table: no time of its own, `minutes` long from
// the moment its flag activates it.
PlanRecord ExercisePlan(const std::string& action, const std::string& flag, int minutes) {
  PlanRecord p;
  p.mPriority = 9;
  p.mDays.fill(1);
  p.mAction = action;
  // The story flag that activates the plan, as the exercises do for theirs.
  p.mCondition = flag;
  p.mOnce = "*";
  p.mLocation = "this";
  p.mDuration = minutes;
  return p;
}

// An exercise does several things in one call: it completes the running plan, takes off the mantle
// if it is worn, sets its flag and makes its own plan the current one. The late hour puts the end
// of that plan past midnight.
TEST_F(ScriptValuesTest, ExercisesCompleteThePlanLeaveTheMantleAndStartTheirOwnPlan) {
  struct Case {
    const char* what;
    bool weights;  // DoWeight, else DoHulaHoop
    const char* costume;
    std::string wornAfter;
    bool mantleFlagAfter;
    // For the hula hoop this is the same flag as planFlag. Weights use two: one for the day and
    // one that belongs to the plan.
    const char* dayFlag;   // set by the exercise
    const char* planFlag;  // the flag whose plan runs afterwards
    std::string action;
    int stateAfter;
  } cases[] = {
      {"weights in the mantle", true, "mantia", "normal", false, "hero_weight_day", "hero_weight_time",
       "weights", 2},
      {"weights in a bikini", true, "bikini", "bikini", true, "hero_weight_day", "hero_weight_time",
       "weights", 2},
      {"hula hoop", false, "mantia", "normal", false, "hero_hulahoop_time", "hero_hulahoop_time",
       "hulahoop", 0},
  };
  // The GUI texts are a global table, so entries 60 and 132 are kept as copies and put back at the
  // end of the test.
  const std::u16string saved60 = GuiText(60), saved132 = GuiText(132);
  std::u16string(u"Lift weights").copy(gGuiText[60], 12);
  // copy() writes no terminator, so it is set by hand right after the 12 characters.
  gGuiText[60][12] = 0;
  std::u16string(u"Hula hoop").copy(gGuiText[132], 9);
  gGuiText[132][9] = 0;
  for (const Case& c : cases) {
    GetStory().ClearFlags();
    GetStory().SetFlag("hero_in_mantia");
    GetGameClock().SetDate(9, 3, 1, 23, 40);
    // The order matters: the checks below find weights at index 0, hula hoop at 1 and the reading
    // plan at 2. The fresh list also drops the done marks and times of the previous case.
    mHero->mPlans = {ExercisePlan("weights", "hero_weight_time", 30), ExercisePlan("hulahoop", "hero_hulahoop_time", 45)};
    // A once plan of the moment with its flag set: the exercise completes it.
    PlanRecord reading = ExercisePlan("read", "hero_read_time", 60);
    // The window from 23 to 24 takes in 23:40, so the reading plan is due when the exercise
    // starts.
    reading.mStartHour = 23;
    reading.mEndHour = 24;
    mHero->mPlans.push_back(reading);
    GetStory().SetFlag("hero_read_time");
    // This is a copy of the entry in mPlans, so completing the plan has to reach the table as
    // well; mPlans[2].mDone checks that.
    mHero->mCurrentPlan = reading;
    mHero->SetCostum(c.costume);
    // Starts at 2 so that the two exercises can be told apart: weights leave it there, the hula
    // hoop sets it to 0.
    mHero->mStateType = 2;
    if (c.weights)
      mHero->DoWeight();
    else
      mHero->DoHulaHoop();
    EXPECT_EQ(mHero->GetCostum(), c.wornAfter) << c.what;
    EXPECT_EQ(GetStory().FlagPresent("hero_in_mantia"), c.mantleFlagAfter) << c.what;
    EXPECT_TRUE(GetStory().FlagPresent(c.dayFlag)) << c.what;
    EXPECT_TRUE(GetStory().FlagPresent(c.planFlag)) << c.what;
    EXPECT_FALSE(GetStory().FlagPresent("hero_read_time")) << c.what << ": the running plan was completed";
    EXPECT_EQ(mHero->mPlans[2].mDone, 1) << c.what;
    // The exercise plan runs from now, without wrapping at midnight.
    EXPECT_EQ(mHero->mCurrentPlan.mAction, c.action) << c.what;
    EXPECT_EQ(mHero->mCurrentPlan.mStartHour * 60 + mHero->mCurrentPlan.mStartMinute, 23 * 60 + 40) << c.what;
    const PlanRecord& planned = mHero->mPlans[c.action == "weights" ? 0 : 1];
    // The end may exceed a day's 1440 minutes: 23:40 is minute 1420, so weights end at 1450 and
    // the hula hoop at 1465, not at 10 or 25.
    EXPECT_EQ(planned.mEndHour * 60 + planned.mEndMinute, 23 * 60 + 40 + planned.mDuration) << c.what;
    EXPECT_EQ(GetGameData().mIdlePlanText, c.action == "weights" ? u"Lift weights" : u"Hula hoop") << c.what;
    EXPECT_EQ(mHero->mStateType, c.stateAfter) << c.what;
  }
  // The checks in the loop are EXPECTs, which go on after a failure, so the texts are put back
  // even when a case fails.
  saved60.copy(gGuiText[60], saved60.size());
  gGuiText[60][saved60.size()] = 0;
  saved132.copy(gGuiText[132], saved132.size());
  gGuiText[132][saved132.size()] = 0;
  // Weights set the day's flag, not the plan's: without its plan no "hero_weight_time".
  GetStory().ClearFlags();
  // With no plans in the table there is nothing for the exercise to start, which separates the
  // flag it sets itself from the one that comes with the plan.
  mHero->mPlans.clear();
  mHero->SetCostum("normal");
  mHero->DoWeight();
  EXPECT_TRUE(GetStory().FlagPresent("hero_weight_day"));
  EXPECT_FALSE(GetStory().FlagPresent("hero_weight_time"));
}

TEST_F(ScriptValuesTest, TheIdleProcessTurnsOneStepThenWaitsOnce) {
  // From 0 the turn goes to 15 or 1, from 15 to 14 or 0: never more than a step.
  for (int from : {0, 7, 15}) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
      // Fixed seeds make the choice of side repeatable from run to run.
      plat::SeedRandom(seed);
      mAnna->ClearPlan();
      mAnna->SetDirection(from);
      // Cleared again after setting the direction, so the two entries counted below can only come
      // from SetIdleProcess.
      mAnna->ClearPlan();
      mAnna->SetIdleProcess();
      const cActionList& queue = mAnna->GetActions();
      ASSERT_EQ(queue.GetCount(), 2) << from;
      EXPECT_EQ(queue.Get(0).mType, kActionTurn);
      const int to = queue.Get(0).mArg;
      // Adding 15 is a step back modulo 16 without going negative: from 0 it gives 15, where (0 -
      // 1) % 16 would be -1 in C++.
      EXPECT_TRUE(to == (from + 1) % 16 || to == (from + 15) % 16) << from << " -> " << to;
      EXPECT_EQ(queue.Get(1).mType, 0);
      EXPECT_EQ(queue.Get(1).mRepeat, 1);
    }
  }
}

// ---- detector places -----------------------------------------------------------------------------------

struct DetectorCase {
  float x;
  bool enabled;
  // Seconds between two beeps at this distance.
  double interval;
};

// The treasure lies at 10, 10 and the hero moves along y = 10, so x gives the distance: 12.9 is
// 2.9 cells away and inside, 13.0 is exactly 3 and already outside. The beeps come every 0.29 s
// and 0.30 s there, and every 0.8 s at 20 cells.
TEST_F(ScriptValuesTest, TheDetectorSwitchesItsPlaceWithinThreeCells) {
  // Enough prototypes to include item 215, the one that the treasure rows name and the hero
  // selects.
  MakeItems(240);
  cGameData& game = GetGameData();
  VipPlaceRecord place;
  place.mScene = 101;
  place.mName = "101_treasure";
  place.mLeft = 8;
  place.mTop = 8;
  place.mRight = 12;
  place.mBottom = 12;
  game.mVipPlaces.push_back(place);
  // The row shares scene and name with the place above, which is how the test expects the two to
  // be linked. "dug_up" is the flag that ends the row.
  TreasureRecord row{101, 10, 10, 215, "101_treasure", "dug_up", "map_found"};
  // A second row farther off: from all three test positions the first treasure is the nearer one,
  // and no place bears this row's name.
  TreasureRecord later{101, 40, 40, 215, "101_other", "-", "map_found"};
  game.mTreasures = {row, later};
  GetStory().SetFlag("map_found");
  mHero->QuickInSlot(215);
  // Outdoors: day and night light differ (indoors the detector is silent).
  GetGameClock().SetNightAmbient(255, 90, 100, 160);
  mHero->UpdatePlaceAvailability();
  mTime.Advance(1.0);
  const DetectorCase cases[] = {{12.9f, true, 0.29}, {13.0f, false, 0.30}, {30.0f, false, 0.8}};
  for (const DetectorCase& c : cases) {
    SCOPED_TRACE(c.x);
    mHero->SetPosition(c.x, 10.0f);
    // Starts from the opposite of the expected state, so the check passes only if the update
    // really wrote the value.
    game.mVipPlaces[0].mEnabled = c.enabled ? 0 : 1;
    // The timer is put to zero before the update, so the interval is measured from this point.
    mHero->mTimers[Character::kDetectorTimer].Restart();
    mHero->UpdatePlaceAvailability();
    EXPECT_EQ(game.mVipPlaces[0].mEnabled != 0, c.enabled);
    EXPECT_EQ(mHero->CanUseActiveItemOn(0), c.enabled);
    // The beep waits for its interval.
    mTime.Advance(c.interval - 0.005);
    mHero->UpdatePlaceAvailability();
    // 5 ms before the interval is over the timer must still be running; the next step goes 5 ms
    // beyond it, and a reading of 0 shows that the beep restarted it.
    EXPECT_GT(mHero->mTimers[Character::kDetectorTimer].TimeSinceStart(), 0.0);
    mTime.Advance(0.01);
    mHero->UpdatePlaceAvailability();
    EXPECT_DOUBLE_EQ(mHero->mTimers[Character::kDetectorTimer].TimeSinceStart(), 0.0);
  }
  // Once dug up the row answers no more; a bad vip index is refused.
  GetStory().SetFlag("dug_up");
  // Right on top of the treasure, so distance can't be the reason for the refusal; the flag is.
  mHero->SetPosition(10.0f, 10.0f);
  EXPECT_FALSE(mHero->CanUseActiveItemOn(0));
  EXPECT_FALSE(mHero->CanUseActiveItemOn(5));
  EXPECT_EQ(mLog.Count("CanUseActiveItemOn of vip place 5"), 1);

  // In a room without day and night the detector switches nothing.
  GetGameClock().SetNightAmbient(255, 255, 255, 255);
  // Removing the flag makes the row answer again, so that only the room can keep the detector
  // quiet in what follows.
  GetStory().RemoveFlag("dug_up");
  game.mVipPlaces[0].mEnabled = 0;
  mHero->mTimers[Character::kDetectorTimer].Restart();
  // Longer than the longest interval above, 0.8 s: a working detector would have restarted its
  // timer, so a reading of 2.0 shows that it did nothing.
  mTime.Advance(2.0);
  mHero->UpdatePlaceAvailability();
  EXPECT_EQ(game.mVipPlaces[0].mEnabled, 0);
  EXPECT_DOUBLE_EQ(mHero->mTimers[Character::kDetectorTimer].TimeSinceStart(), 2.0);
}

}  // namespace
