// Persons walking frame by frame on a small level with the world's clips and a
// script of their own: the hero's click-walk and run, the end of a walk and its
// event, a person sitting down on a bench, and the action queue at work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "person_fixture.h"
#include "../level/level_fixture.h"
#include "app/shell/cursor.h"
#include "app/shell/process.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "script/registry.h"
#include "script/script_fixture.h"

namespace {

using script_test::LogWatch;

// Event handlers that mostly count their calls in script globals. Tests read the counters back
// through HeroGlobal, so a handler called twice or not at all shows up as a wrong number.
constexpr const char* kHeroScript =
    "ended = 0\n"
    "idles = 0\n"
    "function on_end_path() ended = ended + 1 end\n"
    "takes = 0\n"
    "function on_take() takes = takes + 1 end\n"
    "function DoIdle() idles = idles + 1 end\n"
    "function OnSit() end\n";

// Keeps one level, one fake clock and the process-wide game data in a known state for each test. A
// test queues an action first, takes it with RunNextAction, then steps Frame until the person
// arrives.
class PersonWalkTest : public script_test::HostTest {
 protected:
  // The game data, registry and clip cache are shared by the whole process, so whatever an earlier
  // test left in them is reset here before the level and the scripts are put in place.
  void SetUp() override {
    HostTest::SetUp();
    GetFrameTimer().Reset();
    const char* runtime = std::getenv("VELMORA_RUNTIME_DIR");
    // Without the environment variable the models are looked for below the working directory.
    GetClipCache().SetBaseFolder((std::string(runtime ? runtime : ".") + "/data/models").c_str());
    GetCharacterRegistry().DeleteAll();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mDoubleClick = 0;
    game.mInterfaceLocked = 0;
    game.mVipPlaces.clear();
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    // 16 x 10 cells; a wall down column 6 from row 0 to row 6.
    level_test::BuildLevel(mMap, 16, 10);
    // Rows 7 to 9 of column 6 stay open, so a walk between the two sides has to go down and around
    // the wall's lower end.
    for (int y = 0; y <= 6; ++y) mMap.GetCell(6, y)->mWalk = 0;
    mMap.mLevelNumber = 101;
    game.mCurrentScene = 101;
    Script::ExposeMap(&mMap);
    mFolder.Write("data/script/person/007_hero.lua", kHeroScript);
    mFolder.Write("data/script/person/anna.lua", "function DoIdle() end\nfunction on_end_path() end\n");
  }
  // The hero pointer is cleared before the registry deletes its persons, so it never points at a
  // deleted one. The clips are released after the persons that play them.
  void TearDown() override {
    GetGameData().mHero = nullptr;
    GetGameData().mScriptSlotOfPerson = cGameData::kNoScripts;
    GetGameData().mScriptContextOfPerson = cGameData::kNoScripts;
    GetCharacterRegistry().DeleteAll();
    GetClipCache().ReleaseAll();
    HostTest::TearDown();
  }
  Character& Person(int uid, const char* model, float x, float y) {
    return person_test::PersonOnLevel(uid, model, mMap, x, y);
  }
  // The uid must stay 130, because HeroGlobal looks up the script context under that index.
  // Setting mHero is what makes this person the hero for the game.
  Character& Hero(float x, float y) {
    Character& hero = Person(130, "hero", x, y);
    GetGameData().mHero = &hero;
    return hero;
  }
  // Sets only the cursor and the double-click flag, and moves nobody. The test still has to call
  // HeroClickWalk to turn this state into a queued action.
  void Click(float x, float y, bool twice = false) {
    GetCursor().SetCell(x, y);
    GetCursor().SetActionCode(103);
    GetGameData().mDoubleClick = twice ? 1 : 0;
  }
  // One frame at 60 frames a second.
  void Frame(Character& person) {
    // The clock has to advance before the timer ticks, and the timer has to tick before the
    // movement update, or the person would move by an outdated frame time.
    mClock.Advance(1000.0 / 60.0);
    GetFrameTimer().Tick();
    person.UpdateMovement();
  }
  // Returns the global as text, so tests compare with "1" or convert with std::stoi.
  std::string HeroGlobal(const char* name) {
    return Global(StateOf(GetGameData().mScriptContextOfPerson[130]), name);
  }

  // Declared before the scope that points to it, so it is built first and destroyed last.
  plat::cFakeClock mClock{1000.0};
  plat::cScopedClock mClockScope{&mClock};
  Scene::cMap mMap;
};

TEST_F(PersonWalkTest, AClickSendsTheHeroAroundTheWallToTheExactPointAndEndsWithOnEndPath) {
  Character& hero = Hero(2.5f, 2.5f);
  EXPECT_EQ(hero.GetClipName(), "waitstand");
  Click(10.3f, 2.8f);
  hero.HeroClickWalk();
  // The click has only queued a walk. Nothing moves until RunNextAction takes it from the queue.
  ASSERT_EQ(hero.GetActions().GetCount(), 1);
  ASSERT_TRUE(hero.RunNextAction());
  EXPECT_EQ(hero.GetAnimation(), 1);
  EXPECT_EQ(hero.GetClipName(), "gostand");
  EXPECT_EQ(hero.GetClipPlayer().GetFrameCount(), 4);  // the world's walking clip

  std::vector<std::pair<int, int>> cells;
  std::set<std::string> clips;
  int frames = 0;
  // The limit of 3000 frames is 50 seconds of fake time. It keeps a walk that never ends from
  // hanging the test, and the assertion after the loop reports that case.
  while (hero.IsWalking() && frames < 3000) {
    Frame(hero);
    ++frames;
    const std::pair<int, int> cell{int(hero.GetX()), int(hero.GetY())};
    // A cell is noted only when it differs from the last one, so the list is the route and not one
    // entry per frame.
    if (cells.empty() || cells.back() != cell) cells.push_back(cell);
    // The frame that ends the walk already shows the standing clip, so the name is taken only
    // while the walk still goes on.
    if (hero.IsWalking()) clips.insert(hero.GetClipName());
  }
  ASSERT_LT(frames, 3000);
  for (const auto& [x, y] : cells) EXPECT_FALSE(x == 6 && y <= 6) << x << "," << y;  // never through the wall
  // Avoiding the wall cells is not enough, since a jump across column 6 would avoid them too. The
  // route must contain a cell of that column in row 7 or below.
  bool passedBelow = false;
  for (const auto& [x, y] : cells) passedBelow = passedBelow || (x == 6 && y >= 7);
  EXPECT_TRUE(passedBelow);
  EXPECT_EQ(clips, std::set<std::string>{"gostand"});
  // Stopped on the exact point, standing, the event raised once.
  EXPECT_FLOAT_EQ(hero.GetX(), 10.3f);
  EXPECT_FLOAT_EQ(hero.GetY(), 2.8f);
  EXPECT_EQ(hero.GetAnimation(), 0);
  EXPECT_EQ(hero.GetClipName(), "waitstand");
  EXPECT_EQ(HeroGlobal("ended"), "1");
  // The target 10.3, 2.8 lies in cell 10, 2, whose first occupant slot must now hold the hero's
  // uid.
  EXPECT_EQ(mMap.GetCell(10, 2)->mOccupants[0], 130);
}

TEST_F(PersonWalkTest, ADoubleClickRunsWithTheRunningClipAndIsUsedUp) {
  Character& hero = Hero(2.5f, 8.5f);
  Click(12.5f, 8.5f, true);
  hero.HeroClickWalk();
  // HeroClickWalk itself resets the flag, before the queued run is even taken.
  EXPECT_EQ(GetGameData().mDoubleClick, 0);
  ASSERT_TRUE(hero.RunNextAction());
  EXPECT_EQ(hero.GetAnimation(), 2);
  EXPECT_EQ(hero.GetClipName(), "runstand");
  EXPECT_FLOAT_EQ(hero.GetSpeed(), 1.8f / 4.0f);
  int frames = 0;
  while (hero.IsWalking() && frames < 3000) Frame(hero), ++frames;
  EXPECT_FLOAT_EQ(hero.GetX(), 12.5f);
  // The next single click walks again.
  Click(4.5f, 8.5f);
  hero.HeroClickWalk();
  ASSERT_TRUE(hero.RunNextAction());
  EXPECT_EQ(hero.GetAnimation(), 1);
}

TEST_F(PersonWalkTest, AClickOnTheHerosOwnCellQueuesNothingAndRaisesOnEndPathAtOnce) {
  Character& hero = Hero(4.5f, 4.5f);
  // Both points truncate to cell 4, 4, although their fractions differ.
  Click(4.9f, 4.1f);
  hero.HeroClickWalk();
  EXPECT_EQ(hero.GetActions().GetCount(), 0);
  // No action was queued or run, so the event comes straight from HeroClickWalk.
  EXPECT_EQ(HeroGlobal("ended"), "1");
}

TEST_F(PersonWalkTest, ALockedInterfaceIgnoresClicks) {
  Character& hero = Hero(4.5f, 4.5f);
  GetGameData().mInterfaceLocked = 1;
  Click(9.5f, 8.5f);
  hero.HeroClickWalk();
  EXPECT_EQ(hero.GetActions().GetCount(), 0);
  // A locked click raises no event either, unlike a click on the hero's own cell.
  EXPECT_EQ(HeroGlobal("ended"), "0");
}

TEST_F(PersonWalkTest, APersonSentToABenchSitsDownOnIt) {
  // The record's point is the same as the target of the MoveTo below. Its direction becomes the
  // facing after sitting down, and its animation name becomes the end of the clip name
  // "waitsitbench".
  VipPlaceRecord bench;
  bench.mScene = 101;
  bench.mKind = "s";
  bench.mAnimation = "bench";
  bench.mPointX = 12.5f;
  bench.mPointY = 5.5f;
  bench.mDirection = 6;
  GetGameData().mVipPlaces.push_back(bench);
  Character& anna = Person(3, "anna", 2.5f, 8.5f);
  anna.MoveTo("walk", 12.5f, 5.5f);
  ASSERT_TRUE(anna.RunNextAction());
  // The loop waits for the sitting state and not for the end of the walk, as sitting down is what
  // is being tested.
  int frames = 0;
  while (anna.mStateType != 1 && frames < 3000) Frame(anna), ++frames;
  ASSERT_LT(frames, 3000);
  EXPECT_FLOAT_EQ(anna.GetX(), 12.5f);
  EXPECT_FLOAT_EQ(anna.GetY(), 5.5f);
  EXPECT_EQ(anna.GetFacing(), 6);
  EXPECT_FALSE(anna.IsWalking());
  EXPECT_EQ(anna.GetClipName(), "waitsitbench");
  EXPECT_EQ(anna.GetClipPlayer().GetFrameCount(), 2);
}

TEST_F(PersonWalkTest, AtTheEndOfAWalkTheHeroTakesTheItemsOfItsCellWhoseFlagIsSet) {
  // One item place. Item 0 or the flag "-" marks a place that the scan passes over, and flagSet
  // says whether the flag is set before the walk.
  struct Place {
    int item;
    const char* flag;
    bool flagSet;
  };
  struct Case {
    const char* what;
    std::vector<Place> places;  // all on the walk's end cell, in table order
    std::vector<int> taken;
  } cases[] = {
      {"two items", {{7, "key_lost", true}, {9, "coin_lost", true}}, {7, 9}},
      {"a flag that is not set stops the scan", {{7, "key_lost", false}, {9, "coin_lost", true}}, {}},
      {"no item or no flag is passed over", {{0, "key_lost", true}, {5, "-", true}, {9, "coin_lost", true}}, {9}},
  };
  // Each case starts with no flags, no places, no taken item and a newly made hero, so an
  // inventory count can only come from that case's own walk.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetStory().ClearFlags();
    GetGameData().mVipPlaces.clear();
    GetGameData().mTakenItem = 0;
    for (const Place& p : c.places) {
      VipPlaceRecord place;
      place.mScene = 101;
      place.mKind = "g";
      place.mPointX = 4.5f;
      place.mPointY = 2.5f;
      place.mNumber = p.item;
      place.mFlag = p.flag;
      GetGameData().mVipPlaces.push_back(place);
      // "-" stands for no flag in the table, so it is never set in the story.
      if (p.flagSet && std::string(p.flag) != "-") GetStory().SetFlag(p.flag);
    }
    // The former hero has to leave the registry before another person is made under uid 130.
    GetCharacterRegistry().DeleteAll();
    Character& hero = Hero(2.5f, 2.5f);
    // The hero's script context outlives the person: count from here.
    const int takesBefore = std::stoi(HeroGlobal("takes"));
    Click(4.5f, 2.5f);
    hero.HeroClickWalk();
    ASSERT_TRUE(hero.RunNextAction());
    int frames = 0;
    while (hero.IsWalking() && frames < 3000) Frame(hero), ++frames;
    ASSERT_LT(frames, 3000);
    ASSERT_EQ(int(hero.GetX()), 4);
    for (const Place& p : c.places) {
      // Places the scan passes over have no item or flag to check here. Item 5, whose flag is "-",
      // is checked after the loop.
      if (p.item == 0 || std::string(p.flag) == "-") continue;
      const bool taken = std::find(c.taken.begin(), c.taken.end(), p.item) != c.taken.end();
      EXPECT_EQ(hero.GetInventory().CountItem(p.item), taken ? 1 : 0) << p.item;
      // Taking an item swaps its flag: "coin_lost" goes away and "coin_lost_taked" appears. An
      // item left behind gets no such second flag.
      EXPECT_EQ(GetStory().FlagPresent(std::string(p.flag) + "_taked"), taken) << p.flag;
      if (taken) EXPECT_FALSE(GetStory().FlagPresent(p.flag)) << p.flag;
    }
    EXPECT_EQ(hero.GetInventory().CountItem(5), 0);
    // With items 7 and 9 both taken this holds 9, the last one. It stays 0 when nothing is taken.
    EXPECT_EQ(GetGameData().mTakenItem, c.taken.empty() ? 0 : c.taken.back());
    // The script event comes once per item and not once per walk, so the three cases add 2, 0 and
    // 1.
    EXPECT_EQ(std::stoi(HeroGlobal("takes")) - takesBefore, int(c.taken.size()));
  }
  // Another person walking there takes nothing.
  GetStory().SetFlag("coin_lost");
  // The places of the last case are still in the table and "coin_lost" has just been set again, so
  // item 9 could be taken. The one difference is that the walker is not the hero.
  Character& anna = Person(3, "anna", 2.5f, 8.5f);
  anna.MoveTo("walk", 4.5f, 2.5f);
  ASSERT_TRUE(anna.RunNextAction());
  int frames = 0;
  while (anna.IsWalking() && frames < 3000) Frame(anna), ++frames;
  EXPECT_EQ(anna.GetInventory().CountItem(9), 0);
  EXPECT_TRUE(GetStory().FlagPresent("coin_lost"));
}

TEST_F(PersonWalkTest, QueuedFlagsRunOnceEachAndThePoseAfterThemStarts) {
  Character& anna = Person(3, "anna", 2.5f, 8.5f);
  for (const char* name : {"a", "b"}) {
    ActionRecord flag;
    flag.mType = kActionSetFlag;
    flag.mName = name;
    // This mode lets the queue go on to the next action within the same RunNextAction call.
    flag.mMoveMode = kMoveAtOnce;
    anna.GetActions().Push(flag);
  }
  anna.SetAction(4, 2);
  // Flags and pending events are emptied after queueing and before running, so the events counted
  // below come from RunNextAction alone.
  Story& story = GetStory();
  story.ClearFlags();
  while (story.HasFlagEvents()) story.PopFlagEvent();
  // A single call carries out both flag actions and then starts the pose queued behind them.
  EXPECT_TRUE(anna.RunNextAction());
  EXPECT_TRUE(story.FlagPresent("a"));
  EXPECT_TRUE(story.FlagPresent("b"));
  int events = 0;
  while (story.HasFlagEvents()) story.PopFlagEvent(), ++events;
  EXPECT_EQ(events, 2);
  EXPECT_EQ(anna.GetAnimation(), kActionPose);
  EXPECT_EQ(anna.GetClipName(), "waitstand");  // state 4 is a waiting pose
  // The pose is taken once more, then nothing is left.
  EXPECT_TRUE(anna.RunNextAction());
  EXPECT_FALSE(anna.RunNextAction());
}

TEST_F(PersonWalkTest, TheLastFlagActionOfAQueueIsCarriedOutOnce) {
  Character& anna = Person(3, "anna", 2.5f, 8.5f);
  ActionRecord flag;
  flag.mType = kActionSetFlag;
  flag.mName = "once";
  anna.GetActions().Push(flag);
  Story& story = GetStory();
  story.ClearFlags();
  while (story.HasFlagEvents()) story.PopFlagEvent();
  // False means that no action was left to start, yet the flag was still set on the way. The event
  // count shows that it was not carried out a second time.
  EXPECT_FALSE(anna.RunNextAction());
  int events = 0;
  while (story.HasFlagEvents()) story.PopFlagEvent(), ++events;
  EXPECT_EQ(events, 1);
}

TEST_F(PersonWalkTest, AWalkWithoutAWayGoesStraightOnToTheNextAction) {
  Character& anna = Person(3, "anna", 2.5f, 2.5f);
  // Cell 6, 3 belongs to the wall, so no path leads there.
  anna.MoveTo("walk", 6.5f, 3.5f);  // a wall cell
  anna.QueueTurn(10);
  // One call drops the impossible walk and performs the turn, which is why the queue is empty
  // afterwards.
  EXPECT_TRUE(anna.RunNextAction());
  EXPECT_FALSE(anna.IsWalking());
  EXPECT_EQ(anna.GetFacing(), 10);
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
}

TEST_F(PersonWalkTest, MoveToUsesCellCentresForWholePointsAndIgnoresTheOwnCell) {
  Character& anna = Person(3, "anna", 2.5f, 2.5f);
  // Both points lie in cell 2, 2, so nothing is queued.
  anna.MoveTo("walk", 2.9f, 2.1f);
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
  // Both coordinates are whole numbers, so the target moves to the cell centre at 12.5, 7.5. In
  // the next call 12.25 has a fraction, and then the point is kept exactly, including the whole
  // 7.0.
  anna.MoveTo("walk", 12.0f, 7.0f);
  anna.MoveTo("run", 12.25f, 7.0f);
  ASSERT_EQ(anna.GetActions().GetCount(), 2);
  EXPECT_EQ(anna.GetActions().Get(0).mTargetX, 12.5f);
  EXPECT_EQ(anna.GetActions().Get(0).mTargetY, 7.5f);
  EXPECT_EQ(anna.GetActions().Get(0).mType, kActionWalk);
  EXPECT_EQ(anna.GetActions().Get(1).mTargetX, 12.25f);
  EXPECT_EQ(anna.GetActions().Get(1).mTargetY, 7.0f);
  EXPECT_EQ(anna.GetActions().Get(1).mType, kActionRun);
}

TEST_F(PersonWalkTest, ARandomWalkWithRangeOneGoesTwoCellsAwayDiagonally) {
  // The fixed seed makes the draws repeatable, so the 40 tries reach all four targets on each run
  // or on none.
  plat::cScopedRandomSeed seed(42);
  Character& anna = Person(3, "anna", 9.5f, 5.5f);
  std::set<std::pair<float, float>> targets;
  for (int i = 0; i < 40; ++i) {
    // Empties the queue, so that index 0 is the target drawn in this pass.
    anna.ClearPlan();
    anna.MoveToRandom("walk", 1);
    ASSERT_EQ(anna.GetActions().GetCount(), 1);
    const ActionRecord& a = anna.GetActions().Get(0);
    EXPECT_EQ(a.mType, kActionWalk);
    EXPECT_EQ(a.mMoveMode, kMoveUntilWalkEnd);
    EXPECT_EQ(anna.GetSavedX(), a.mTargetX);
    targets.insert({a.mTargetX, a.mTargetY});
  }
  // From 9.5, 5.5 each coordinate changes by two cells: x becomes 7.5 or 11.5, y becomes 3.5 or
  // 7.5.
  EXPECT_EQ(targets, (std::set<std::pair<float, float>>{{7.5f, 3.5f}, {7.5f, 7.5f}, {11.5f, 3.5f}, {11.5f, 7.5f}}));
  anna.ClearPlan();
  anna.MoveToRandom("run", 3);
  EXPECT_EQ(anna.GetActions().Get(0).mType, kActionRun);
}

TEST_F(PersonWalkTest, ARandomWalkNeverTargetsWallsBenchesOrForeignTerrain) {
  plat::cScopedRandomSeed seed(7);
  // The bench takes the lower right of the four diagonal targets, at 11.5, 7.5. The forbidden
  // terrain in cell 11, 3 takes the upper right one.
  VipPlaceRecord bench;
  bench.mScene = 101;
  bench.mKind = "s";
  bench.mPointX = 11.5f;
  bench.mPointY = 7.5f;
  GetGameData().mVipPlaces.push_back(bench);
  mMap.GetCell(11, 3)->mTerrain = 4;
  Character& anna = Person(3, "anna", 9.5f, 5.5f);
  anna.ForbidTerrain(4);
  for (int i = 0; i < 40; ++i) {
    anna.ClearPlan();
    anna.MoveToRandom("walk", 1);
    const ActionRecord& a = anna.GetActions().Get(0);
    EXPECT_EQ(a.mTargetX, 7.5f) << a.mTargetY;  // only the left diagonal points remain
  }
}

TEST_F(PersonWalkTest, ABoxedInPersonWalksToItsOwnCellCentre) {
  plat::cScopedRandomSeed seed(1);
  Character& anna = Person(3, "anna", 9.2f, 5.7f);
  // Blocks the area around cell 9, 5, including all four diagonal cells that a range of 1 can
  // choose.
  for (int x = 7; x <= 11; ++x)
    for (int y = 3; y <= 8; ++y)
      if (!(x == 9 && y == 5)) mMap.GetCell(x, y)->mWalk = 0;
  // Has to exist before the call, so that it catches the one message logged when no target is
  // found.
  LogWatch log;
  anna.MoveToRandom("walk", 0);  // a range below 1 is taken as 1
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  // Unlike MoveTo, which ignores the person's own cell, this fallback does queue a walk, from 9.2,
  // 5.7 to the centre at 9.5, 5.5.
  EXPECT_EQ(anna.GetActions().Get(0).mTargetX, 9.5f);
  EXPECT_EQ(anna.GetActions().Get(0).mTargetY, 5.5f);
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(PersonWalkTest, AWaitLastsItsSecondsFromTheMomentItIsTaken) {
  Character& anna = Person(3, "anna", 2.5f, 8.5f);
  // If the wait were counted from the making of the person, this minute would already have used it
  // up.
  mClock.Advance(60000.0);  // long after the person was made
  GetFrameTimer().Tick();
  anna.Wait(5);
  ASSERT_TRUE(anna.RunNextAction());
  EXPECT_FALSE(anna.IsMoveModeDone(kMoveWait));
  // The two steps bracket the five seconds: 4.9 seconds is still waiting, 5.1 seconds is done.
  mClock.Advance(4900.0);
  GetFrameTimer().Tick();
  EXPECT_FALSE(anna.IsMoveModeDone(kMoveWait));
  mClock.Advance(200.0);
  GetFrameTimer().Tick();
  EXPECT_TRUE(anna.IsMoveModeDone(kMoveWait));
}

// A person's clip keeps pace with game time: at the configured speed it shows
// its own frame rate, with game minutes a quarter as long (up to the 60
// frames a second) several times as many, and a clock slowed or stopped
// (rate 0) never slows the clip down.
TEST_F(PersonWalkTest, ClipFramesFollowTheGameSpeed) {
  Character& anna = Person(3, "anna", 2.5f, 2.5f);
  cGameData& game = GetGameData();
  const float normal = 1.8f;  // the configured speed: a game minute every 1.8 s
  game.mTimeScaleNormal = normal;
  // Steps 120 frames of a sixtieth of a second, which is two seconds, and adds up how often a new
  // clip frame was due.
  auto framesInTwoSeconds = [&](double clockRate) {
    game.mClockRate = clockRate;
    int frames = 0;
    for (int f = 0; f < 120; ++f) {
      mClock.Advance(1000.0 / 60.0);
      GetFrameTimer().Tick();
      frames += anna.IsFrameDue();
    }
    return frames;
  };
  const int atNormal = framesInTwoSeconds(normal);
  // With too few frames the factor of two and the tolerance of one below would prove little.
  ASSERT_GT(atNormal, 2);
  const int faster = framesInTwoSeconds(normal / 4);
  // A quarter of 1.8 is 0.45, which would give four times the frames. The limit of one clip frame
  // per timer frame can lower that, so only double is demanded.
  EXPECT_GE(faster, 2 * atNormal);
  EXPECT_NEAR(framesInTwoSeconds(normal * 100), atNormal, 1);  // the timer's phase may add one
  EXPECT_NEAR(framesInTwoSeconds(0.0), atNormal, 1);
  game.mClockRate = normal;
}

TEST_F(PersonWalkTest, TheWorldsPersonScriptsLoadAndAnswerTheirEvents) {
  const char* runtime = std::getenv("VELMORA_RUNTIME_DIR");
  // The other tests fall back to the working directory, but this one reads the world's own scripts
  // and needs the folder to be named.
  ASSERT_NE(runtime, nullptr);
  for (const char* name : {"007_hero", "anna", "boris", "doc", "walker"}) {
    const std::string path = std::string(runtime) + "/data/script/person/" + name + ".lua";
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The copies replace the short hero and anna scripts that SetUp wrote, so they must be in
    // place before the persons are made.
    mFolder.Write(std::string("data/script/person/") + name + ".lua", text);
  }
  // The game's objects every person script sees, as a scene load exposes
  // them; a morning (Anna writes to the hero in the afternoons only).
  ASSERT_TRUE(Script::ExposeMap(&mMap));
  ASSERT_TRUE(Script::ExposeStory(&GetStory()));
  GetGameClock().SetDate(-1, -1, -1, 9, 0);
  LogWatch log;
  Character& hero = Hero(2.5f, 2.5f);
  Character& anna = Person(3, "anna", 9.5f, 8.5f);
  Character& walker = Person(6, "walker", 12.5f, 8.5f);
  Character& boris = Person(4, "boris", 3.5f, 8.5f);
  Character& doc = Person(5, "doc", 4.5f, 8.5f);
  for (Character* p : {&hero, &anna, &walker, &boris, &doc}) {
    ASSERT_TRUE(p->HasScript()) << p->GetModelNameNarrow();
    p->CallScriptEvent("on_init");
    p->CallScriptEvent("on_idle");
    p->CallScriptEvent("on_end_path");
  }
  // Persons without a plan table say so when asked for a plan; each script
  // logs its "on_init" with its scene; the hero's script says where it
  // arrived; nothing else is logged.
  int arrivals = 0;
  std::map<std::string, int> inits;
  for (const auto& e : log.Entries()) {
    const std::string text = txt::Utf16ToUtf8(e.text);
    // The text before this marker is the script's own name, which becomes the key of the count.
    const size_t init = text.find(": on_init in 101");
    // The hero stands in cell 2, 2 of scene 101, which the script writes as 101_002_002.
    if (text.find("hero arrived at 101_002_002") != std::string::npos) ++arrivals;
    else if (init != std::string::npos) ++inits[text.substr(0, init)];
    else if (text.find("not found plan") == std::string::npos && text.find("config.cfg") == std::string::npos)
      ADD_FAILURE() << text;
  }
  EXPECT_EQ(arrivals, 1);
  // One call of "on_init" per person must give exactly one line each, so a second call from
  // elsewhere would show here as a 2.
  EXPECT_EQ(inits, (std::map<std::string, int>{{"anna", 1}, {"boris", 1}, {"doc", 1}, {"hero", 1}, {"walker", 1}}));
  // Each script marks its arrival, so the person update raises no further "on_init".
  for (Character* p : {&hero, &anna, &walker, &boris, &doc}) EXPECT_EQ(p->GetLastScene(), p->GetScene());
  // The idle ones found something to do.
  EXPECT_GT(anna.GetActions().GetCount(), 0);
  EXPECT_GT(walker.GetActions().GetCount(), 0);
  EXPECT_EQ(hero.GetActions().GetCount(), 0);
}

}  // namespace
