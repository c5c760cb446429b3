// A person's data: construction, the registry, the action queue, the item
// list with its mixing and hero flags, and the movement arithmetic.
#include "character/character.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "menu_env.h"
#include "scene/game_clock.h"

namespace {

// The registry, the prototype table, the game data and the story are reached through global
// getters and outlive a single test, so SetUp puts them into a known state before the test body
// runs.
class CharacterTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mHasItem65 = game.mHasLaptop = 0;
    game.mMixedItem = 0;
    // A value unlike the -1 that a mix writes, so a test can tell whether a mix touched the held
    // item.
    game.mHeldItem = 5;
    GetStory().ClearFlags();
  }
  void TearDown() override {
    // Tests point mHero at a Character on their own stack, which is gone by the time TearDown
    // runs, so the pointer must not stay behind.
    GetGameData().mHero = nullptr;
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
  }
  // Items 1..n without mix rules, then (partner, result) rules by number.
  static void MakeItems(int count, std::initializer_list<std::array<int, 3>> rules = {}) {
    // A rule {1, 2, 3} reads: item 1, with partner 2, becomes item 3. Rule items must lie within
    // 1..count, because the result of GetItem is used directly. The partner is not given the
    // reverse rule.
    cPrototypeTable& table = GetPrototypeTable();
    table.ResetItems();
    for (int n = 1; n <= count; ++n) table.AddItem(std::make_unique<ItemPrototype>());
    for (const auto& r : rules) {
      table.GetItem(r[0])->mMixPartner = r[1];
      table.GetItem(r[0])->mMixResult = r[2];
    }
  }
};

TEST_F(CharacterTest, AFreshPersonHasTheStartValues) {
  // The date is set before the person is made, because the constructor takes the start of the idle
  // plan from the clock.
  GetGameClock().SetDate(9, 3, 1, 14, 20);
  Character person(3, 7);
  EXPECT_EQ(person.mPrototypeId, 3);
  EXPECT_EQ(person.mUid, 7);
  EXPECT_EQ(person.GetOwnerId(), 7);
  EXPECT_EQ(person.GetInventory().GetMoney(), 10);
  EXPECT_EQ(person.mCostume, "normal");
  EXPECT_EQ(person.mCostumeCount, 1);
  EXPECT_EQ(person.mCostumes[0], "normal");
  EXPECT_EQ(person.mDisplayName, u"????");
  EXPECT_EQ(person.GetAction(), kActionNone);
  EXPECT_EQ(person.GetActions().GetCount(), 0);
  EXPECT_TRUE(person.mActivePerson);
  EXPECT_EQ(person.mFadeLevel, 16);
  EXPECT_EQ(person.mTint.value, 0xFFFFFFFFu);
  // The idle plan of the hour, and the last speech at work is now.
  EXPECT_EQ(person.mCurrentPlan.mAction, "idle");
  EXPECT_EQ(person.mCurrentPlan.mLocation, "this");
  EXPECT_EQ(person.mCurrentPlan.mPriority, 0);
  // Compared as minutes of the day: the plan runs from 860 (14:20) to 920 (15:20), one hour from
  // the moment of construction.
  EXPECT_EQ(person.mCurrentPlan.mStartHour * 60 + person.mCurrentPlan.mStartMinute, 14 * 60 + 20);
  EXPECT_EQ(person.mCurrentPlan.mEndHour * 60 + person.mCurrentPlan.mEndMinute, 15 * 60 + 20);
  EXPECT_EQ(person.mPlanRow.mAction, "idle");
  EXPECT_EQ(person.mLastSpeechWork, GetGameClock().GetMinuteStamp());
  for (bool a : person.mAbilities) EXPECT_TRUE(a);
  for (bool t : person.mTerrains) EXPECT_TRUE(t);
  for (float limit : person.mPropertyLimits) EXPECT_EQ(limit, Character::kPropertyLimit);
  // Every timer runs from the moment of construction.
  mTime.Advance(2.5);
  for (nUtil::cTimer& timer : person.mTimers) {
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_DOUBLE_EQ(timer.TimeSinceStart(), 2.5);
  }
  EXPECT_EQ(person.mSpeeches.size(), 176u);  // partner uid 175 has its memory too
  // A person stays small: the path search grids are shared, not per person.
  EXPECT_LT(sizeof(Character), 64u * 1024u);
}

TEST_F(CharacterTest, ScriptIndexesOutOfRangeAreRefusedWithAWarning) {
  Character person(1, 1);
  person.SetTerrain(3, false);
  EXPECT_FALSE(person.GetTerrain(3));
  // Timers have a larger range than terrains, so the index is tripled: 10 becomes 30, the first
  // one past the last timer, 29. Three bad values with three calls apiece give the nine warnings
  // counted below.
  for (int bad : {-1, 10, 1000}) {
    person.SetTerrain(bad, false);
    EXPECT_FALSE(person.GetTerrain(bad));
    EXPECT_EQ(person.GetTimer(bad * 3), nullptr);
  }
  EXPECT_NE(person.GetTimer(29), nullptr);
  EXPECT_EQ(mLog.Count("out of range"), 9);
}

TEST_F(CharacterTest, CostumesAreOwnedOnceAndAtMostFive) {
  Character person(1, 1);
  // "normal" already fills slot 0, and the second "mantia" takes no slot. The four new names fill
  // slots 1 to 4, which leaves none for "sixth".
  for (const char* c : {"mantia", "mantia", "bikini", "coat", "hat", "sixth"}) person.AddCostum(c);
  EXPECT_EQ(person.mCostumeCount, 5);
  EXPECT_EQ(person.mCostumes[1], "mantia");
  EXPECT_EQ(person.mCostumes[4], "hat");
  EXPECT_EQ(mLog.Count("no room for the costume sixth"), 1);
}

TEST_F(CharacterTest, TheRegistryKeepsTheFirstPersonOfAUidAndHandsTheSecondBack) {
  cCharacterRegistry& registry = GetCharacterRegistry();
  // The person is made with uid 0 to show that Add itself writes the uid and the owner id.
  auto first = std::make_unique<Character>(3, 0);
  // Add takes the unique_ptr by reference and empties it on success, so the raw pointer has to be
  // fetched beforehand.
  Character* firstRaw = first.get();
  ASSERT_TRUE(registry.Add(3, first));
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(firstRaw->mUid, 3);
  EXPECT_EQ(firstRaw->GetOwnerId(), 3);
  auto second = std::make_unique<Character>(3, 0);
  EXPECT_FALSE(registry.Add(3, second));
  EXPECT_NE(second, nullptr);  // still the caller's: freed here, no leak
  EXPECT_EQ(mLog.Count("Character 3 place is already used -&gt; memory leak!!!"), 1);
  EXPECT_EQ(registry.GetCharacter(3), firstRaw);

  // 175 is the highest uid accepted; the loop tries its neighbour 176, the unused 0 and a negative
  // number. A refused person still belongs to p and is freed at the end of its pass.
  auto last = std::make_unique<Character>(1, 0);
  EXPECT_TRUE(registry.Add(175, last));
  for (int bad : {0, 176, -4}) {
    auto p = std::make_unique<Character>(1, 0);
    EXPECT_FALSE(registry.Add(bad, p));
    EXPECT_EQ(registry.GetCharacter(bad), nullptr);
  }
  EXPECT_EQ(registry.GetHighestUid(), 175);
  registry.DeleteAll();
  EXPECT_EQ(registry.GetCharacter(3), nullptr);
  EXPECT_EQ(registry.GetHighestUid(), 0);
}

// ---- action queue -----------------------------------------------------------------

ActionRecord Action(int type, int repeat = 1) {
  ActionRecord r;
  r.mType = type;
  r.mRepeat = repeat;
  return r;
}

TEST_F(CharacterTest, AnActionWithRepeatsIsTakenThatManyTimes) {
  cActionList list;
  list.Push(Action(4, 3));
  list.Push(Action(0));
  // The first two takes only use up repeats. The third removes the entry, which leaves just the
  // action of type 0 in the count.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.PopFront().mType, 4) << i;
  }
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.PopFront().mType, 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(CharacterTest, TheLastActionIsTakenOnceAndStillAnswersAtTheFront) {
  cActionList list;
  ActionRecord flag = Action(kActionSetFlag);
  flag.mName = "a";
  list.Push(flag);
  EXPECT_EQ(list.PopFront().mName, "a");
  // Taken: nothing is left to take, but the type answers until a refill.
  const ActionRecord again = list.PopFront();
  // The count and the slot's content are separate: PopFront goes by the count and returns an empty
  // record, while Get(0) still reads the record left in the slot. Push overwrites that slot, and
  // Clear empties it.
  EXPECT_EQ(again.mType, kActionNone);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.Get(0).mType, kActionSetFlag);
  list.Push(Action(4));
  EXPECT_EQ(list.Get(0).mType, 4);
  list.Clear();
  EXPECT_EQ(list.Get(0).mType, kActionNone);
}

TEST_F(CharacterTest, TheQueueHoldsThirtyTwoActionsAndRefusesTheNextWithAWarning) {
  cActionList list;
  // The types are the push numbers 0 to 31, so the last loop also proves first in, first out, and
  // that the refused action 99 overwrote nothing.
  for (int i = 0; i < cActionList::kCapacity; ++i) ASSERT_TRUE(list.Push(Action(i)));
  EXPECT_FALSE(list.Push(Action(99)));
  EXPECT_EQ(list.GetCount(), 32);
  EXPECT_EQ(mLog.Count("Action queue full: action 99 dropped"), 1);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(list.PopFront().mType, i);
}

TEST_F(CharacterTest, RemovingMovesTheLaterActionsUpAndBadIndexesRemoveNothing) {
  cActionList list;
  for (int t : {1, 2, 3, 4}) list.Push(Action(t));
  // This takes out type 2 and leaves 1, 3, 4. Index 3 was valid before but now equals the count,
  // so the last call must change nothing.
  list.RemoveAt(1);
  list.RemoveAt(-1);
  list.RemoveAt(3);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Get(0).mType, 1);
  EXPECT_EQ(list.Get(1).mType, 3);
  EXPECT_EQ(list.Get(2).mType, 4);
  // The slot freed by the move is emptied; otherwise it would still show a second copy of type 4.
  EXPECT_EQ(list.Get(3).mType, kActionNone);
  EXPECT_EQ(list.Get(40).mType, 1);  // an index past the slots reads the front
}

TEST_F(CharacterTest, ResetKeepsTheNameOnly) {
  ActionRecord r = Action(85, 4);
  r.mName = "flag";
  r.mEventName = "event";
  r.mTargetX = 3;
  r.Reset();
  // The repeat count goes back to 1 and not 0, the same value a plain action has in these tests.
  EXPECT_EQ(r.mType, kActionNone);
  EXPECT_EQ(r.mRepeat, 1);
  EXPECT_EQ(r.mTargetX, 0.0f);
  EXPECT_EQ(r.mEventName, "");
  EXPECT_EQ(r.mName, "flag");
}

// ---- items ----------------------------------------------------------------------

TEST_F(CharacterTest, AnItemMixesWithItsPartnerIntoTheResult) {
  MakeItems(5, {{1, 2, 3}});
  Character person(1, 1);
  cInventory& items = person.GetInventory();
  // Item 4 has no rule and stays in front. Adding 1 finds its partner 2 in the list, takes that
  // out and appends 3, so {4, 2} becomes {4, 3}.
  items.AddItem(4);
  items.AddItem(2);
  items.SelectItem(2);
  items.AddItem(1);
  EXPECT_EQ(items.GetItems(), (std::vector<int>{4, 3}));
  // The selected item 2 no longer exists after the mix, so the selection falls back to 0, which
  // means nothing selected.
  EXPECT_EQ(items.GetSelected(), 0);  // the partner was selected
  EXPECT_EQ(GetGameData().mMixedItem, 3);
  EXPECT_EQ(GetGameData().mHeldItem, -1);
  EXPECT_TRUE(GetStory().FlagPresent("new item by mixed"));
}

TEST_F(CharacterTest, WithoutItsPartnerOrARuleAnItemIsKept) {
  // Item 1 has a rule but its partner 2 is not held. A partner of 0 means no rule, so item 4 stays
  // although a result is set. The numbers 0, -3 and 99 have no prototype and are stored as they
  // come.
  MakeItems(5, {{1, 2, 3}, {4, 0, 5}});
  Character person(1, 1);
  cInventory& items = person.GetInventory();
  for (int item : {1, 4, 0, -3, 99}) items.AddItem(item);
  EXPECT_EQ(items.GetItems(), (std::vector<int>{1, 4, 0, -3, 99}));
  EXPECT_EQ(GetGameData().mMixedItem, 0);
  EXPECT_EQ(GetGameData().mHeldItem, 5);
  EXPECT_FALSE(GetStory().FlagPresent("new item by mixed"));
}

TEST_F(CharacterTest, RestoredItemsNeverMix) {
  MakeItems(5, {{1, 2, 3}});
  Character person(1, 1);
  // The same pair and rule turn into item 3 when added with AddItem; restoring must give back the
  // list exactly as it was, in the same order.
  person.GetInventory().RestoreItem(2);
  person.GetInventory().RestoreItem(1);
  EXPECT_EQ(person.GetInventory().GetItems(), (std::vector<int>{2, 1}));
  EXPECT_EQ(GetGameData().mMixedItem, 0);
}

TEST_F(CharacterTest, TheHerosItemFlagsFollowTheLastCopy) {
  // Enough items that 66 and 108 both have a prototype.
  MakeItems(110);
  Character hero(130, 130);
  Character other(3, 3);
  GetGameData().mHero = &hero;
  cGameData& game = GetGameData();

  // mHasItem65 follows item number 66, and mHasLaptop follows 108. A holder counts as the hero
  // only when mHero points at that person.
  other.GetInventory().AddItem(66);
  other.GetInventory().AddItem(108);
  EXPECT_EQ(game.mHasItem65, 0);  // only the hero's items count
  EXPECT_EQ(game.mHasLaptop, 0);

  cInventory& items = hero.GetInventory();
  items.AddItem(66);
  items.AddItem(66);
  items.AddItem(108);
  EXPECT_EQ(game.mHasItem65, 1);
  EXPECT_EQ(game.mHasLaptop, 1);
  // The list goes from {66, 66, 108} to {66, 108} and then to {108}. The flag must therefore be
  // worked out from what is left, not simply cleared on removal.
  items.RemoveAt(0);  // one of two copies
  EXPECT_EQ(game.mHasItem65, 1);
  items.RemoveAt(0);  // the last copy
  EXPECT_EQ(game.mHasItem65, 0);
  items.RemoveItem(108);  // by number too
  EXPECT_EQ(game.mHasLaptop, 0);
  EXPECT_EQ(items.GetCount(), 0);
}

TEST_F(CharacterTest, SelectingGivesAPersonTheItemOnceButNeverTheHero) {
  MakeItems(10);
  Character hero(130, 130);
  Character other(3, 3);
  GetGameData().mHero = &hero;
  // The first call adds the missing item and selects it; the second finds it in the list and adds
  // no other copy.
  other.GetInventory().SelectItem(7);
  other.GetInventory().SelectItem(7);
  EXPECT_EQ(other.GetInventory().GetItems(), (std::vector<int>{7}));
  EXPECT_EQ(other.GetInventory().GetSelected(), 7);
  other.GetInventory().SelectItem(0);
  EXPECT_EQ(other.GetInventory().GetSelected(), 0);
  EXPECT_EQ(other.GetInventory().GetCount(), 1);  // no entry 0
  // For the hero the selection is set even though the item is not in his list, so a selected
  // number does not prove that he holds the item.
  hero.GetInventory().SelectItem(7);
  EXPECT_EQ(hero.GetInventory().GetCount(), 0);
  EXPECT_EQ(hero.GetInventory().GetSelected(), 7);
}

TEST_F(CharacterTest, TheMantleItemDressesTheHolderAndTakingItFromTheHeroUndressesHim) {
  MakeItems(150);
  Character hero(130, 130);
  GetGameData().mHero = &hero;
  hero.GetInventory().AddItem(142);
  EXPECT_EQ(hero.mCostumes[1], "mantia");
  // The check above covers only the list of owned costumes, so the test puts the costume on by
  // itself before the item is taken away.
  hero.mCostume = "mantia";
  hero.GetInventory().RemoveItem(142);
  EXPECT_EQ(hero.mCostume, "normal");
}

TEST_F(CharacterTest, MoneyNeverGoesBelowZeroAndBadIndexesReadZero) {
  Character person(1, 1);
  cInventory& items = person.GetInventory();
  items.SetMoney(-5);
  EXPECT_EQ(items.GetMoney(), 0);
  items.SetMoney(20);
  // 20 - 30 is cut to 0 and the missing 10 is not remembered, which is why adding 7 afterwards
  // gives 7.
  items.AddMoney(-30);
  EXPECT_EQ(items.GetMoney(), 0);
  items.AddMoney(7);
  EXPECT_EQ(items.GetMoney(), 7);
  items.RestoreItem(4);
  // With one item held, -1 and 1 are the nearest indexes outside the list on either side.
  EXPECT_EQ(items.GetAt(-1), 0);
  EXPECT_EQ(items.GetAt(1), 0);
  items.RemoveAt(-1);
  items.RemoveAt(5);
  EXPECT_EQ(items.GetItems(), (std::vector<int>{4}));
}

TEST_F(CharacterTest, TheFixedValueIsThatOfTheSelectedItem) {
  MakeItems(3);
  // Only entry 6 of the item's values is set, so the 42 below shows which entry is read. With
  // nothing selected the answer is 0.
  GetPrototypeTable().GetItem(2)->mValues[6] = 42;
  Character person(1, 1);
  EXPECT_EQ(person.GetInventory().GetSelectedFixedValue(), 0);
  person.GetInventory().SelectItem(2);
  EXPECT_EQ(person.GetInventory().GetSelectedFixedValue(), 42);
}

// ---- movement arithmetic ---------------------------------------------------------------

struct DirectionCase {
  // The offset of the target from the origin, with y growing downwards, and the sector expected
  // for it.
  float dx, dy;
  int direction;
};

class DirectionTest : public testing::TestWithParam<DirectionCase> {};

TEST_P(DirectionTest, VectorGivesItsSector) {
  const DirectionCase& c = GetParam();
  // The origin is (10, 20) and not (0, 0), so the result must depend on the difference of the
  // points.
  EXPECT_EQ(DirectionFromVector(10.0f + c.dx, 20.0f + c.dy, 10.0f, 20.0f), c.direction);
}

// Angles measured on (dx, -dy): 191 degrees is the first angle of sector 5.
const float kTan11 = std::tan(11.0f / 57.29578f);
// The right is 14, up is 10, left is 6 and down is 2, so a quarter turn is four sectors. A zero
// vector counts as pointing right. The two cases with kTan11 lie at about 190.9 and 191.1 degrees,
// just either side of the border between sectors 6 and 5.
INSTANTIATE_TEST_SUITE_P(Vectors, DirectionTest,
                         testing::Values(DirectionCase{1, 0, 14}, DirectionCase{-1, 0, 6}, DirectionCase{0, 1, 2},
                                         DirectionCase{0, -1, 10}, DirectionCase{1, -1, 12}, DirectionCase{1, 1, 0},
                                         DirectionCase{-1, 1, 4}, DirectionCase{-1, -1, 8}, DirectionCase{0, 0, 14},
                                         DirectionCase{-1, 0.99f * kTan11, 6},
                                         DirectionCase{-1, 1.01f * kTan11, 5},
                                         DirectionCase{1, -0.2f, 13}, DirectionCase{1, 0.1f, 14}));

TEST(MovementTest, PixelOffsetOfPointsInTheirCell) {
  struct Case {
    float x, y;
    int px, py;
  };
  // With fx and fy as the fractions of x and y, the values follow px = 40 + 40 * (fx - fy) and py
  // = 49 + 20 * (fx + fy), cut to whole pixels: 5.99 gives 79.6, so 79. The fraction is counted
  // from the cell below, so -0.25 has fx = 0.75 and px = 70.
  for (const Case& c : {Case{5.0f, 7.0f, 40, 49}, Case{5.5f, 7.5f, 40, 69}, Case{5.99f, 7.0f, 79, 68},
                        Case{5.0f, 7.75f, 10, 64}, Case{-0.25f, 0.0f, 70, 64}}) {
    int px = 0, py = 0;
    CellFractionToPixel(c.x, c.y, px, py);
    EXPECT_EQ(px, c.px) << c.x << "," << c.y;
    EXPECT_EQ(py, c.py) << c.x << "," << c.y;
  }
}

TEST(MovementTest, ASegmentIsSplitIntoStepsOfTheSpeed) {
  CharacterMovement m;
  m.SetPosition(2.5f, 2.5f);
  m.UpdateSpeed(8);  // walking: an eighth of a cell a frame
  EXPECT_FLOAT_EQ(m.GetSpeed(), 0.125f);
  // The path is stored with its goal first and is taken from the back, so the next point is (6.5,
  // 2.5). That is 4 cells away, and 4 / 0.125 gives 32 steps.
  m.mPathX = {9.0f, 6.5f};
  m.mPathY = {9.0f, 2.5f};
  m.StartNextSegment();
  EXPECT_EQ(m.GetDirection(), 14);
  EXPECT_EQ(m.mStepCount, 32);
  EXPECT_FLOAT_EQ(m.mStepX, 0.125f);
  EXPECT_FLOAT_EQ(m.mStepY, 0.0f);
  EXPECT_EQ(m.GetPathX().size(), 1u);

  // A segment shorter than a step: no movement, the next frame takes the next point.
  m.SetPosition(9.0f, 8.95f);
  // The remaining point (9, 9) is 0.05 cells away, less than one step of 0.125. It is still taken
  // off the path, otherwise the person would never get past it.
  m.StartNextSegment();
  EXPECT_EQ(m.mStepCount, 0);
  EXPECT_EQ(m.mStepX, 0.0f);
  EXPECT_FALSE(m.HasPath());
}

TEST(MovementTest, RunningIsFasterAndNoFramesKeepTheDefaultSpeed) {
  CharacterMovement m;
  m.SetAnimationState(2);
  // In state 2 the clip covers 1.8 cells instead of 1, and 1.8 / 8 is 0.225.
  m.UpdateSpeed(8);
  EXPECT_FLOAT_EQ(m.GetSpeed(), 0.225f);
  m.SetAnimationState(1);
  // A clip without frames would mean a division by zero, so the default speed is used.
  m.UpdateSpeed(0);
  EXPECT_FLOAT_EQ(m.GetSpeed(), CharacterMovement::kDefaultSpeed);
  // Directions run from 0 to 15, and these are the first values outside on both ends.
  EXPECT_FALSE(m.SetDirection(16));
  EXPECT_FALSE(m.SetDirection(-1));
  m.SetDirection(15);  // no clip to turn: the direction is kept all the same
  EXPECT_EQ(m.GetDirection(), 15);
}

}  // namespace
