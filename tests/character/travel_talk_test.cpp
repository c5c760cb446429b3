// The idle dispatch and the person's script events, end stations, routes and
// travel between scenes, talk and speech memory, and the game data's
// operations on persons (minute count-downs, day reset, flag notice, items,
// first speech, messages).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/process.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "plan_fixture.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using script_test::LogWatch;

// An entry counts once, however often it holds the text. The log is UTF-16, so each entry is
// converted before the search.
int CountLines(const LogWatch& log, const char* containing) {
  int n = 0;
  for (const auto& e : log.Entries()) n += txt::Utf16ToUtf8(e.text).find(containing) != std::string::npos;
  return n;
}

// Each function raises its own counter, and the tests read these globals back as strings. The
// script defines an on_idle of its own on purpose: raw_idle can rise only if the event gets past
// the dispatch to the script.
constexpr const char* kCountingScript =
    "plans = 0\nidles = 0\nraw_idle = 0\nends = 0\n"
    "function DoPlan() plans = plans + 1 end\n"
    "function DoIdle() idles = idles + 1 end\n"
    "function on_idle() raw_idle = raw_idle + 1 end\n"
    "function on_end_plan() ends = ends + 1 end\n";

// Gives each dispatch test the same small world: a route table, one usable exit and the counting
// script for anna. A test that needs another script for her writes it before it creates her.
class DispatchTest : public plan_test::PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    cGameData& game = GetGameData();
    // A row reads from, to, next scene, so {103, 202, 158} sends a traveller from 103 to 202 by
    // way of 158. The order matters: the row {101, 102, 102} stands first and is the one a missing
    // route falls back on.
    game.mPaths = {{101, 102, 102}, {101, 103, 103}, {102, 101, 101}, {103, 158, 158},
                   {103, 202, 158}, {158, 202, 202}, {202, 101, 158}};
    // The level's exit toward 102: persons take it on cell (20, 3).
    mMap.mExitCount = 2;
    // The exit goes into slot 1, which the count of 2 takes in; slot 0 is left as it was. The
    // rectangle from (19, 2) to (21, 4) surrounds the exit cell (20, 3).
    Scene::LevelExit& exit = mMap.mLevelExits[1];
    exit.mTargetScene = 102;
    exit.mLeft = 19, exit.mTop = 2, exit.mRight = 21, exit.mBottom = 4;
    exit.mEntryX = 12, exit.mEntryY = 22;
    exit.mExitX = 20, exit.mExitY = 3;
    exit.mEnabled = 1;
    WriteScript("anna", kCountingScript);
  }
  // Moves the real-time clock of the person timers.
  void Seconds(double s) {
    // The clock counts in milliseconds. The tick has to follow, so that the frame timer takes up
    // the new time.
    mClock.Advance(s * 1000.0);
    GetFrameTimer().Tick();
  }
};

// The plan from 7 to 9 covers the fixture's time of 08:00, so each spelling of the event has to
// end in DoPlan, and three events give a count of 3.
TEST_F(DispatchTest, OnIdleInAnyCaseRunsTheDispatchAndNeverReachesTheScript) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(7, 0, 9, 0, "read")});  // "this": nothing to walk to
  for (const char* event : {"on_idle", "ON_IDLE", "On_Idle"}) {
    anna.SetIdle();
    anna.CallScriptEvent(event);
  }
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "3");
  EXPECT_EQ(ScriptGlobal(anna, "raw_idle"), "0");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "read");
  EXPECT_TRUE(anna.mAtEndStation);
}

// At 08:00 the only plan is still two hours away, so the dispatch has nothing to start and hands
// over to DoIdle.
TEST_F(DispatchTest, WithNothingToDoTheScriptGetsDoIdle) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(10, 0, 11, 0, "later")});
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(ScriptGlobal(anna, "idles"), "1");
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
}

TEST_F(DispatchTest, ANoPlanEntryQueuesAFiveTimesWaitInsteadOfDoPlan) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // With all its times at zero the entry covers no part of the day, so it can be reached only as
  // the fallback when no timed plan fits.
  PlanRecord none = Plan(0, 0, 0, 0, "no_plane", 0);
  none.mDuration = 20;
  SetPlans(anna, {none});
  // The first request finds no plan for the time and starts the no-plan entry;
  // the next one, while it runs, gets the wait.
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "no_plane");
  // Starting the entry queues nothing, so the single action counted further down comes from the
  // second request alone.
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  EXPECT_EQ(anna.GetActions().Get(0).mType, 0);
  EXPECT_EQ(anna.GetActions().Get(0).mRepeat, 5);
}

// BreakPlan is called while the dispatch is still inside DoPlan. Were the dispatch entered again
// from there, DoPlan would call itself without end; instead plans rises by exactly one for each
// event. The second event breaks the plan again but adds no second warning.
TEST_F(DispatchTest, ADoPlanThatBreaksItsPlanEndsWithOneWarning) {
  WriteScript("anna", "plans = 0\nfunction DoPlan() plans = plans + 1 Me:BreakPlan() end\nfunction DoIdle() end\n");
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(7, 0, 9, 0, "read")});
  LogWatch log;
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "1");
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "2");
  EXPECT_EQ(CountLines(log, "inside its own idle dispatch"), 1);
}

TEST_F(DispatchTest, ATalkingPartnerIgnoresOnIdle) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(7, 0, 9, 0, "read")});
  // The talk is set by hand while the "read" plan is due. An ordinary request would therefore
  // choose "read", and only her being the talk partner keeps the talk in place.
  anna.mCurrentPlan = Plan(7, 0, 9, 0, "talk");
  GetGameData().mTalkPartner = &anna;
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "talk");
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
}

// The pointer rested on her (the game holds her and makes her the talk
// partner), but no talk began: no plan may take her, and each game minute the
// end-of-talk step raises "on_idle" on her again. Her DoIdle queues a wait and
// a stroll; she is asked again only when she has taken them, so the queue
// never grows past one answer however many minutes pass before she walks.
TEST_F(DispatchTest, AHeldTalkPartnerIsAskedWhatToDoOnlyOnceHerQueueHasRunOut) {
  WriteScript("anna", "idles = 0\nfunction DoIdle() idles = idles + 1 Me:Wait(2) Me:MoveToRandom(\"walk\", 3) end\n");
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(10, 0, 11, 0, "later")});
  anna.SetIdle();
  anna.ResetCurrentPlan();
  cGameData& game = GetGameData();
  game.mTalkPartner = &anna;
  LogWatch log;
  // One answer queues two actions, so asking her in each of these minutes would queue four times
  // what the list can hold. That is what gives the check for no "Action queue full" line its
  // meaning.
  for (int minute = 0; minute < 2 * cActionList::kCapacity; ++minute) game.UpdateTalkFlags();
  EXPECT_EQ(ScriptGlobal(anna, "idles"), "1");
  ASSERT_EQ(anna.GetActions().GetCount(), 2);
  EXPECT_EQ(anna.GetActions().Get(0).mType, kActionWait);
  EXPECT_EQ(anna.GetActions().Get(1).mType, kActionWalk);
  EXPECT_EQ(CountLines(log, "Action queue full"), 0);
  // She takes the wait, then the stroll: with nothing left queued the next
  // minute asks her again.
  EXPECT_TRUE(anna.RunNextAction());
  // One action is gone from the queue but the stroll is still in it, and a single waiting action
  // is enough to hold back the next question.
  game.UpdateTalkFlags();
  EXPECT_EQ(ScriptGlobal(anna, "idles"), "1") << "the stroll still waits";
  EXPECT_TRUE(anna.RunNextAction());
  EXPECT_TRUE(anna.IsWalking());
  // An action leaves the queue when it is begun, not when it is finished. She is still walking
  // here, yet the empty queue lets the next minute ask her, and the new answer lines up behind the
  // walk.
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
  game.UpdateTalkFlags();
  EXPECT_EQ(ScriptGlobal(anna, "idles"), "2");
  EXPECT_EQ(anna.GetActions().GetCount(), 2);
}

// She is in 103 while the scene shown is 101, so the hop needs no walk to an exit: the event
// itself changes her scene and leaves her queue empty.
TEST_F(DispatchTest, AnUnseenPersonTravelsWithoutWalkingAndWaitsInItsPlansScene) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f, 103);
  SetPlans(anna, {Plan(7, 0, 9, 0, "fly", 1, "-", "202_arrivals")});
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mScene, 158);  // 103 -> 202 goes by 158
  EXPECT_EQ(anna.GetLastScene(), 103);
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
  // She is put at her goal by hand in place of the second hop. The next event must neither move
  // her on nor run DoPlan, because she is still out of view.
  anna.mScene = 202;
  anna.SetIdle();
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mScene, 202);
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
}

TEST_F(DispatchTest, APersonInViewWalksToTheExitCellThenPassesIntoTheNextScene) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(7, 0, 9, 0, "lecture", 1, "-", "102_front")});
  anna.CallScriptEvent("on_idle");
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  // The target is the middle of the exit cell: (20, 3) plus half a cell each way.
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetX, 20.5f);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetY, 3.5f);
  EXPECT_EQ(anna.mScene, 101);
  // The walk is not played out. Her queue is emptied and she is placed where it would have ended,
  // so the next event finds her on the exit cell.
  anna.ClearPlan();
  anna.SetPlace(20.5f, 3.5f);
  // Makes sure that she really occupies the cell first; otherwise the check after the passage
  // would hold even if nothing had been cleared.
  EXPECT_EQ(mMap.GetCell(20, 3)->mOccupants[0], 3);
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mScene, 102);
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "0");
  // Gone from the scene shown, she leaves the exit cell free.
  for (uint16_t id : mMap.GetCell(20, 3)->mOccupants) EXPECT_NE(id, 3);
}

TEST_F(DispatchTest, AMissingRouteTakesTheFirstRowAndSaysSo) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  anna.mDisplayName = u"Anna";
  LogWatch log;
  EXPECT_EQ(anna.GetRoute(102), 102);
  // No row leads from 101 to 555, so the answer is the next scene of {101, 102, 102}. The call
  // still returns a usable scene and reports the gap only in the log.
  EXPECT_EQ(anna.GetRoute(555), 102);
  EXPECT_EQ(CountLines(log, "ERROR -> Anna link 101 - 555 not found!"), 1);
  // A target of 0 takes the same fallback but has a log line of its own. The texts are compared
  // exactly, down to the two spaces after the name.
  EXPECT_EQ(anna.GetRoute(0), 102);
  EXPECT_EQ(CountLines(log, "ERROR -> Anna  link 101 - 0 !"), 1);
  // Without rows there is no first one to fall back on, so the transit scene is 0.
  GetGameData().mPaths.clear();
  EXPECT_EQ(anna.GetTransitScene(102), 0);
  EXPECT_EQ(CountLines(log, "after SCRIPT_GetTransitScene (102)  scene = 0!!!"), 1);
}

TEST_F(DispatchTest, ThePlaceNameGivesTheScene) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // 777 occurs in none of the names, so wherever it comes back the scene was taken from the
  // current plan and not from the place.
  anna.mCurrentPlan.mScene = 777;
  struct Case {
    const char* place;
    int scene;
  } cases[] = {{"123_bench", 123}, {"this", 0}, {"999", 999}, {"099_x", 777}, {"bench", 777}, {"12", 777}};
  // Three leading digits give the scene, as in "123_bench" and "999", and "this" gives 0. "099_x"
  // with its leading zero, "bench" and the two-digit "12" count as no scene number and fall back
  // to the plan's 777.
  for (const Case& c : cases) EXPECT_EQ(anna.SceneForPlace(c.place), c.scene) << c.place;
}

TEST_F(DispatchTest, AnUnseenTravellerHopsAtMostOnceEveryTwoSeconds) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f, 103);
  SetPlans(anna, {Plan(7, 0, 9, 0, "fly", 1, "-", "202_arrivals")});
  anna.CallScriptEvent("on_idle");  // the first hop at once: 103 -> 158
  ASSERT_EQ(anna.mScene, 158);
  // The idle step of the game state: "on_idle" whenever TimeFromLocation allows.
  std::vector<double> hops;
  double t = 0.0;
  // The bound of 600 frames of 0.1 s, one minute in all, ends the loop if she never arrives.
  for (int frame = 0; frame < 600 && anna.mScene != 202; ++frame) {
    Seconds(0.1);
    t += 0.1;
    if (anna.TimeFromLocation()) {
      anna.CallScriptEvent("on_idle");
      hops.push_back(t);
    }
  }
  EXPECT_EQ(anna.mScene, 202);
  // The loop stops as soon as she is in 202, so a single request has to be the one that took her
  // there. A second entry would mean that a request was allowed but did not move her.
  ASSERT_EQ(hops.size(), 1u);
  // Time moves in steps of 0.1 s, so the upper bound leaves room for the first frame after the two
  // seconds and no long delay.
  EXPECT_GT(hops[0], 2.0);
  EXPECT_LT(hops[0], 2.2);
}

TEST_F(DispatchTest, TheLastOwnerLeavingSendsTheHeroOn) {
  Character& hero = Hero(8.5f, 8.5f);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // Having 101 as home scene makes both persons owners of the scene the hero is in.
  anna.mHomeScene = 101;
  Character& boris = Person(4, "boris", 6.5f, 5.5f);
  boris.mHomeScene = 101;
  cGameData& game = GetGameData();
  // Another owner stays: the hero stays too.
  anna.SetTransitScene(102);
  EXPECT_EQ(anna.mScene, 102);
  EXPECT_EQ(hero.mScene, 101);
  EXPECT_EQ(game.GetCurrentScene(), 101);
  // The other owner is away: the hero is thrown out with the last one.
  boris.mScene = 103;
  // She is brought back so that she can leave a second time. The only difference from the first
  // departure is that boris is now in 103: what counts is where the other owner is, not that there
  // is one.
  anna.mScene = 101;
  anna.SetTransitScene(102);
  EXPECT_EQ(anna.mScene, 102);
  EXPECT_EQ(hero.mScene, 102);
  // The old scene is given up at once while the new one is only asked for, so the current scene
  // reads 0 and 102 stands as the request.
  EXPECT_EQ(game.GetCurrentScene(), 0);
  EXPECT_EQ(game.GetRequestedScene(), 102);
  EXPECT_EQ(game.mTransitRunning, 1);
  EXPECT_EQ(game.mTransitPlanFlag, 1);
  EXPECT_FALSE(hero.ContinuePlan());  // the flag is used up once
  EXPECT_EQ(game.mTransitPlanFlag, 0);
}

TEST_F(DispatchTest, AQueueMovesUpOneSlotOnlyWhenTheSlotAheadIsFree) {
  PlaceRecord queue;
  queue.mName = "101_queue";
  queue.mType = "s";
  queue.mX = 10, queue.mY = 5, queue.mDirection = 2;
  // The place's own point (10, 5) is the front of the queue and the listed points follow behind
  // it: (10, 6), then (10, 7). The three persons below fill all three slots.
  queue.mPointsX = {10, 10};
  queue.mPointsY = {6, 7};
  queue.mDirections = {2, 2};
  GetGameData().mPlaces.push_back(queue);
  Person(4, "boris", 10.5f, 5.5f);
  Character& middle = Person(5, "doc", 10.5f, 6.5f);
  Character& back = Person(3, "anna", 10.5f, 7.5f);
  // The slot ahead is taken, so the call refuses and leaves the queue of actions untouched; the
  // person simply stays.
  EXPECT_FALSE(back.GotoEndStation("101_queue"));
  EXPECT_EQ(back.GetActions().GetCount(), 0);
  // Only the middle slot becomes free; boris still holds the front. The walk must therefore end at
  // (10.5, 6.5), one slot on, and not at the front.
  middle.SetPlace(3.5f, 3.5f);
  EXPECT_TRUE(back.GotoEndStation("101_queue"));
  ASSERT_EQ(back.GetActions().GetCount(), 2);  // the walk, then the turn
  EXPECT_FLOAT_EQ(back.GetActions().Get(0).mTargetX, 10.5f);
  EXPECT_FLOAT_EQ(back.GetActions().Get(0).mTargetY, 6.5f);
  EXPECT_EQ(back.GetActions().Get(1).mType, kActionTurn);
  EXPECT_TRUE(back.mGoingToEndStation);
  // The walk is queued but not yet made, so standing on the last slot does not count as having
  // arrived.
  EXPECT_FALSE(back.EndStation("101_queue"));
  // At the front the person has arrived.
  back.ClearPlan();
  back.SetPlace(10.5f, 5.5f);
  GetCharacterRegistry().GetCharacter(4)->SetPlace(2.5f, 2.5f);
  // The two numbers differ on purpose. Arrival replaces the running count of 40 with the plan's
  // count-down of 15, so the time at the station starts when the person gets there.
  back.mTaskActive = 40;
  back.mCurrentPlan.mCountDown = 15;
  EXPECT_TRUE(back.EndStation("101_queue"));
  EXPECT_TRUE(back.mAtEndStation);
  EXPECT_EQ(back.GetFacing(), 2);
  EXPECT_EQ(back.mTaskActive, 15);
}

TEST_F(DispatchTest, AnEmptyQueueSendsANewcomerToTheFrontWithoutTheGoingFlag) {
  PlaceRecord queue;
  queue.mName = "101_queue";
  queue.mType = "s";
  queue.mX = 10, queue.mY = 5, queue.mDirection = 2;
  queue.mPointsX = {10};
  queue.mPointsY = {6};
  queue.mDirections = {2};
  GetGameData().mPlaces.push_back(queue);
  Character& anna = Person(3, "anna", 3.5f, 3.5f);
  EXPECT_TRUE(anna.GotoEndStation("101_queue"));
  // With nobody waiting, the target is the front cell (10, 5) itself and not the listed slot (10,
  // 6) behind it.
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetX, 10.5f);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetY, 5.5f);
  EXPECT_FALSE(anna.mGoingToEndStation);
  LogWatch log;
  // A name without a place record gives false from both calls, so the caller can neither arrive
  // there nor set out for it.
  EXPECT_FALSE(anna.EndStation("101_nowhere"));
  EXPECT_FALSE(anna.GotoEndStation("101_nowhere"));
}

TEST_F(DispatchTest, ARegionSendsThePersonToItsFirstFreeCellAndArrivesInside) {
  PlaceRecord yard;
  yard.mName = "101_yard";
  yard.mType = "r";
  yard.mX = 12, yard.mY = 12, yard.mDirection = 3;
  // The region's own point is also its first listed cell. As boris stands on it, the search goes
  // on in list order and takes (10, 10).
  yard.mPointsX = {12, 10, 11};
  yard.mPointsY = {12, 10, 11};
  GetGameData().mPlaces.push_back(yard);
  Person(4, "boris", 12.5f, 12.5f);  // on the place's own point
  Character& anna = Person(3, "anna", 3.5f, 3.5f);
  EXPECT_FALSE(anna.EndStation("101_yard"));
  EXPECT_TRUE(anna.GotoEndStation("101_yard"));
  // A region queues the walk alone, whereas the queue above adds a turn to face its direction.
  ASSERT_EQ(anna.GetActions().GetCount(), 1);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetX, 10.5f);
  EXPECT_FLOAT_EQ(anna.GetActions().Get(0).mTargetY, 10.5f);
  anna.ClearPlan();
  // Cell (11, 10) is not one of the listed points but lies within their span of 10 to 12. Arriving
  // means being inside the region, not on the cell she was sent to.
  anna.SetPlace(11.5f, 10.5f);
  EXPECT_TRUE(anna.EndStation("101_yard"));
  EXPECT_TRUE(anna.mAtEndStation);
}

// ---- talk ---------------------------------------------------------------------------------------------

class TalkTest : public plan_test::PlanTest {
 protected:
  // The clock moves on by whole game minutes (1 March 08:00 + minutes).
  static void MinutesLater(int minutes) { SetTime(8 + minutes / 60, minutes % 60); }
};

TEST_F(TalkTest, SpeechMemoryCountsTopicsAndMinutes) {
  Character& hero = Hero(2.5f, 2.5f);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // 9999 is the answer for a topic never spoken of, which reads as a very long pause, so callers
  // need no separate test for a first meeting.
  EXPECT_EQ(anna.IntervalLastSpeech(130, "weather"), 9999);
  EXPECT_EQ(anna.CounterLastSpeech(130, "weather"), 0);
  anna.SetLastSpeechTime(130, "weather");
  anna.SetLastSpeechTime(130, "weather");
  EXPECT_EQ(anna.CounterLastSpeech(130, "weather"), 2);
  // Speaking of the same topic again raises the count of its entry and adds no second one.
  EXPECT_EQ(anna.mSpeeches[130].size(), 1u);
  MinutesLater(59);
  EXPECT_EQ(anna.IntervalLastSpeech(130, "weather"), 59);
  EXPECT_EQ(anna.IntervalLastSpeech(175, "weather"), 9999);  // uid 175 has its own list
  anna.SetLastSpeechTime(176, "x");                          // out of range: a warning only
  // FirstSpeech asks the hero's memory, whoever it is called on.
  EXPECT_TRUE(anna.FirstSpeech(3));
  hero.SetLastSpeechTime(3, "first");
  // One topic in the hero's memory still leaves it a first speech; the second topic, "exam", ends
  // that.
  EXPECT_TRUE(anna.FirstSpeech(3));
  hero.SetLastSpeechTime(3, "exam");
  EXPECT_FALSE(anna.FirstSpeech(3));
}

TEST_F(TalkTest, NeighboursTalkAgainOnlyAfterTheirPause) {
  // The random draws are pinned, so that 40 minutes are too short a pause and 80 long enough on
  // every run.
  plat::cScopedRandomSeed seed(7);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  Character& boris = Person(4, "boris", 6.5f, 5.5f);
  // Each plan is bound to a flag made of the model name and "_talk". The flags are not set yet, so
  // a talk has to set them before the plans can apply.
  for (Character* c : {&anna, &boris})
    SetPlans(*c, {Plan(8, 0, 23, 0, "talk", 2, c->GetModelNameNarrow() + "_talk")});
  anna.SetLastSpeechTime(4, "xx");
  MinutesLater(40);
  EXPECT_FALSE(anna.UpdateTalk());
  EXPECT_FALSE(GetStory().FlagPresent("anna_talk"));
  // The minutes count from 08:00 and not from the last call: this is 09:20, 80 minutes after the
  // speech noted above.
  MinutesLater(80);
  EXPECT_TRUE(anna.UpdateTalk());
  for (const char* flag : {"anna_talk", "boris_talk"}) EXPECT_TRUE(GetStory().FlagPresent(flag)) << flag;
  EXPECT_EQ(anna.mCurrentPlan.mAction, "talk");
  EXPECT_EQ(boris.mCurrentPlan.mAction, "talk");
  // Both sides note the talk with the same minute, so the pause starts afresh for either of them,
  // whoever spoke first.
  EXPECT_EQ(anna.IntervalLastSpeech(4, "xx"), 0);
  EXPECT_EQ(boris.IntervalLastSpeech(3, "xx"), 0);
  EXPECT_EQ(anna.GetFacing(), 12);  // toward the corner of boris's cell (6, 5): +x and -y
  // Talking now, neither starts another talk.
  EXPECT_FALSE(boris.UpdateTalk());
}

TEST_F(TalkTest, BystandersNearerThanFourCellsHearTheTalk) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  Person(4, "boris", 6.5f, 5.5f);
  Character& near = Person(5, "doc", 5.5f, 9.4f);   // 3.9 cells
  // She is only 3.0 cells from boris. That she hears nothing of anna shows that the distance is
  // measured from anna, who starts the talk, and that exactly 4.0 is already too far.
  Character& far = Person(6, "walker", 9.5f, 5.5f);  // 4.0 cells
  // At 3.0 cells she would be near enough, so only her scene keeps her out.
  Character& away = Person(7, "eve", 5.5f, 8.5f, 102);
  EXPECT_TRUE(anna.UpdateTalk());
  EXPECT_EQ(near.IntervalLastSpeech(3, "xx"), 0);
  // The memory goes both ways: anna also counts the bystander as someone she has just spoken with.
  EXPECT_EQ(anna.IntervalLastSpeech(5, "xx"), 0);
  EXPECT_EQ(far.IntervalLastSpeech(3, "xx"), 9999);
  EXPECT_EQ(away.IntervalLastSpeech(3, "xx"), 9999);  // another scene hears nothing
}

TEST_F(TalkTest, TheHeroNeitherStartsNorJoinsATalkAndMutePersonsNeverTalk) {
  Character& hero = Hero(5.5f, 5.5f);
  Character& anna = Person(3, "anna", 6.5f, 5.5f);
  EXPECT_FALSE(hero.UpdateTalk());
  // The hero is her only neighbour at this point, so she has nobody to talk to.
  EXPECT_FALSE(anna.UpdateTalk());
  Character& walker = Person(6, "walker", 6.5f, 6.5f);
  // A "-" in this property makes the person mute. The walker then neither starts a talk nor serves
  // as a partner for anna, who stands right beside him.
  walker.mProperties[1] = "-";
  EXPECT_FALSE(walker.UpdateTalk());
  EXPECT_FALSE(anna.UpdateTalk());
  // The newcomer boris would be a fit partner, so the locked interface alone has to be what
  // prevents the talk.
  GetGameData().mInterfaceLocked = 1;
  Person(4, "boris", 7.5f, 5.5f);
  EXPECT_FALSE(anna.UpdateTalk());
}

// ---- the game data's operations on persons ------------------------------------------------------------

class PersonOpsTest : public plan_test::PlanTest {};

TEST_F(PersonOpsTest, EachMinuteCountsTasksDownAndEndsThemWithOnIdle) {
  WriteScript("anna", kCountingScript);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(8, 0, 9, 0, "read"), Plan(9, 0, 10, 0, "walk")});
  anna.StartPlan(0);
  // The count is set by hand, so that the task runs out on the second call that is not held back.
  anna.mTaskActive = 2;
  cGameData& game = GetGameData();
  game.mDialogOpen = 1;
  game.UpdateTalkFlags();
  EXPECT_EQ(anna.mTaskActive, 2);  // the conversation box holds every count-down
  game.mDialogOpen = 0;
  game.UpdateTalkFlags();
  EXPECT_EQ(anna.mTaskActive, 1);
  // The time has to be 9:00 before the count reaches zero. The dispatch runs within that same
  // call, and only from 9:00 on is the "walk" plan due.
  SetTime(9, 0);
  game.UpdateTalkFlags();
  EXPECT_EQ(anna.mPlans[0].mDone, 1);
  EXPECT_EQ(anna.mCurrentPlan.mAction, "walk");  // the idle dispatch chose the next plan
  EXPECT_EQ(ScriptGlobal(anna, "plans"), "1");
  EXPECT_EQ(ScriptGlobal(anna, "ends"), "1");
}

TEST_F(PersonOpsTest, TheTalkPartnerKeepsTalkingWhileTheAnswersAreOpen) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetPlans(anna, {Plan(8, 0, 9, 0, "talk", 2, "anna_talk")});
  anna.mCurrentPlan = Plan(8, 0, 8, 1, "read");
  anna.mCurrentPlan.mScene = 101;
  // The count runs out on the next call. As she is the partner and the answers are open, the flag
  // of her talk plan is set, and the plan taken next is the talk again.
  anna.mTaskActive = 1;
  cGameData& game = GetGameData();
  game.mSpeechOpen = 1;
  game.mTalkPartner = &anna;
  game.UpdateTalkFlags();
  EXPECT_TRUE(GetStory().FlagPresent("anna_talk"));
  EXPECT_EQ(anna.mCurrentPlan.mAction, "talk");
}

TEST_F(PersonOpsTest, ANewDayStopsEveryPersonAndDropsItsPlan) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // He is in another scene, to show that the reset reaches persons who are not in view.
  Character& boris = Person(4, "boris", 6.5f, 5.5f, 102);
  for (Character* c : {&anna, &boris}) {
    SetPlans(*c, {Plan(22, 0, 24, 0, "sleep", 3)});
    c->StartPlan(0);
  }
  anna.MoveTo("", 9.5f, 9.5f);
  SetTime(23, 0);
  // The clock has to pass midnight by itself: 23 + 2 gives hour 1 of the next day, and that change
  // of day is what stops the persons.
  GetGameClock().AddHours(2);
  EXPECT_EQ(GetGameClock().GetHour(), 1);
  for (Character* c : {&anna, &boris}) {
    EXPECT_EQ(c->mCurrentPlan.mAction, "idle") << c->mUid;
    EXPECT_EQ(c->mTaskActive, 0) << c->mUid;
  }
  EXPECT_EQ(anna.GetActions().GetCount(), 0);
}

TEST_F(PersonOpsTest, RemovingAFlagStopsThePlansBoundToItButNotTheHeros) {
  Character& hero = Hero(2.5f, 2.5f);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  for (Character* c : {&hero, &anna}) {
    // Both plans carry the same condition, so the different outcome below can come only from who
    // the person is.
    SetPlans(*c, {Plan(7, 0, 9, 0, "dance", 2, "party")});
    c->StartPlan(0);
  }
  GetStory().SetFlag("party");
  GetStory().RemoveFlag("new_minute");  // never told
  EXPECT_EQ(anna.mCurrentPlan.mAction, "dance");
  GetStory().RemoveFlag("party");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "idle");
  EXPECT_EQ(hero.mCurrentPlan.mAction, "dance");
}

TEST_F(PersonOpsTest, ItemTestsFindThePersonByName) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  anna.mDisplayName = u"Anna Lind";
  anna.GetInventory().AddItem(21);
  cGameData& game = GetGameData();
  EXPECT_TRUE(game.PersonHasItem(u"Anna Lind", 21));
  EXPECT_TRUE(game.PersonHasItem(u"anna", 21));  // the model name of the place tables
  EXPECT_FALSE(game.PersonHasItem(u"Anna Lind", 22));
  EXPECT_FALSE(game.PersonHasItem(u"Nobody", 21));
  VipPlaceRecord shelf;
  shelf.mName = "101_shelf";
  shelf.mScene = 101;
  shelf.mPointX = 10.0f, shelf.mPointY = 2.0f;
  shelf.mUser = "-";
  shelf.mFlag = "-";
  // The item the place asks for is 21, the one anna carries; the "-" in user and flag sets no
  // further condition.
  shelf.mNumber = 21;
  game.mVipPlaces.push_back(shelf);
  EXPECT_TRUE(game.CanUseVipPlace("anna", "101_shelf", 10, 2));
  EXPECT_EQ(game.mPlaceNeedsItem, 1);
  EXPECT_EQ(game.mPlaceItemMissing, 0);
  // This test creates no boris, and a name without a person counts as not having the item. The
  // answer is still true: a missing item is reported through mPlaceItemMissing, so a caller has to
  // look at that as well.
  EXPECT_TRUE(game.CanUseVipPlace("boris", "101_shelf", 10, 2));
  EXPECT_EQ(game.mPlaceItemMissing, 1);
}

TEST_F(PersonOpsTest, TheFirstSpeechStartsOnceAndNeverWithADoctor) {
  WriteScript("anna", "speeches = 0\nfunction on_speech() speeches = speeches + 1 end\n");
  Hero(2.5f, 2.5f);
  Character& anna = Person(3, "anna", 3.5f, 2.5f);
  Character& doc = Person(5, "doc", 4.5f, 2.5f);
  doc.mProfession = "d";
  cGameData& game = GetGameData();
  EXPECT_FALSE(game.HandleFirstSpeech(5));
  // The refusal must leave no trace, or a partner would be held without any talk.
  EXPECT_EQ(game.mTalkPartner, nullptr);
  EXPECT_TRUE(game.HandleFirstSpeech(3));
  EXPECT_EQ(game.mTalkPartner, &anna);
  EXPECT_EQ(game.mDialogOpen, 1);
  EXPECT_EQ(game.mSpeechOpen, 1);
  EXPECT_EQ(ScriptGlobal(anna, "speeches"), "1");
  EXPECT_EQ(game.mDialogText, anna.mDisplayName);  // the partner's name as the speech line
  EXPECT_TRUE(game.mHero->KnowsNumberOf(3));       // the hero noted the partner
  EXPECT_FALSE(GetStory().FlagPresent("first speech person"));
  game.mHero->SetLastSpeechTime(3, "exam");
  EXPECT_FALSE(game.HandleFirstSpeech(3));  // two topics: no first speech any more
  EXPECT_FALSE(game.HandleFirstSpeech(99));
}

TEST_F(PersonOpsTest, TheFirstSpeechStopsThePartnerAndStartsItsTalkPlan) {
  SetTime(8, 30);
  Hero(2.5f, 2.5f);
  Character& anna = Person(3, "anna", 3.5f, 2.5f);
  // The talk plan's times give a length, not a time of day: from 0:00 to 0:30 is half an hour. The
  // first speech moves it to the present, so 8:30 plus 30 minutes carries over the hour to 9:00.
  SetPlans(anna, {Plan(8, 0, 12, 0, "read"), Plan(0, 0, 0, 30, "talk", 2, "anna_talk")});
  anna.StartPlan(0);
  anna.MoveTo("", 9.5f, 9.5f);
  ASSERT_GT(anna.GetActions().GetCount(), 0);
  ASSERT_FALSE(GetStory().FlagPresent("anna_talk"));
  ASSERT_TRUE(GetGameData().HandleFirstSpeech(3));
  EXPECT_EQ(anna.GetActions().GetCount(), 0) << "the partner stops where it stands";
  EXPECT_EQ(anna.mTaskActive, 0);
  EXPECT_TRUE(GetStory().FlagPresent("anna_talk"));
  // The talk plan now runs from this minute for its half hour, and it is the
  // plan the person's next plan choice takes.
  EXPECT_EQ(anna.mPlans[1].mStartHour, 8);
  EXPECT_EQ(anna.mPlans[1].mStartMinute, 30);
  EXPECT_EQ(anna.mPlans[1].mEndHour, 9);
  EXPECT_EQ(anna.mPlans[1].mEndMinute, 0);
  // The "read" plan also covers 8:30, so the talk plan has to win over it and not merely be valid.
  ASSERT_TRUE(anna.FindPlanForTime());
  EXPECT_EQ(anna.mCurrentPlan.mAction, "talk");
  EXPECT_EQ(anna.mCurrentPlan.mCondition, "anna_talk");
}

TEST_F(PersonOpsTest, DueMessagesReachTheHeroAndReadOnesLeaveIt) {
  Character& hero = Hero(2.5f, 2.5f);
  cGameData& game = GetGameData();
  game.mSmsList.clear();
  // The text table is kept here and put back at the end, because the test fills it with its own
  // rows.
  const std::vector<SmsTextRecord> texts = game.mSmsTexts;
  game.mSmsTexts.clear();
  for (auto [id, scene] : {std::pair{7, 305}, std::pair{8, 120}, std::pair{9, 130}}) {
    SmsListRecord r;
    r.mId = id;
    r.mScene = scene;
    game.mSmsList.push_back(r);
    game.mSmsTexts.push_back(SmsTextRecord{u"s", id, {0, 0, 0}, u"place", u"text"});
  }
  // The hero receives the message as Character::SendSMS hands it over: from
  // itself, stamped with the game clock.
  GetGameClock().SetDate(9, 3, 1, 8, 30);
  // Each call hands over at most one message. The first row, for scene 305, is passed over without
  // blocking those behind it, so message 8 comes first and 9 with the next call.
  EXPECT_TRUE(game.DeliverDueSms());
  ASSERT_EQ(hero.mSmsList.size(), 1u);
  EXPECT_EQ(hero.mSmsList[0].mMessageId, 8);
  EXPECT_EQ(hero.mSmsList[0].mPartnerUid, hero.mUid);
  EXPECT_EQ(hero.mSmsList[0].mPartnerName, hero.mDisplayName);
  EXPECT_EQ(hero.mSmsList[0].mHour, 8);
  EXPECT_EQ(hero.mSmsList[0].mMinute, 30);
  EXPECT_TRUE(hero.mNewSms);
  EXPECT_TRUE(game.DeliverDueSms());
  EXPECT_FALSE(game.DeliverDueSms());  // 305 lies in another region
  // Reading takes the message out of the hero's list, but its row in the game's list stays and
  // only loses its mNew mark, so the row numbers used below still hold.
  game.SetSmsRead(8);
  ASSERT_EQ(hero.mSmsList.size(), 1u);
  EXPECT_EQ(hero.mSmsList[0].mMessageId, 9);
  EXPECT_EQ(game.mSmsList[1].mNew, 0);
  // A job cheque for a message is what reads it: its row and the hero's copy.
  hero.WriteCheckJob(9, 4);
  EXPECT_TRUE(hero.mSmsList.empty());
  EXPECT_EQ(game.mSmsList[2].mNew, 0);
  game.mSmsList.clear();
  game.mSmsTexts = texts;
}

}  // namespace
