// Plan tables, plan choice by time and by flag, starting an entry, binding
// plans to story flags, the task test, idle plans and study seats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "plan_fixture.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using plan_test::Row;
using script_test::LogWatch;

// Keeps the log entries of every kind whose text contains the given words, in logging order. The
// tests use the size of the result to check that a message came exactly once, so the words must be
// specific enough to match one message only.
std::vector<std::string> Errors(const LogWatch& log, const char* containing) {
  std::vector<std::string> out;
  for (const auto& e : log.Entries()) {
    const std::string text = txt::Utf16ToUtf8(e.text);
    if (text.find(containing) != std::string::npos) out.push_back(text);
  }
  return out;
}

// The actions in table order. Comparing this whole list checks which rows were kept, their order,
// and that nothing is left over from an earlier load.
std::vector<std::string> Actions(const Character& c) {
  std::vector<std::string> out;
  for (const PlanRecord& p : c.mPlans) out.push_back(p.mAction);
  return out;
}

// Loading starts here from one known place, 101_courtyard, and a shared table of two rows. Where a
// person's load takes in the shared rows they come first, so that person's own rows start at index
// 2 of mPlans.
class PlanLoadTest : public plan_test::PlanTest {
 protected:
  void SetUp() override {
    PlanTest::SetUp();
    PlaceRecord place;
    place.mName = "101_courtyard";
    place.mType = "r";
    GetGameData().mPlaces.push_back(place);
    WritePlans("all_plans.csv", {Row{.action = "shared", .condition = "-"}, Row{.action = "shared2", .condition = "late"}});
  }
};

// The file a person's scene selects, by the action its only row carries.
TEST_F(PlanLoadTest, TheRegionOfThePersonsSceneChoosesTheFile) {
  WritePlans("anna.csv", {Row{.action = "own"}});
  WritePlans("london/anna__london.csv", {Row{.action = "london"}});
  WritePlans("japan/anna__japan.csv", {Row{.action = "japan"}});
  WritePlans("mexico/anna__mexico.csv", {Row{.action = "mexico"}});
  // The region does not follow from the hundreds digit alone: 101 and 199 read the london file,
  // but 151 reads the japan one. Scenes 512 and 0 use the plain anna.csv without a region folder.
  struct Case {
    int scene;
    const char* action;
  } cases[] = {{101, "london"}, {199, "london"}, {151, "japan"}, {512, "own"}, {0, "own"}, {702, "mexico"},
               {305, "london"} /* no germany file: London */};
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // The same person loads seven times. Each expected list has exactly three actions, so a load has
  // to replace the table; appending would give six after the second case.
  for (const Case& c : cases) {
    anna.mScene = c.scene;
    EXPECT_TRUE(anna.LoadPlans()) << c.scene;
    EXPECT_EQ(Actions(anna), (std::vector<std::string>{"shared", "shared2", c.action})) << c.scene;
  }
}

TEST_F(PlanLoadTest, AMissingLondonFileKeepsTheSharedPlansAndIsLoggedOnce) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  LogWatch log;
  // The result speaks for the person's own file only. It is false here although the two shared
  // plans were loaded and stay usable.
  EXPECT_FALSE(anna.LoadPlans());
  EXPECT_EQ(Actions(anna), (std::vector<std::string>{"shared", "shared2"}));
  const auto lines = Errors(log, "Hm... File");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("london/anna__london.csv"), std::string::npos);
}

TEST_F(PlanLoadTest, SharedPlansAreBoundToThePersonsOwnFlagAndHeroesGetNone) {
  WritePlans("london/anna__london.csv", {Row{.action = "own"}});
  WritePlans("protagonist.csv", {Row{.action = "hero_own"}});
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  ASSERT_TRUE(anna.LoadPlans());
  // The person's name is put before the condition of each shared row, even before "-", which gives
  // "anna_-". One shared table can so wait for a different flag per person. The person's own row
  // keeps its "-" unchanged.
  EXPECT_EQ(anna.mPlans[0].mCondition, "anna_-");
  EXPECT_EQ(anna.mPlans[1].mCondition, "anna_late");
  EXPECT_EQ(anna.mPlans[2].mCondition, "-");
  // The hero's rows come from protagonist.csv directly, not from a region folder, and the shared
  // rows are left out, so index 0 is already the hero's own row.
  Character& hero = Hero(6.5f, 6.5f);
  ASSERT_TRUE(hero.LoadPlans());
  EXPECT_EQ(Actions(hero), (std::vector<std::string>{"hero_own"}));
}

TEST_F(PlanLoadTest, DurationsFollowTheWindowUnlessAnUntimedRowGivesItsOwn) {
  struct Case {
    // A window gives its own length: 8:00 to 9:30 is 90 minutes, and the 20 in the row is ignored.
    // 0:15 to 0:45 still counts as a window although both hours are 0. Only the row with all four
    // times 0 takes the 45 it names. An end of 24:00 is valid and gives 120.
    int sh, sm, eh, em, duration, expected;
  } cases[] = {{0, 0, 0, 0, 45, 45}, {8, 0, 9, 30, 0, 90}, {8, 0, 9, 30, 20, 90}, {0, 15, 0, 45, 0, 30},
               {22, 0, 24, 0, 0, 120}};
  std::vector<Row> rows;
  for (const Case& c : cases) rows.push_back(Row{.sh = c.sh, .sm = c.sm, .eh = c.eh, .em = c.em, .duration = c.duration});
  WritePlans("london/anna__london.csv", rows);
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  ASSERT_TRUE(anna.LoadPlans());
  ASSERT_EQ(anna.mPlans.size(), 2u + std::size(cases));
  // The 2 skips the shared rows, so case i is compared with the plan made from its own row.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(anna.mPlans[2 + i].mDuration, cases[i].expected) << i;
}

TEST_F(PlanLoadTest, RowsThatCannotRunAreSkippedWithOneLineEach) {
  // Three rows are refused: "a" names an unknown place, "c" ends at hour 31, and the study row has
  // no timetable entry in this test. "b" names the known place. "d" is kept although "xxxxx" is no
  // place either, so that value passes the place check.
  WritePlans("london/anna__london.csv",
             {Row{.action = "a", .location = "101_nowhere"}, Row{.action = "b", .location = "101_courtyard"},
              Row{.sh = 8, .eh = 31, .action = "c"}, Row{.action = "study", .location = "101_courtyard"},
              Row{.action = "d", .location = "xxxxx"}});
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  LogWatch log;
  ASSERT_TRUE(anna.LoadPlans());
  EXPECT_EQ(Actions(anna), (std::vector<std::string>{"shared", "shared2", "b", "d"}));
  EXPECT_EQ(Errors(log, "LOAD PLAN").size(), 3u);
  EXPECT_EQ(anna.mPlans[2].mScene, 101);
  EXPECT_EQ(anna.mPlans[2].mText, u"key not found");
}

TEST_F(PlanLoadTest, AStudyRowWithoutTimesTakesThemFromTheTimetable) {
  StudyRecord s;
  s.mKind = "study";
  s.mName = "c";
  s.mScienceId = 4;
  s.mType = "lecture";
  s.mNumber = 102;
  // mDays has eight elements and is indexed by the weekday number itself, so this lecture is held
  // on days 1, 3 and 5, and element 0 stays 0.
  s.mDays = {0, 1, 0, 1, 0, 1, 0, 0};
  s.mStartHour = 9;
  s.mEndHour = 10;
  s.mEndMinute = 30;
  s.mDuration = 90;
  s.mPerson = "boris";
  s.mScienceName = "Maths";
  GetGameData().mStudiesAndJobs.push_back(s);
  // The row disagrees with the timetable on purpose: it allows all seven days and names a place in
  // 101. The plan must end up with the days of the study record and with scene 102 from its
  // mNumber.
  WritePlans("london/anna__london.csv", {Row{.days = "1;1;1;1;1;1;1", .action = "study", .science = 4,
                                             .location = "101_courtyard"}});
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  ASSERT_TRUE(anna.LoadPlans());
  const PlanRecord& p = anna.mPlans.back();
  EXPECT_EQ(p.mStartHour, 9);
  EXPECT_EQ(p.mEndHour, 10);
  EXPECT_EQ(p.mEndMinute, 30);
  EXPECT_EQ(p.mDuration, 90);
  EXPECT_EQ(p.mScene, 102);
  // The record's mName, mPerson and mScienceName arrive under other field names in the plan:
  // mCategory, mOwner and mTextKey.
  EXPECT_EQ(p.mCategory, "c");
  EXPECT_EQ(p.mOwner, "boris");
  EXPECT_EQ(p.mTextKey, "Maths");
  EXPECT_EQ(p.mDays, (std::array<int, 8>{0, 1, 0, 1, 0, 1, 0, 0}));
}

TEST_F(PlanLoadTest, ReloadPlanReadsOnlyPlainVariantNames) {
  WritePlans("exam/anna__exam.csv", {Row{.action = "exam_day"}});
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  LogWatch log;
  // The variant becomes part of a path, so names with dots, a slash or a space, and the empty
  // name, are turned down with a message of their own. "missing" is a well-formed name and gets as
  // far as the file, hence the different message below.
  for (const char* bad : {"../exam", "exam/..", "", "a b"}) EXPECT_FALSE(anna.ReloadPlan(bad)) << bad;
  EXPECT_EQ(Errors(log, "refuses").size(), 4u);
  EXPECT_FALSE(anna.ReloadPlan("missing"));
  EXPECT_EQ(Errors(log, "error: File data/new_plans/missing/anna__missing.csv not found").size(), 1u);
  // The capital letter makes no difference to the file found. A reload replaces the whole table
  // and does not add the shared rows again, so one action is left.
  ASSERT_TRUE(anna.ReloadPlan("Exam"));
  EXPECT_EQ(Actions(anna), (std::vector<std::string>{"exam_day"}));
}

// ---- plan choice ---------------------------------------------------------------------------

class PlanChoiceTest : public plan_test::PlanTest {};

// Each case sets flags, clock, table and running plan anew and then asks for one choice. Rows with
// a condition are looked at before rows without one, and the first that fits is taken. When
// nothing fits, the person ends up idle.
TEST_F(PlanChoiceTest, TheTimeAndTheFlagsChooseThePlan) {
  struct Case {
    const char* what;
    int hour, minute;
    std::vector<PlanRecord> plans;
    std::vector<std::string> flags;
    PlanRecord running;
    std::string expected;  // the running action afterwards
  };
  // The two running plans differ in priority, 0 and 5. A flagged plan of priority 3 replaces the
  // first but not the second, while an unconditioned plan of priority 1 replaces even the second.
  auto idle = Plan(0, 0, 0, 0, "idle", 0);
  auto busy5 = Plan(7, 0, 9, 0, "busy", 5);
  // A window holds from its start up to, but not including, its end: at 9:00 the plan 8:00 to 9:00
  // is over and 9:00 to 10:00 applies. The minute 23:59 is an exception. It already selects the
  // plan that starts at 0:00, not the one from 23:00 to 24:00.
  const std::vector<Case> cases = {
      {"midnight plan at 23:59", 23, 59, {Plan(23, 0, 24, 0, "late"), Plan(0, 0, 1, 0, "early")}, {}, idle, "early"},
      {"window end excluded", 9, 0, {Plan(8, 0, 9, 0, "a"), Plan(9, 0, 10, 0, "b")}, {}, idle, "b"},
      {"end before start never holds", 23, 30, {Plan(23, 0, 1, 0, "wrap")}, {}, idle, "idle"},
      {"conditioned wins", 8, 0, {Plan(7, 0, 9, 0, "plain", 8), Plan(7, 0, 9, 0, "flagged", 1, "f")}, {"f"}, idle,
       "flagged"},
      {"first conditioned wins", 8, 0, {Plan(7, 0, 9, 0, "x", 1, "f"), Plan(7, 0, 9, 0, "y", 1, "g")}, {"f", "g"},
       idle, "x"},
      {"flag absent", 8, 0, {Plan(7, 0, 9, 0, "x", 1, "f"), Plan(7, 0, 9, 0, "plain")}, {}, idle, "plain"},
      // The flag plan may not replace the running one; nothing else holds, so idle.
      {"low conditioned cannot replace", 8, 0, {Plan(7, 0, 9, 0, "x", 3, "f")}, {"f"}, busy5, "idle"},
      {"low conditioned replaces an idle plan", 8, 0, {Plan(7, 0, 9, 0, "x", 3, "f")}, {"f"}, idle, "x"},
      {"unconditioned replaces regardless", 8, 0, {Plan(7, 0, 9, 0, "plain", 1)}, {}, busy5, "plain"},
      {"untimed never by time", 8, 0, {Plan(0, 0, 0, 0, "untimed")}, {}, idle, "idle"},
  };
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  for (const Case& c : cases) {
    // The story is shared by all cases, so a flag left from the one before would make a
    // conditioned row hold by accident.
    GetStory().ClearFlags();
    for (const auto& f : c.flags) GetStory().SetFlag(f);
    SetTime(c.hour, c.minute);
    SetPlans(anna, c.plans);
    anna.mCurrentPlan = c.running;
    anna.FindPlanForTime();
    EXPECT_EQ(anna.mCurrentPlan.mAction, c.expected) << c.what;
  }
}

TEST_F(PlanChoiceTest, TheHeroTakesPriorityFivePlansOnlyInAutoMode) {
  Character& hero = Hero(5.5f, 5.5f);
  SetTime(8, 0);
  // Both rows have priority 5, so without auto mode neither is taken, not even the one whose flag
  // is set. With auto mode the first row wins although the other's flag is present, unlike the
  // "conditioned wins" case of an ordinary person.
  SetPlans(hero, {Plan(7, 0, 9, 0, "auto", 5, "-", "101_x"), Plan(7, 0, 9, 0, "flagged5", 5, "f", "101_x")});
  GetStory().SetFlag("f");
  hero.mAutoMode = false;
  EXPECT_FALSE(hero.FindPlanForTime());
  EXPECT_EQ(hero.mCurrentPlan.mAction, "idle");
  hero.mAutoMode = true;
  EXPECT_TRUE(hero.FindPlanForTime());
  EXPECT_EQ(hero.mCurrentPlan.mAction, "auto");
}

TEST_F(PlanChoiceTest, AHeroPlanInAnotherRegionSendsTheHeroToTheAirport) {
  Character& hero = Hero(5.5f, 5.5f);
  hero.mAutoMode = true;
  SetTime(8, 0);
  SetPlans(hero, {Plan(7, 0, 9, 0, "abroad", 1, "-", "201_gate")});
  // The result is true although "abroad" does not become the running plan. Its row is marked done,
  // auto mode is switched off, a stop action is first in the queue and the airport speech is
  // chosen instead.
  EXPECT_TRUE(hero.FindPlanForTime());
  EXPECT_EQ(hero.mPlans[0].mDone, 1);
  EXPECT_FALSE(hero.mAutoMode);
  EXPECT_NE(hero.mCurrentPlan.mAction, "abroad");
  EXPECT_EQ(hero.GetActions().Get(0).mType, kActionStopPlan);
  EXPECT_EQ(GetGameData().mSpeechKey, "protagonist/airport");
}

TEST_F(PlanChoiceTest, APersonWithoutAPlanIsLoggedAndGivenItsNoPlanEntry) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(12, 5, 3);
  // The fallback entry is found by its action, spelled exactly "no_plane". Its four times are 0,
  // so the choice by time passes over it until nothing else holds.
  PlanRecord none = Plan(0, 0, 0, 0, "no_plane", 0);
  none.mDuration = 30;
  SetPlans(anna, {Plan(7, 0, 9, 0, "morning"), none});
  LogWatch log;
  // The result stays false even though the fallback entry becomes the running plan, so a caller
  // cannot take false to mean that nothing was changed. The entry runs from now for its duration:
  // 12:05 plus 30 minutes ends at 12:35.
  EXPECT_FALSE(anna.FindPlanForTime());
  const auto lines = Errors(log, "not found plan");
  ASSERT_EQ(lines.size(), 1u);
  // Hour and minute are logged without padding, so 12:05 reads "12:5". The space at the end of the
  // expected text keeps it from also matching a time such as 12:50.
  EXPECT_NE(lines[0].find(" -> for anna not found plan dw = 3 time 12:5 "), std::string::npos) << lines[0];
  EXPECT_EQ(anna.mCurrentPlan.mAction, "no_plane");
  EXPECT_EQ(anna.mCurrentPlan.mStartHour, 12);
  EXPECT_EQ(anna.mCurrentPlan.mEndMinute, 35);
}

TEST_F(PlanChoiceTest, TheSameActionIsNotInterruptedButAnotherOneStopsThePerson) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(8, 0);
  SetPlans(anna, {Plan(7, 0, 9, 0, "walk")});
  // The running plan's window ended at 7:00 in both rounds, so "walk" from 7:00 to 9:00 is chosen
  // each time. Only the action decides whether the movement survives: from "walk" to "walk" it
  // goes on, from "read" to "walk" it stops.
  for (const auto& [running, walking] : {std::pair{"walk", true}, std::pair{"read", false}}) {
    anna.mCurrentPlan = Plan(6, 0, 7, 0, running);
    // The move has to be started with RunNextAction before the choice is made. Otherwise the
    // person would stand still in either round and the check after it would show nothing.
    anna.MoveTo("", 9.5f, 9.5f);
    ASSERT_TRUE(anna.RunNextAction());
    ASSERT_TRUE(anna.IsWalking());
    anna.FindPlanForTime();
    EXPECT_EQ(anna.mCurrentPlan.mAction, "walk") << running;
    EXPECT_EQ(anna.IsWalking(), walking) << running;  // only a new action stops the person
    anna.Stop();
  }
}

TEST_F(PlanChoiceTest, APlanForAFlagStartsOnlyForTheExamOwnerAndFlagRemovalStopsIt) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(8, 0);
  PlanRecord exam = Plan(7, 0, 9, 0, "examen", 5, "exam_now");
  exam.mOwner = "boris";
  PlanRecord talk = Plan(7, 0, 9, 0, "talk", 2, "anna_talk");
  SetPlans(anna, {exam, talk});
  // The exam row carries the flag and its window holds, but its owner is boris, so anna does not
  // start it and stays idle.
  EXPECT_FALSE(anna.FindPlanForFlag("exam_now"));
  EXPECT_EQ(anna.mCurrentPlan.mAction, "idle");
  // The story flag is not set yet at this point. The search goes by the condition written in the
  // table, not by the flags present in the story.
  EXPECT_TRUE(anna.FindPlanForFlag("anna_talk"));
  EXPECT_EQ(anna.mCurrentPlan.mAction, "talk");
  GetStory().SetFlag("anna_talk");
  GetStory().RemoveFlag("anna_talk");  // the story tells every person but the hero
  EXPECT_EQ(anna.mCurrentPlan.mAction, "idle");
}

TEST_F(PlanChoiceTest, TheSceneOfThePlanOfTheMomentPlacesThePerson) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(10, 0);
  SetPlans(anna, {Plan(7, 0, 9, 0, "early", 1, "-", "103_queue"), Plan(9, 0, 11, 0, "flagged", 1, "f", "158_checkin"),
                  Plan(9, 0, 11, 0, "lecture", 1, "-", "102_front")});
  // At 10:00 the first row is over and the second lacks its flag, which leaves the lecture in 102.
  // Once the flag is set the second row counts and gives 158. At 12:00 no row holds, and 0 stands
  // for no scene.
  EXPECT_EQ(anna.FindCurrentPlanScene(), 102);
  GetStory().SetFlag("f");
  EXPECT_EQ(anna.FindCurrentPlanScene(), 158);
  SetTime(12, 0);
  EXPECT_EQ(anna.FindCurrentPlanScene(), 0);
}

// ---- starting a plan ---------------------------------------------------------------------------

TEST_F(PlanChoiceTest, StartingAPlanFillsItsRunTimeFields) {
  Character& hero = Hero(5.5f, 5.5f);
  Character& anna = Person(3, "anna", 7.5f, 8.5f);
  SetTime(14, 30);
  LogWatch log;
  SetPlans(hero, {Plan(14, 0, 16, 0, "read")});
  // The running plan starts now, not at the start of its window: from 14:30 to the end at 16:00
  // leaves 90 minutes, and the task gets the same 90. The window in the table is 120 minutes long.
  hero.StartPlan(0);
  EXPECT_EQ(hero.mCurrentPlan.mStartHour, 14);
  EXPECT_EQ(hero.mCurrentPlan.mStartMinute, 30);
  EXPECT_EQ(hero.mCurrentPlan.mDuration, 90);
  EXPECT_EQ(hero.mTaskActive, 90);
  EXPECT_EQ(Errors(log, "130 plan = read  time = 90").size(), 1u);

  PlanRecord untimed = Plan(0, 0, 0, 0, "rest");
  untimed.mDuration = 0;
  // A "follow" plan names a person as its location. Run slots 1 and 2 then hold the hero's cell, 5
  // and 5 from 5.5 and 5.5. Anna's own position would have given 7 and 8.
  PlanRecord follow = Plan(0, 0, 0, 0, "follow", 1, "-", "hero");
  // The scene of a "nobel" plan does not come from its location: the row names a place in 101, but
  // the started plan has scene 164. At 14:30 the window to 15:00 leaves the 30 minutes checked
  // below.
  PlanRecord nobel = Plan(14, 0, 15, 0, "nobel", 1, "-", "101_x");
  nobel.mDuration = 0;
  SetPlans(anna, {untimed, nobel, follow});
  // Set to false first, so that the check after StartPlan proves that starting an entry sets it.
  anna.mAtEndStation = false;
  anna.StartPlan(0);
  EXPECT_EQ(anna.mTaskActive, 0);
  EXPECT_EQ(anna.mCurrentPlan.mScene, 101);
  EXPECT_TRUE(anna.mAtEndStation);
  EXPECT_EQ(anna.mCurrentPlan.mRunSlots[3], -1);
  anna.StartPlan(1);
  EXPECT_EQ(anna.mCurrentPlan.mScene, 164);
  EXPECT_EQ(anna.mCurrentPlan.mDuration, 30);  // a person's duration runs from now
  anna.StartPlan(2);
  EXPECT_EQ(anna.mCurrentPlan.mRunSlots[1], 5);
  EXPECT_EQ(anna.mCurrentPlan.mRunSlots[2], 5);
  anna.StartPlan(7);  // no such entry: a warning, nothing changes
  EXPECT_EQ(anna.mCurrentPlan.mAction, "follow");
}

// ---- plans bound to flags ---------------------------------------------------------------------------

TEST_F(PlanChoiceTest, ActivationRetimesTheFlagPlanFromNowWithoutWrapping) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(23, 40);
  // The window keeps its length when it is moved: 45 minutes from 23:40 end at 24:25. The hour
  // stays 24 instead of becoming 0, because a window whose end lies before its start never holds.
  PlanRecord p = Plan(8, 0, 8, 45, "talk", 2, "anna_talk");
  p.mDone = 1;
  PlanRecord q = Plan(8, 0, 8, 30, "walk", 2);
  q.mDone = 1;
  SetPlans(anna, {p, q});
  anna.ActivatePlanForFlag("anna_talk");
  EXPECT_EQ(anna.mPlans[0].mStartHour, 23);
  EXPECT_EQ(anna.mPlans[0].mStartMinute, 40);
  EXPECT_EQ(anna.mPlans[0].mEndHour, 24);
  EXPECT_EQ(anna.mPlans[0].mEndMinute, 25);
  EXPECT_EQ(anna.mPlans[0].mDone, 0);
  EXPECT_TRUE(GetStory().FlagPresent("anna_talk"));
  // The flag is set only when a row of this person carries it, so an unknown name leaves the story
  // unchanged.
  anna.ActivatePlanForFlag("nobody_has_it");
  EXPECT_FALSE(GetStory().FlagPresent("nobody_has_it"));
  // This call looks for the action instead of the flag and starts the entry as well. Its 30
  // minutes from 23:40 end at 24:10, again without wrapping.
  anna.ActivatePlan("walk");
  EXPECT_EQ(anna.mPlans[1].mDone, 1);  // ActivatePlan leaves the done flag
  EXPECT_EQ(anna.mCurrentPlan.mAction, "walk");
  EXPECT_EQ(anna.mCurrentPlan.mEndHour, 24);
  EXPECT_EQ(anna.mCurrentPlan.mEndMinute, 10);
}

TEST_F(PlanChoiceTest, TheLevelActivatesTheHerosFlagPlanAndItStartsAtOnce) {
  Character& hero = Hero(5.5f, 5.5f);
  SetTime(14, 10);
  PlanRecord reading = Plan(14, 0, 16, 0, "read", 2);
  // This row would not run by itself at 14:10, because its window is long over and it is marked
  // done. Activation has to repair both before the plan can start.
  PlanRecord called = Plan(8, 0, 8, 30, "cafe", 2, "cafe_call");
  called.mDuration = 30;
  called.mDone = 1;
  SetPlans(hero, {reading, called});
  hero.StartPlan(0);
  ASSERT_EQ(hero.mCurrentPlan.mAction, "read");
  // The call goes through the level, which finds the hero in the game data. The running "read" has
  // the same priority 2 and a window open until 16:00, yet it is replaced at once.
  mMap.ProtagonistActivatePlanForFlag("cafe_call");
  EXPECT_TRUE(GetStory().FlagPresent("cafe_call"));
  EXPECT_EQ(hero.mCurrentPlan.mAction, "cafe");
  // Both times are compared as minutes of the day: the start is 850 (14:10) and the end 880
  // (14:40), so the row's 30 minutes are kept.
  EXPECT_EQ(hero.mPlans[1].mStartHour * 60 + hero.mPlans[1].mStartMinute, 14 * 60 + 10);
  EXPECT_EQ(hero.mPlans[1].mEndHour * 60 + hero.mPlans[1].mEndMinute, 14 * 60 + 40);
  EXPECT_EQ(hero.mPlans[1].mDone, 0);
  // A flag no plan carries is not set and re-times nothing.
  mMap.ProtagonistActivatePlanForFlag("no_plan_has_it");
  EXPECT_FALSE(GetStory().FlagPresent("no_plan_has_it"));
  EXPECT_EQ(hero.mPlans[0].mStartHour * 60 + hero.mPlans[0].mStartMinute, 14 * 60);
  EXPECT_EQ(hero.mPlans[1].mStartHour * 60 + hero.mPlans[1].mStartMinute, 14 * 60 + 10);
  // Without a hero: a warning, no effect.
  GetGameData().mHero = nullptr;
  script_test::LogWatch log;
  mMap.ProtagonistActivatePlanForFlag("cafe_call");
  EXPECT_EQ(Errors(log, "ProtagonistActivatePlanForFlag").size(), 1u);
}

TEST_F(PlanChoiceTest, OncePlansLoseTheirFlagAfterTheWindowAndOnlyThey) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  PlanRecord once = Plan(8, 0, 9, 0, "walk", 9, "once_flag");
  // The "*" is what makes a plan a once plan. The second row has the same window but no mark, and
  // so keeps its flag below.
  once.mOnce = "*";
  PlanRecord lasting = Plan(8, 0, 9, 0, "read", 2, "lasting_flag");
  SetPlans(anna, {once, lasting});
  GetStory().SetFlag("once_flag");
  GetStory().SetFlag("lasting_flag");
  SetTime(8, 59);
  anna.ClearFlagsInPlan();
  EXPECT_TRUE(GetStory().FlagPresent("once_flag"));
  // The person the hero talks with keeps its flags while the dialog is open.
  SetTime(9, 0);
  // Only the open dialog protects the flag. Anna stays the talk partner after mDialogOpen goes
  // back to 0, and the next call removes the flag all the same.
  GetGameData().mDialogOpen = 1;
  GetGameData().mTalkPartner = &anna;
  anna.ClearFlagsInPlan();
  EXPECT_TRUE(GetStory().FlagPresent("once_flag"));
  GetGameData().mDialogOpen = 0;
  anna.ClearFlagsInPlan();
  EXPECT_FALSE(GetStory().FlagPresent("once_flag"));
  EXPECT_TRUE(GetStory().FlagPresent("lasting_flag"));
  EXPECT_EQ(anna.mPlans[0].mDone, 1);
  EXPECT_EQ(anna.mPlans[0].mEndHour, 0);  // priority 9 loses its window
}

TEST_F(PlanChoiceTest, RefreshSetsOnceFlagsInTheirWindowAndEndsTasksOnlyOutOfView) {
  Character& here = Person(3, "anna", 5.5f, 5.5f);
  // Boris has the same table and the same running plan as anna but is in scene 102, so any
  // difference between the two below comes from the scene alone.
  Character& away = Person(4, "boris", 5.5f, 5.5f, 102);
  PlanRecord once = Plan(8, 0, 9, 0, "meeting", 2, "meet");
  once.mOnce = "*";
  PlanRecord early = Plan(0, 15, 0, 45, "night", 2, "night_flag");
  early.mOnce = "*";
  for (Character* c : {&here, &away}) {
    SetPlans(*c, {once, early});
    c->mCurrentPlan = Plan(7, 0, 10, 0, "read");
  }
  // At 9:00 the once plan from 8:00 to 9:00 still sets its flag here, while the plan choice at the
  // same minute would treat that window as over.
  SetTime(9, 0);  // both ends count here
  here.UpdateTaskFromPlans();
  away.UpdateTaskFromPlans();
  EXPECT_TRUE(GetStory().FlagPresent("meet"));
  EXPECT_EQ(here.mCurrentPlan.mDone, 0);
  // The running plan lasts until 10:00, so its own window does not end it. It is marked done only
  // for the person in the other scene, while anna's is left running.
  EXPECT_EQ(away.mCurrentPlan.mDone, 1);
  SetTime(0, 30);
  here.UpdateTaskFromPlans();
  EXPECT_FALSE(GetStory().FlagPresent("night_flag"));  // 00:15-00:45 counts as untimed
}

TEST_F(PlanChoiceTest, CancellingTheHerosFlagPlanDropsFlagWindowAndPriority) {
  Character& hero = Hero(5.5f, 5.5f);
  SetTime(8, 0);
  PlanRecord p = Plan(7, 0, 9, 0, "hulahoop", 9, "hero_hulahoop_time");
  SetPlans(hero, {p});
  GetStory().SetFlag("hero_hulahoop_time");
  hero.StartPlan(0);
  // The running plan is a copy of the table row, so cancelling has to change both. The row loses
  // its window and can no longer be chosen by time, and the copy loses its priority of 9. The flag
  // goes too, so the condition no longer holds.
  hero.CancelCurrentPlanItem();
  EXPECT_FALSE(GetStory().FlagPresent("hero_hulahoop_time"));
  EXPECT_EQ(hero.mPlans[0].mStartHour, 0);
  EXPECT_EQ(hero.mPlans[0].mEndHour, 0);
  EXPECT_EQ(hero.mCurrentPlan.mPriority, 0);
}

// ---- the task ---------------------------------------------------------------------------------------

TEST_F(PlanChoiceTest, TheTaskEndsAtTheEndOfTheWindow) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  anna.mCurrentPlan = Plan(8, 0, 9, 0, "read");
  // No active task counts as ended whatever the clock says, so this first check needs no time set.
  anna.mTaskActive = 0;
  EXPECT_TRUE(anna.TaskEnded());
  anna.mTaskActive = 30;
  anna.mCurrentPlan = Plan(0, 30, 0, 45, "read");  // both hours 0
  EXPECT_FALSE(anna.TaskEnded());
  anna.mCurrentPlan = Plan(8, 0, 9, 0, "read");
  SetTime(8, 59);
  EXPECT_FALSE(anna.TaskEnded());
  SetTime(9, 0);
  EXPECT_TRUE(anna.TaskEnded());
  // The test is not a pure question: when the window is over it also sets mTaskActive to 0, so
  // later calls already find no active task.
  EXPECT_EQ(anna.mTaskActive, 0);
}

TEST_F(PlanChoiceTest, CompletingAPlanStopsAtTheFirstOnceFlagEntry) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  // All three rows share the action "read", by which the finished plan is matched in the table.
  // The first is marked done and the search goes on. The once row is marked done, loses its flag
  // and its window, and ends the search.
  PlanRecord a = Plan(7, 0, 9, 0, "read");
  PlanRecord b = Plan(8, 0, 9, 0, "read", 9, "read_flag");
  b.mOnce = "*";
  PlanRecord c = Plan(6, 0, 9, 0, "read");
  SetPlans(anna, {a, b, c});
  GetStory().SetFlag("read_flag");
  anna.mCurrentPlan = Plan(7, 0, 9, 0, "read");
  SetTime(8, 30);
  anna.CompleteCurrentPlan();
  EXPECT_EQ(anna.mPlans[0].mDone, 1);
  EXPECT_EQ(anna.mPlans[1].mDone, 1);
  EXPECT_EQ(anna.mPlans[2].mDone, 0);  // after the once entry: not reached
  EXPECT_FALSE(GetStory().FlagPresent("read_flag"));
  EXPECT_EQ(anna.mPlans[1].mEndHour, 0);
}

TEST_F(PlanChoiceTest, TheNextTaskDependsOnTheRunningPlan) {
  Character& hero = Hero(5.5f, 5.5f);
  Character& anna = Person(3, "anna", 7.5f, 7.5f);
  SetTime(8, 0);
  // Hero and person react in opposite ways to the running priority: 9 gives the hero a next task
  // and 4 does not, while a person goes on at 4 and at 9 has to ask the plan choice.
  struct Case {
    const char* what;
    Character* who;
    PlanRecord running;
    int taskActive;
    bool partner;
    bool expected;
  } cases[] = {
      {"hero, running priority 9", &hero, Plan(7, 0, 9, 0, "x", 9), 30, false, true},
      {"hero, running priority 4", &hero, Plan(7, 0, 9, 0, "x", 4), 30, false, false},
      {"person, running priority 4", &anna, Plan(7, 0, 9, 0, "x", 4), 30, false, true},
      {"person, running priority 9: asks the plan choice (none)", &anna, Plan(7, 0, 9, 0, "x", 9), 30, false, false},
      {"person, idle and talking with the hero", &anna, Plan(0, 0, 0, 0, "idle", 3), 0, true, false},
  };
  // With empty tables the plan choice finds nothing, so a true result here can only come from the
  // running plan.
  SetPlans(anna, {});
  SetPlans(hero, {});
  for (const Case& c : cases) {
    c.who->mCurrentPlan = c.running;
    c.who->mTaskActive = c.taskActive;
    GetGameData().mTalkPartner = c.partner ? c.who : nullptr;
    EXPECT_EQ(c.who->SetNextTask(), c.expected) << c.what;
  }
  // Idle with a plan for now: the choice starts it at once.
  GetGameData().mTalkPartner = nullptr;
  SetPlans(anna, {Plan(7, 0, 9, 0, "work")});
  anna.SetIdle();
  EXPECT_TRUE(anna.SetNextTask());
  EXPECT_EQ(anna.mCurrentPlan.mAction, "work");
}

TEST_F(PlanChoiceTest, ThePlanNowCheckWakesOnlyAPersonWhoseTaskIsOverForAnotherPlan) {
  Character& anna = Person(3, "anna", 7.5f, 7.5f);
  // This idle plan is still inside its window at 8:00, so the cases that use it show that being
  // idle is enough to be woken and its end need not be awaited.
  auto idle = Plan(7, 30, 8, 30, "idle", 0);
  auto workRunning = Plan(7, 0, 9, 0, "work");
  // Its window ended at 7:30, so at 8:00 the task counts as over although its case still gives it
  // 20 minutes of active task.
  auto readEnded = Plan(6, 0, 7, 30, "read");
  struct Case {
    const char* what;
    int hour, minute, weekday;
    std::vector<PlanRecord> plans;
    std::vector<std::string> flags;
    PlanRecord running;
    int taskActive;
    bool partner;
    bool expected;
  };
  auto notTuesday = Plan(7, 0, 9, 0, "work");
  notTuesday.mDays[2] = 0;
  // The flag is present in the case that uses this row, so only the done mark of the once plan
  // keeps it from waking the person.
  auto onceDone = Plan(7, 0, 9, 0, "work", 1, "f");
  onceDone.mOnce = "*";
  onceDone.mDone = 1;
  // At 7:57 this plan has three minutes left. ResetCurrentPlan makes the same kind of plan,
  // priority 9 for five minutes, and other plans must not cut it short.
  auto held = Plan(7, 55, 8, 0, "idle", 9);
  const std::vector<Case> cases = {
      {"idle while a plan holds", 8, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, idle, 0, false, true},
      {"the ended task's window passed", 8, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, readEnded, 20, false, true},
      {"the task still runs", 8, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, Plan(7, 0, 9, 0, "read"), 20, false, false},
      {"an untimed task never ends by time", 8, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, Plan(0, 0, 0, 0, "read"), 20,
       false, false},
      {"the plan of the moment is the one that ended", 8, 0, 1, {workRunning}, {}, workRunning, 0, false, false},
      {"held by the hero (priority 9)", 7, 57, 1, {Plan(7, 0, 9, 0, "work")}, {}, held, 0, false, false},
      {"talking with the hero", 8, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, idle, 0, true, false},
      {"no plan holds now", 10, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, idle, 0, false, false},
      {"window end excluded", 9, 0, 1, {Plan(7, 0, 9, 0, "work")}, {}, idle, 0, false, false},
      {"not today", 8, 0, 2, {notTuesday}, {}, idle, 0, false, false},
      {"flag absent", 8, 0, 1, {Plan(7, 0, 9, 0, "work", 1, "f")}, {}, idle, 0, false, false},
      {"flag present", 8, 0, 1, {Plan(7, 0, 9, 0, "work", 1, "f")}, {"f"}, idle, 0, false, true},
      {"once plan done today", 8, 0, 1, {onceDone}, {"f"}, idle, 0, false, false},
      {"untimed plans are not plans of the moment", 8, 0, 1, {Plan(0, 0, 0, 0, "work")}, {}, idle, 0, false, false},
  };
  for (const Case& c : cases) {
    GetStory().ClearFlags();
    for (const auto& f : c.flags) GetStory().SetFlag(f);
    SetTime(c.hour, c.minute, c.weekday);
    SetPlans(anna, c.plans);
    anna.mCurrentPlan = c.running;
    anna.mTaskActive = c.taskActive;
    GetGameData().mTalkPartner = c.partner ? &anna : nullptr;
    // Only an answer is checked here. The person starts nothing until the idle event runs, as the
    // next test shows.
    EXPECT_EQ(anna.HasPlanNow(), c.expected) << c.what;
  }
  GetGameData().mTalkPartner = nullptr;
}

TEST_F(PlanChoiceTest, AfterTheWakeThePersonRunsThePlanAndIsNotWokenAgain) {
  Character& anna = Person(3, "anna", 7.5f, 7.5f);
  SetTime(8, 0);
  GetStory().ClearFlags();
  // The idle row stands first, so it is the plan of the moment even though "work" holds as well.
  SetPlans(anna, {Plan(7, 0, 9, 0, "idle", 1), Plan(7, 0, 9, 0, "work")});
  // The table's own idle plan of the moment: running it is no reason to wake.
  anna.SetIdle();
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "idle");
  EXPECT_FALSE(anna.HasPlanNow());
  // With the work plan first, an idle person is woken once and then works.
  SetPlans(anna, {Plan(7, 0, 9, 0, "work")});
  anna.SetIdle();
  ASSERT_TRUE(anna.HasPlanNow());
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "work");
  EXPECT_GT(anna.mTaskActive, 0);
  // The plan of the moment is now the running one. If that still counted as a reason to wake, the
  // person would be woken again and again for the same plan.
  EXPECT_FALSE(anna.HasPlanNow());
  // At the end of its window the next plan wakes the person again.
  SetPlans(anna, {Plan(7, 0, 9, 0, "work"), Plan(9, 0, 10, 0, "lunch")});
  // 9:00 belongs to "lunch" alone, since the end of "work" is excluded. That makes the running
  // task over and another plan due in the same minute.
  SetTime(9, 0);
  EXPECT_TRUE(anna.HasPlanNow());
  anna.CallScriptEvent("on_idle");
  EXPECT_EQ(anna.mCurrentPlan.mAction, "lunch");
  EXPECT_FALSE(anna.HasPlanNow());
}

TEST_F(PlanChoiceTest, IdlePlansRunFromNow) {
  Character& anna = Person(3, "anna", 5.5f, 5.5f);
  SetTime(23, 30);
  // An hour from 23:30 ends at 24:30, not at 0:30, in line with the other windows that run past
  // midnight.
  anna.ResetPlanToIdleHour();
  EXPECT_EQ(anna.mCurrentPlan.mAction, "idle");
  EXPECT_EQ(anna.mCurrentPlan.mPriority, 0);
  EXPECT_EQ(anna.mCurrentPlan.mEndHour, 24);
  EXPECT_EQ(anna.mCurrentPlan.mEndMinute, 30);
  EXPECT_EQ(anna.mCurrentPlan.mLocation, "this");
  SetTime(10, 57);
  // This one also gives an idle spell, but of five minutes with priority 9: 10:57 plus 5 is 11:02,
  // carried into the next hour.
  anna.ResetCurrentPlan();
  EXPECT_EQ(anna.mCurrentPlan.mPriority, 9);
  EXPECT_EQ(anna.mCurrentPlan.mEndHour, 11);
  EXPECT_EQ(anna.mCurrentPlan.mEndMinute, 2);
  EXPECT_EQ(anna.mCurrentPlan.mDuration, 5);
  // The window now ends at the current minute, 10:57, so the idle plan is over as soon as it is
  // made.
  anna.ResetPlanToIdleNow();
  EXPECT_EQ(anna.mCurrentPlan.mEndHour * 60 + anna.mCurrentPlan.mEndMinute, 10 * 60 + 57);
  EXPECT_EQ(anna.mPlanRow.mPriority, 9);
}

// ---- study seats ---------------------------------------------------------------------------------

TEST_F(PlanChoiceTest, StudentsGetFreeDesksThenTheFirstKindOnePlace) {
  cGameData& game = GetGameData();
  // Desks come from the vip places and are given out before any ordinary place. What marks them
  // here is the scene number together with the text "parta".
  for (const char* desk : {"102_desk_1", "102_desk_2"}) {
    VipPlaceRecord v;
    v.mName = desk;
    v.mScene = 102;
    v.mText5 = "parta";
    game.mVipPlaces.push_back(v);
  }
  // The place with id 2 stands first in the table, so seating has to pass over it and take the
  // places with id 1 in their table order.
  for (auto [id, name] : {std::pair{2, "102_floor"}, std::pair{1, "102_back_1"}, std::pair{1, "102_back_2"}}) {
    PlaceRecord p;
    p.mId = id;
    p.mName = name;
    game.mPlaces.push_back(p);
  }
  SetTime(9, 0);
  std::vector<Character*> students;
  for (int uid : {3, 4, 5, 6, 7}) {
    Character& s = Person(uid, "s" + std::to_string(uid), 5.5f, 5.5f);
    // Every student starts with an open location. The seat found is written into the student's own
    // plan row, which is checked for the third student below, so the order of the calls decides
    // who sits where.
    PlanRecord study = Plan(9, 0, 10, 0, "study", 1, "-", "xxxxx");
    study.mScene = 102;
    SetPlans(s, {study});
    students.push_back(&s);
  }
  std::vector<std::string> seats;
  // The fifth finds every seat taken and shares the first kind-1 place.
  for (Character* s : students) seats.push_back(s->AssignStudyPlace("s", 102, s->mUid));
  EXPECT_EQ(seats,
            (std::vector<std::string>{"102_desk_1", "102_desk_2", "102_back_1", "102_back_2", "102_back_1"}));
  EXPECT_EQ(students[2]->mPlans[0].mLocation, "102_back_1");
  // No kind-1 place in the scene: "".
  EXPECT_EQ(students[4]->AssignStudyPlace("s", 103, 7), "");
  // A lector gets the lectern and the plan table stays as it was.
  EXPECT_EQ(students[0]->AssignStudyPlace("l", 207, 3), "207_place_lector");
  EXPECT_EQ(students[0]->AssignStudyPlace("l", 102, 3), "102_place_lector");
  EXPECT_EQ(students[0]->mPlans[0].mLocation, "102_desk_1");
}

}  // namespace
