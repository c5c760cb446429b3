// Persons put down and sent by name: start places and arrivals from another
// scene, named places and their free cells, exits, vip places the hero clicks,
// the Map questions about where persons stand, and the end of a task.
#include <gtest/gtest.h>

#include <memory>

#include "../level/level_fixture.h"
#include "app/shell/cursor.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "script/registry.h"
#include "script/script_fixture.h"

namespace {

using script_test::LogWatch;

int Count(const LogWatch& log, const std::u16string& text) {
  int n = 0;
  for (const auto& e : log.Entries()) n += e.Message().find(text) != std::u16string::npos;
  return n;
}

class PersonPlaceTest : public script_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GetCharacterRegistry().DeleteAll();
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mOtherHeroActive = 0;
    game.mOtherHero = nullptr;
    game.mScenePlaces.clear();
    game.mJumpPlaces.clear();
    game.mPlaces.clear();
    game.mVipPlaces.clear();
    game.mRefusedPlace = 0;
    game.mTargetIsPlace = 0;
    game.mInterfaceLocked = 0;
    game.mJumpRequested = 0;
    game.mDialogPerson = 0;
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    level_test::BuildLevel(mMap, 30, 30);
    mMap.mLevelNumber = 101;
    game.mCurrentScene = 101;
    Script::ExposeMap(&mMap);
  }
  void TearDown() override {
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mScenePlaces.clear();
    game.mJumpPlaces.clear();
    game.mPlaces.clear();
    game.mVipPlaces.clear();
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    GetCharacterRegistry().DeleteAll();
    GetStory().ClearFlags();
    HostTest::TearDown();
  }
  // A registered person of scene 101; (0, 0) leaves it unplaced.
  Character& Person(int uid, float x, float y, const char* sex = "f") {
    auto p = std::make_unique<Character>(uid, uid);
    Character* raw = p.get();
    EXPECT_TRUE(GetCharacterRegistry().Add(uid, p));
    raw->mScene = raw->mLastScene = 101;
    raw->mSex = sex;
    raw->SetLevelOfPerson(&mMap);
    if (x > 0.0f || y > 0.0f) raw->PlaceAt(x, y);
    return *raw;
  }
  Character& Hero(float x, float y, const char* sex = "m") {
    Character& h = Person(130, x, y, sex);
    GetGameData().mHero = &h;
    return h;
  }
  static VipPlaceRecord Vip(const char* name, const char* kind, float px, float py, int l, int t, int r, int b,
                            const char* user = "-", int number = 0, int scene = 101) {
    VipPlaceRecord v;
    v.mEnabled = 1;
    v.mScene = scene;
    v.mName = name;
    v.mKind = kind;
    v.mPointX = px;
    v.mPointY = py;
    v.mLeft = l, v.mTop = t, v.mRight = r, v.mBottom = b;
    v.mUser = user;
    v.mNumber = number;
    v.mDirection = 6;
    return v;
  }
  static PlaceRecord Named(const char* name, int x, int y, int l, int t, int r, int b) {
    PlaceRecord p;
    p.mName = name;
    p.mScene = 101;
    p.mX = x, p.mY = y;
    p.mType = "r";
    p.mLeft = l, p.mTop = t, p.mRight = r, p.mBottom = b;
    p.mDirection = 9;
    return p;
  }
  void Exit(int slot, int l, int t, int r, int b, int ex, int ey, int target) {
    Scene::LevelExit& e = mMap.mLevelExits[size_t(slot)];
    e.mLeft = l, e.mTop = t, e.mRight = r, e.mBottom = b;
    e.mEntryX = ex, e.mEntryY = ey;
    e.mTargetScene = target;
    e.mEnabled = 1;
    mMap.mExitCount = std::max(mMap.mExitCount, slot + 1);
  }
  static std::pair<int, int> CellOf(const Character& c) { return {int(c.GetX()), int(c.GetY())}; }

  Scene::cMap mMap;
};

TEST_F(PersonPlaceTest, StartPlacesTakeTheFirstFreeWalkableCellOfTheRectangleOrItsRings) {
  mMap.GetCell(10, 10)->mWalk = 0;
  Person(5, 10.5f, 11.5f);  // (10, 11) taken
  struct Case {
    const char* name;
    float x1, y1, x2, y2;
    std::pair<int, int> cell;
  } cases[] = {
      // x outer, y inner: (10, 10) cannot be walked on, (10, 11) is taken.
      {"rectangle", 10, 10, 12, 12, {10, 12}},
      // A single taken cell: the first ring around it, scanned from its top left.
      {"ring", 10, 11, 10, 11, {9, 10}},
      // x2 and y2 both 0: exactly that cell's centre, whatever stands there.
      {"exact", 10, 11, 0, 0, {10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Character& p = Person(20, 0.0f, 0.0f);
    p.SetstartPlace(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(CellOf(p), c.cell);
    EXPECT_FLOAT_EQ(p.GetX() - float(c.cell.first), 0.5f);
    GetCharacterRegistry().DeleteAll();
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x)
        for (uint16_t& id : mMap.GetCell(x, y)->mOccupants) id = 0;
    Person(5, 10.5f, 11.5f);
  }
  // The hero never starts inside an exit.
  Exit(1, 20, 20, 21, 21, 20, 22, 102);
  Character& hero = Hero(0.0f, 0.0f);
  hero.SetstartPlace(20, 20, 21, 21);
  EXPECT_EQ(CellOf(hero), std::make_pair(19, 19));
}

TEST_F(PersonPlaceTest, FindStartPlacePrefersThePersonsOwnRowThenAnybodysAndLogsAMissingScene) {
  cGameData& game = GetGameData();
  game.mScenePlaces = {{101, 0, 5, 8, 5, 8}, {101, 7, 20, 22, 20, 22}, {102, 0, 1, 2, 1, 2}};
  Character& own = Person(7, 0.0f, 0.0f);
  Character& any = Person(8, 0.0f, 0.0f);
  mMap.FindStartPlace(7, 101);
  mMap.FindStartPlace(8, 101);
  EXPECT_EQ(CellOf(own), std::make_pair(20, 20));
  EXPECT_EQ(CellOf(any), std::make_pair(5, 5));
  // A person already standing somewhere searches from there to the row's far
  // corner (its own cell counts as taken: it is in that cell's slots).
  Character& placed = Person(9, 3.5f, 3.5f);
  mMap.FindStartPlace(9, 101);
  EXPECT_EQ(CellOf(placed), std::make_pair(3, 4));
  LogWatch log;
  Character& lost = Person(10, 0.0f, 0.0f);
  mMap.FindStartPlace(10, 150);
  EXPECT_EQ(Count(log, u"scene 150 NOT FOUND START PLACE"), 1);
  EXPECT_EQ(CellOf(lost), std::make_pair(0, 0));
  // InitPlace places only a person not placed yet.
  Character& fresh = Person(11, 0.0f, 0.0f);
  fresh.InitPlace();
  EXPECT_NE(CellOf(fresh), std::make_pair(0, 0));
  const auto before = CellOf(placed);
  placed.InitPlace();
  EXPECT_EQ(CellOf(placed), before);
}

TEST_F(PersonPlaceTest, FromAnotherLocationPlacesArrivalsByTheJumpTable) {
  cGameData& game = GetGameData();
  JumpPlaceRecord row;
  row.mSceneLeft = 102;
  row.mSceneEntered = 101;
  row.mDirection = 10;
  row.mX1 = 12, row.mY1 = 12, row.mX2 = 14, row.mY2 = 14;
  row.mHeroX = 25, row.mHeroY = 3;
  game.mJumpPlaces = {row};
  // No change of scene: nothing happens.
  Character& stay = Person(3, 4.5f, 4.5f);
  EXPECT_FALSE(mMap.FromAnotherLocation(3));
  EXPECT_EQ(CellOf(stay), std::make_pair(4, 4));
  // Arriving from 102: the row's rectangle, its direction, last scene updated,
  // fading in.
  Character& anna = Person(4, 0.0f, 0.0f);
  anna.mLastScene = 102;
  anna.mFadeLevel = 16;
  EXPECT_TRUE(mMap.FromAnotherLocation(4));
  EXPECT_EQ(CellOf(anna), std::make_pair(12, 12));
  EXPECT_EQ(anna.mLastScene, 101);
  EXPECT_EQ(anna.GetDirection(), 10);
  EXPECT_EQ(anna.mFadeLevel, 0);
  // The hero takes the single cell of columns 7 and 8.
  Character& hero = Hero(6.5f, 6.5f);
  hero.mLastScene = 102;
  EXPECT_TRUE(mMap.FromAnotherLocation(130));
  EXPECT_EQ(CellOf(hero), std::make_pair(25, 3));
  // No row for that pair of scenes: the scene's start place.
  game.mScenePlaces = {{101, 0, 8, 8, 8, 8}};
  Character& boris = Person(5, 0.0f, 0.0f);
  boris.mLastScene = 103;
  EXPECT_TRUE(mMap.FromAnotherLocation(5));
  EXPECT_EQ(CellOf(boris), std::make_pair(8, 8));
  // An unknown uid answers false.
  EXPECT_FALSE(mMap.FromAnotherLocation(77));
}

TEST_F(PersonPlaceTest, WalksToNamedPlacesAndTheirFreeCells) {
  cGameData& game = GetGameData();
  game.mPlaces = {Named("101_front", 12, 7, 5, 3, 6, 9)};
  Character& anna = Person(3, 2.5f, 2.5f);
  // Unknown place: an error line, nothing queued.
  {
    LogWatch log;
    anna.MoveToPlace("walk", "nowhere");
    EXPECT_EQ(Count(log, u"place: [nowhere]  not found !"), 1);
    EXPECT_EQ(anna.GetActions().GetCount(), 0);
  }
  anna.MoveToPlace("run", "101_front");
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  EXPECT_EQ(anna.GetActions().Get(0).mType, kActionRun);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetX, 12.5f);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetY, 7.5f);
  EXPECT_FLOAT_EQ(anna.GetSavedX(), 12.5f);
  // Already there: nothing (and the queue was emptied first).
  anna.PlaceAt(12.6f, 7.4f);
  anna.MoveToPlace("walk", "101_front");
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
  // The first free cell, x outer and y inner: (5, 3) stood on, (5, 4) the
  // target of someone, so (5, 5).
  Person(4, 5.5f, 3.5f);
  Character& boris = Person(5, 20.5f, 20.5f);
  boris.SetSavedPoint(5.5f, 4.5f);
  anna.MoveToFreePlace("walk", "101_front");
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetX, 5.5f);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetY, 5.5f);
  EXPECT_FALSE(anna.IsCellFree(5, 4, 3));
  EXPECT_TRUE(anna.IsCellFree(5, 4, 5)) << "the asker's own target is free for it";
  mMap.GetCell(6, 6)->mWalk = 0;
  EXPECT_FALSE(anna.IsCellFree(6, 6, 3));
  // SetPlaceByName: onto the cell centre, turned as the place says; an unknown
  // place leaves the person where it is.
  anna.SetPlaceByName("101_front");
  EXPECT_FLOAT_EQ(anna.GetX(), 12.5f);
  EXPECT_FLOAT_EQ(anna.GetY(), 7.5f);
  EXPECT_EQ(anna.GetDirection(), 9);
  LogWatch log;
  anna.SetPlaceByName("nowhere");
  EXPECT_FLOAT_EQ(anna.GetX(), 12.5f);
  EXPECT_EQ(Count(log, u"place: [nowhere]  not found !"), 1);
}

TEST_F(PersonPlaceTest, APersonStandingInAnExitTakesItButNotWhileWalkingOrInSlotTwenty) {
  Exit(3, 4, 4, 6, 6, 5, 7, 102);
  Exit(20, 10, 10, 12, 12, 11, 13, 103);
  Character& anna = Person(3, 5.5f, 5.5f);
  anna.SetAnimationState(1);
  EXPECT_FALSE(anna.IsInExit());
  EXPECT_FALSE(anna.TakeExit());
  anna.SetAnimationState(0);
  EXPECT_TRUE(anna.IsInExit());
  ASSERT_TRUE(anna.TakeExit());
  EXPECT_EQ(anna.GetScene(), 102);
  EXPECT_EQ(anna.mNextScene, 102);
  EXPECT_EQ(mMap.mCurrentExit, 3);
  EXPECT_EQ(GetGameData().mJumpRequested, 1);
  for (uint16_t id : mMap.GetCell(5, 5)->mOccupants) EXPECT_NE(id, 3);
  Character& boris = Person(4, 11.5f, 11.5f);
  EXPECT_FALSE(boris.IsInExit()) << "only the first 20 exits count";
  EXPECT_FALSE(boris.TakeExit());
  EXPECT_EQ(boris.GetScene(), 101);
}

TEST_F(PersonPlaceTest, TheHerosClickOnAVipPlaceAndTheToiletsOfEachSex) {
  cGameData& game = GetGameData();
  game.mVipPlaces = {Vip("wc_w", "w", 3.5f, 3.5f, 3, 3, 3, 3, "w"), Vip("wc_all", "w", 8.5f, 3.5f, 8, 3, 8, 3),
                     Vip("bench", "s", 10.5f, 4.0f, 0, 0, -1, -1), Vip("other", "s", 15.5f, 15.5f, 15, 15, 15, 15,
                                                                         "-", 0, 102)};
  struct Case {
    const char* name;
    const char* sex;
    int x, y;
    bool found, refused;
    float tx, ty;
  } cases[] = {
      {"a man at the women's toilet", "m", 3, 3, false, true, 0, 0},
      {"a woman at the women's toilet", "f", 3, 3, true, false, 3.5f, 3.5f},
      {"a man at the toilet for all", "m", 8, 3, true, false, 8.5f, 3.5f},
      // The point (10.5, 4) matches cell (10, 4) truncated.
      {"bench by its point", "m", 10, 4, true, false, 10.5f, 4.0f},
      {"another scene's place", "m", 15, 15, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetCharacterRegistry().DeleteAll();
    Hero(1.5f, 1.5f, c.sex);
    game.mWalkTarget = {0.0f, 0.0f};
    EXPECT_EQ(mMap.FindVipPlaceAt(c.x, c.y), c.found);
    EXPECT_EQ(game.mRefusedPlace != 0, c.refused);
    EXPECT_FLOAT_EQ(game.mWalkTarget[0], c.tx);
    EXPECT_FLOAT_EQ(game.mWalkTarget[1], c.ty);
  }
  // The exact point test of WcPlace does not take the bench's (10.5, 4).
  EXPECT_FALSE(mMap.WcPlace(10, 4));
}

TEST_F(PersonPlaceTest, ClickingAnObjectWalksTurnsAndUsesIt) {
  cGameData& game = GetGameData();
  game.mVipPlaces = {Vip("tap", "a", 12.0f, 6.0f, 12, 6, 12, 6)};
  Character& hero = Hero(2.5f, 2.5f);
  GetCursor().SetCell(12.3f, 6.6f);
  hero.HeroClickWalkToObject();
  ASSERT_EQ(hero.GetActions().GetCount(), 3);
  // The place's whole-numbered point means its cell's centre.
  EXPECT_EQ(hero.GetActions().Get(0).mType, kActionWalk);
  EXPECT_FLOAT_EQ(hero.GetActions().Get(0).mTargetX, 12.5f);
  EXPECT_FLOAT_EQ(hero.GetActions().Get(0).mTargetY, 6.5f);
  EXPECT_EQ(hero.GetActions().Get(1).mType, kActionTurn);
  EXPECT_EQ(hero.GetActions().Get(1).mArg, 6);
  EXPECT_EQ(hero.GetActions().Get(2).mType, kActionUseFlags);
  EXPECT_EQ(hero.GetActions().Get(2).mMoveMode, kMoveAtOnce);
  // Standing on it already: no walk, still the turn and the use.
  hero.PlaceAt(12.5f, 6.5f);
  hero.HeroClickWalkToObject();
  ASSERT_EQ(hero.GetActions().GetCount(), 2);
  EXPECT_EQ(hero.GetActions().Get(0).mType, kActionTurn);
  EXPECT_EQ(hero.GetActions().Get(1).mType, kActionUseFlags);
  // No place there: the clicked cell's centre, unless the click was on a place.
  GetCursor().SetCell(20.2f, 21.9f);
  hero.HeroClickWalkToObject();
  ASSERT_EQ(hero.GetActions().GetCount(), 3);
  EXPECT_FLOAT_EQ(hero.GetActions().Get(0).mTargetX, 20.5f);
  EXPECT_FLOAT_EQ(hero.GetActions().Get(0).mTargetY, 21.5f);
  game.mTargetIsPlace = 1;
  hero.HeroClickWalkToObject();
  EXPECT_EQ(hero.GetActions().GetCount(), 0);
  // Locked interface: nothing at all.
  game.mTargetIsPlace = 0;
  hero.GetActions().Push(ActionRecord{});
  game.mInterfaceLocked = 1;
  hero.HeroClickWalkToObject();
  EXPECT_EQ(hero.GetActions().GetCount(), 1);
  game.mInterfaceLocked = 0;
}

TEST_F(PersonPlaceTest, MapQuestionsAboutWherePersonsStand) {
  cGameData& game = GetGameData();
  game.mVipPlaces = {Vip("bench", "s", 6.5f, 6.5f, 6, 6, 6, 6), Vip("bed", "r", 8.5f, 8.5f, 8, 8, 8, 8),
                     Vip("bench102", "s", 9.5f, 9.5f, 9, 9, 9, 9, "-", 0, 102),
                     Vip("shelf", "k", 14.5f, 2.5f, 13, 1, 15, 3, "-", 21)};
  Character& anna = Person(3, 6.5f, 6.5f);
  EXPECT_TRUE(mMap.Bench(3));
  EXPECT_EQ(anna.GetDirection(), 6) << "turned the way the bench faces";
  EXPECT_FALSE(mMap.Bett(3));
  anna.PlaceAt(9.5f, 9.5f);
  EXPECT_FALSE(mMap.Bench(3)) << "the bench of another scene";
  anna.PlaceAt(8.5f, 8.5f);
  EXPECT_TRUE(mMap.Bett(3));
  EXPECT_TRUE(mMap.Place(3, 8, 8));
  EXPECT_FALSE(mMap.Place(3, 8, 9));
  EXPECT_TRUE(mMap.InRadius(3, 10, 10, 2));
  EXPECT_FALSE(mMap.InRadius(3, 11, 10, 2));
  // Exactly 8 cells off on both axes is near; 8.5 is not.
  anna.PlaceAt(8.0f, 8.0f);
  EXPECT_TRUE(mMap.ThisPersonIsNear(3, 0, 16));
  anna.PlaceAt(8.5f, 8.0f);
  EXPECT_FALSE(mMap.ThisPersonIsNear(3, 0, 16));
  EXPECT_TRUE(mMap.IsCharacterAt(8, 8));
  EXPECT_FALSE(mMap.IsCharacterAt(8, 9));
  anna.mScene = 102;
  EXPECT_FALSE(mMap.IsCharacterAt(8, 8)) << "only persons of the current scene";
  EXPECT_FALSE(mMap.ThisPersonIsNear(3, 8, 8));
  // NPC_In_Scene needs the running plan's scene too.
  anna.mCurrentPlan.mScene = 101;
  EXPECT_FALSE(mMap.NPC_In_Scene(3, 102));
  anna.mCurrentPlan.mScene = 102;
  EXPECT_TRUE(mMap.NPC_In_Scene(3, 102));
  // The item the hero's place needs, only when the hero carries it.
  Character& hero = Hero(14.5f, 2.5f);
  EXPECT_EQ(mMap.PlaceNeedItem(), 0);
  GetPrototypeTable().ResetItems();
  for (int n = 1; n <= 25; ++n) GetPrototypeTable().AddItem(std::make_unique<ItemPrototype>());
  hero.GetInventory().AddItem(21);
  EXPECT_EQ(mMap.PlaceNeedItem(), 21);
  hero.PlaceAt(18.5f, 2.5f);
  EXPECT_EQ(mMap.PlaceNeedItem(), 0);
  GetPrototypeTable().DeleteAll();
  // Unknown uids: neutral answers and one warning each.
  LogWatch log;
  EXPECT_FALSE(mMap.Bench(99));
  EXPECT_EQ(mMap.GetXPerson(99), 0);
  EXPECT_EQ(mMap.PersonScene(-1), 0);
  EXPECT_EQ(Count(log, u"no person with uid 99"), 2);
}

TEST_F(PersonPlaceTest, ATaskEndsAtItsEndTimeAndCompletingItMarksItsRowsDone) {
  cGameClock& clock = GetGameClock();
  clock.SetDate(9, 3, 1, 14, 30);  // Wednesday 14:30
  Character& anna = Person(3, 2.5f, 2.5f);
  PlanRecord lecture;
  lecture.mAction = "study";
  lecture.mStartHour = 14, lecture.mEndHour = 16;
  lecture.mDays[3] = 1;
  anna.mCurrentPlan = lecture;
  struct Case {
    int active, hour, minute;
    bool ended;
  } cases[] = {{0, 14, 30, true}, {90, 15, 59, false}, {90, 16, 0, true}, {90, 17, 0, true}};
  for (const Case& c : cases) {
    clock.SetDate(9, 3, 1, c.hour, c.minute);
    anna.mTaskActive = c.active;
    EXPECT_EQ(anna.TaskEnded(), c.ended) << c.hour << ":" << c.minute;
    if (c.ended) EXPECT_EQ(anna.mTaskActive, 0);
  }
  PlanRecord noHours;
  noHours.mAction = "idle";
  anna.mCurrentPlan = noHours;
  anna.mTaskActive = 5;
  EXPECT_FALSE(anna.TaskEnded());

  // Rows of the running plan: done once started; a once-only row with a
  // condition ends the walk and removes its flag.
  clock.SetDate(9, 3, 1, 14, 30);
  anna.mCurrentPlan = lecture;
  PlanRecord later = lecture;
  later.mStartHour = 15;
  PlanRecord once = lecture;
  once.mCondition = "anna_lecture";
  once.mOnce = "*";
  PlanRecord after = lecture;
  PlanRecord otherDay = lecture;
  otherDay.mDays = {};
  otherDay.mDays[4] = 1;
  anna.mPlans = {lecture, later, otherDay, once, after};
  GetStory().SetFlag("anna_lecture");
  anna.mTaskActive = 90;
  anna.CompleteCurrentPlan();
  EXPECT_EQ(anna.mTaskActive, 0);
  EXPECT_EQ(anna.mPlans[0].mDone, 1);
  EXPECT_EQ(anna.mPlans[1].mDone, 0) << "not started yet";
  EXPECT_EQ(anna.mPlans[2].mDone, 0) << "another weekday";
  EXPECT_EQ(anna.mPlans[3].mDone, 1);
  EXPECT_EQ(anna.mPlans[4].mDone, 0) << "after the once-only row";
  EXPECT_FALSE(GetStory().FlagPresent("anna_lecture"));
}

TEST_F(PersonPlaceTest, AWalkerBoundForTheHerosCellGivesWay) {
  Character& hero = Hero(10.5f, 10.5f);
  Character& anna = Person(3, 10.5f, 4.6f);
  anna.SetAnimationState(1);
  // Walk target on the hero's cell: 5.9 cells away gives way, 6.0 does not.
  anna.SetSavedPoint(10.5f, 10.5f);
  EXPECT_TRUE(anna.AvoidHeroAtTarget());
  EXPECT_GT(anna.GetActions().GetCount(), 0) << "a random walk was queued";
  anna.ClearPlan();
  anna.PlaceAt(10.5f, 4.5f);
  anna.SetAnimationState(1);
  anna.SetSavedPoint(10.5f, 10.5f);
  EXPECT_FALSE(anna.AvoidHeroAtTarget());
  // Not walking, or the hero elsewhere: no.
  anna.SetAnimationState(0);
  anna.PlaceAt(10.5f, 8.5f);
  EXPECT_FALSE(anna.AvoidHeroAtTarget());
  anna.SetAnimationState(1);
  hero.PlaceAt(3.5f, 3.5f);
  EXPECT_FALSE(anna.AvoidHeroAtTarget());
}

// Two persons bound for one cell: the nearer one takes it; one more than 3
// cells further away gives way with a zero-length priority-9 idle plan, while
// one at most 3 cells further keeps its way and the cell counts as taken.
TEST_F(PersonPlaceTest, APersonFarFromTheCellItIsBoundForGivesWay) {
  GetGameClock().SetDate(9, 3, 1, 10, 57);
  Character& anna = Person(3, 10.5f, 10.5f);
  Character& boris = Person(4, 10.5f, 2.5f);
  boris.mCurrentPlan.mAction = "lecture";
  boris.mCurrentPlan.mPriority = 2;
  boris.SetSavedPoint(12.5f, 10.5f);
  EXPECT_FALSE(anna.IsCellTakenFor(12, 10, 3));
  EXPECT_EQ(boris.GetSavedX(), 0.0f);
  EXPECT_EQ(boris.mCurrentPlan.mAction, "idle");
  EXPECT_EQ(boris.mPlanRow.mPriority, 9);
  EXPECT_EQ(boris.mCurrentPlan.mEndHour * 60 + boris.mCurrentPlan.mEndMinute, 10 * 60 + 57);
  // Close enough: the cell is taken and the other keeps its way.
  boris.PlaceAt(12.5f, 8.5f);
  boris.SetSavedPoint(12.5f, 10.5f);
  EXPECT_TRUE(anna.IsCellTakenFor(12, 10, 3));
  EXPECT_EQ(boris.GetSavedX(), 12.5f);
}

TEST_F(PersonPlaceTest, AfterALoadAPersonOnABenchSitsAgain) {
  GetGameData().mVipPlaces = {Vip("bench", "s", 6.5f, 6.5f, 6, 6, 6, 6)};
  Character& anna = Person(3, 6.5f, 6.5f);
  Character& boris = Person(4, 3.5f, 3.5f);
  Character& away = Person(5, 9.5f, 9.5f);
  away.mScene = 102;
  for (Character* c : {&anna, &boris, &away}) {
    c->GetActions().Push(ActionRecord{});
    c->SetAnimationState(1);
    c->RestoreSeatAfterLoad();
    EXPECT_EQ(c->GetActions().GetCount(), 0);
  }
  EXPECT_EQ(anna.GetStateType(), 1);
  EXPECT_EQ(anna.GetDirection(), 6);
  EXPECT_TRUE(anna.mWalkDone);
  EXPECT_EQ(boris.GetStateType(), 0);
  EXPECT_EQ(boris.GetAnimationState(), 0);
  EXPECT_EQ(away.GetAnimationState(), 1) << "persons of other scenes only lose their queue";
}

}  // namespace
