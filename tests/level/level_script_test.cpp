// Level scripts driven through their events: the conformance script over every
// script function, the sample world's scene 101 frame by frame, and script
// errors in each event.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include <luabind/class_info.hpp>

#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "scene/game_clock.h"
#include "platform/text/text.h"
#include "level_fixture.h"
#include "scene/map_scroller.h"
#include "script/registry.h"

using namespace level_test;
using script_test::LogWatch;

namespace {

std::string ReadSource(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The level, the view and a fresh story exposed as the game exposes them.
class ExposedLevel : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    GetStory() = Story();
    cGameData& data = GetGameData();
    data.mLastStoryFlag.clear();
    // The tables the scripts read: the world's quest texts and one news text.
    mFolder.Write("data/language/quests.csv",
                  ReadSource(std::string(VELMORA_RUNTIME_DIR) + "/data/language/quests.csv"));
    GetQuestLog().LoadTexts();
    GetQuestLog().Clear();
    NewsTextRecord welcome;
    welcome.mKey = u"welcome";
    welcome.mText = u"Welcome to the campus";
    data.mNewsTexts = {welcome};
    data.mGlobalTimers.assign(50, 0.0);
    GetGameClock().SetDate(-1, -1, -1, 12, 0);  // midday
    ASSERT_TRUE(Script::ExposeMap(&mMap));
    ASSERT_TRUE(Script::ExposeMapScroller(&mScroller));
    ASSERT_TRUE(Script::ExposeStory(&GetStory()));
  }
  void TearDown() override {
    GetStory() = Story();
    GetQuestLog().Clear();
    GetGameData().mNewsTexts.clear();
    LevelTest::TearDown();
  }
  static std::vector<script_test::LogEntry> Problems(const LogWatch& log) {
    std::vector<script_test::LogEntry> problems;
    for (const auto& e : log.Entries()) {
      if (e.kind == "error" || e.Message().find(u"###error###") != std::u16string::npos) problems.push_back(e);
    }
    return problems;
  }

  Scene::cMapScroller mScroller;
};

class Conformance : public ExposedLevel {};
class Scene101 : public ExposedLevel {};
class EventErrors : public ExposedLevel {};

}  // namespace

TEST_F(Conformance, EveryScriptFunctionAnswersWithItsRegisteredType) {
  LogWatch log;
  luabind::bind_class_info(Script::GetMainState());
  const int slot = Load("conformance.lua", ReadSource(LEVEL_TEST_DIR "/conformance.lua"));
  ASSERT_NE(slot, -1);
  EXPECT_TRUE(Scripting::RunScript("conformance", slot));
  EXPECT_NE(Global(Script::GetMainState(), "conformance_checked"), "nil");
  // The names registered and the names called are the same set (the script
  // asserts every registered one was called; every called one exists).
  const std::string registered = Global(Script::GetMainState(), "conformance_registered");
  EXPECT_EQ(registered, Global(Script::GetMainState(), "conformance_distinct"));
  EXPECT_GT(std::atoi(registered.c_str()), 200);
  // The two calls that cannot succeed on this bare level say so once each.
  const std::vector<std::u16string> expected = {u"StartMonchDialog: no help menu for dialog 1",
                                                u"examenator for examen 1 not found"};
  std::vector<std::u16string> seen;
  for (const auto& e : Problems(log)) {
    if (std::find(expected.begin(), expected.end(), e.Message()) != expected.end()) seen.push_back(e.Message());
    else ADD_FAILURE() << txt::Utf16ToUtf8(e.text);
  }
  std::vector<std::u16string> want = expected;
  std::sort(want.begin(), want.end());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, want);
  EXPECT_EQ(mMap.mNextUid, 7);
  EXPECT_FALSE(mScroller.mLocked);
}

TEST_F(Scene101, EventsOfTheCourtyardScript) {
  WriteLevelScript(101, ReadSource(WORLD_SOURCE_DIR "/data/script/scene/level_setup_101.lua"));
  cGameData& data = GetGameData();
  ExitRecord toHall;
  toHall.mSet = 101;
  toHall.mTarget = 102;
  toHall.mSlot = 1;
  ExitRecord toCafe = toHall;
  toCafe.mTarget = 103;
  toCafe.mSlot = 2;
  data.mExits = {toHall, toCafe};
  data.mNightLight = 0;

  LogWatch log;
  mMap.Init();
  ASSERT_NE(mMap.mScriptContext, -1);
  EXPECT_EQ(mMap.mExitCount, 3);
  EXPECT_EQ(mMap.mLevelExits[2].mEnabled, 1);
  // The first visit starts quest q1 with the flag "Q1" (the welcome window
  // then sets "tutorial") and stocks the bin.
  EXPECT_TRUE(GetStory().FlagPresent("Q1"));
  EXPECT_FALSE(GetStory().FlagPresent("tutorial")) << "the welcome window's button sets it";
  EXPECT_NE(GetQuestLog().FindOpen("q1"), nullptr);
  ASSERT_EQ(data.mBoxItems.size(), 1u);
  EXPECT_EQ(data.mBoxItems[0].mItem, 7);

  // Three flags set within one frame arrive one per frame, in order.
  GetStory().PopFlagEvent();  // "Q1" of on_init
  mMap.StepStoryFlags();
  // The caretaker was met: the fountain calls no help mini-dialog (there are
  // no menus here; tests/menus plays that one).
  GetStory().SetFlagWithoutEvent("monch_met");
  GetStory().SetFlag("day_night");
  GetStory().SetFlag("fountain_seen");
  GetStory().SetFlag("third");
  Exec(StateOf(mMap.mScriptContext),
       "seen = {} local f = on_story_flag "
       "on_story_flag = function() seen[#seen + 1] = Story:LastFlag() f() end");
  for (int frame = 0; frame < 5; ++frame) mMap.StepStoryFlags();
  Exec(StateOf(mMap.mScriptContext), "order = table.concat(seen, ',')");
  EXPECT_EQ(LevelGlobal("order"), "day_night,fountain_seen,third");
  EXPECT_EQ(mMap.mLevelExits[2].mEnabled, 0);  // "day_night" closed the cafe

  // The use flag of the fountain.
  mMap.mFlagName = "fountain";
  mMap.CallScriptFunction("on_level_flag");
  EXPECT_TRUE(GetStory().FlagPresent("fountain_seen"));
  // The bin's use flag opens box 1 with its sandwich.
  mMap.mFlagName = "bin";
  mMap.CallScriptFunction("on_level_flag");
  EXPECT_EQ(data.mBoxOpen, 1);
  ASSERT_EQ(data.mSceneBoxItems.size(), 1u);
  EXPECT_EQ(data.mSceneBoxItems[0].mItem, 7);
  data.CloseBoxMenu();
  data.mBoxItems.clear();
  // Confirming the welcome window starts the suitcase step of the tutorial.
  GetStory().SetFlag("tutorial");
  for (int frame = 0; frame < 3; ++frame) mMap.StepStoryFlags();  // one event a frame
  EXPECT_TRUE(GetStory().FlagPresent("tutor_inv_1"));

  // The minute tick: on_timer once per "new_minute".
  GetStory().SetFlagWithoutEvent("new_minute");
  mMap.StepMinute();
  EXPECT_FALSE(GetStory().FlagPresent("new_minute"));

  mMap.CallScriptFunction("on_leave");
  mMap.ClearLevelFlags();
  mMap.Unload();
  EXPECT_EQ(mMap.mScriptContext, -1);
  for (const auto& e : Problems(log)) ADD_FAILURE() << txt::Utf16ToUtf8(e.text);
  data.mExits.clear();
}

TEST_F(EventErrors, AnErrorInAnyEventIsOneLogLineWithItsLabelAndTheGameGoesOn) {
  WriteLevelScript(101,
                   "function on_init() error('init broke') end\n"
                   "function on_after_load() error('load broke') end\n"
                   "function on_leave() error('leave broke') end\n"
                   "function on_timer() error('timer broke') end\n"
                   "function on_story_flag() error('flag broke') end\n"
                   "function on_level_flag() error('use broke') end\n"
                   "after = 'ran'\n");
  struct Case {
    const char* event;
    std::function<void(Scene::cMap&)> send;
  };
  const Case cases[] = {
      {"on_init", [](Scene::cMap& m) { m.Init(); }},
      {"on_after_load", [](Scene::cMap& m) { m.CallScriptFunction("on_after_load"); }},
      {"on_timer",
       [](Scene::cMap& m) {
         GetStory().SetFlagWithoutEvent("new_minute");
         m.StepMinute();
       }},
      {"on_story_flag",
       [](Scene::cMap& m) {
         GetStory().SetFlag("some_flag");
         m.StepStoryFlags();
       }},
      {"on_level_flag", [](Scene::cMap& m) { m.CallScriptFunction("on_level_flag"); }},
      {"on_leave", [](Scene::cMap& m) { m.CallScriptFunction("on_leave"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    LogWatch log;
    c.send(mMap);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::u16string expected = u"Map: " + txt::Utf8ToUtf16(c.event);
    EXPECT_EQ(entries[0].Message().substr(0, expected.size()), expected);
    EXPECT_NE(mMap.mScriptContext, -1);
    EXPECT_EQ(LevelGlobal("after"), "ran");
  }
  // A script whose own top level fails is labelled as the level script.
  mMap.Unload();
  WriteLevelScript(101, "function on_init() end\nerror('top broke')\n");
  LogWatch log;
  mMap.Init();
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].Message().find(u"Running level script"), std::u16string::npos);
}

TEST_F(Scene101, EveryWorldLevelScriptRunsAndDefinesEveryEvent) {
  for (int scene : {101, 102, 103, 158, 202}) {
    SCOPED_TRACE(scene);
    mMap.Unload();
    mMap.mLevelNumber = scene;
    WriteLevelScript(scene, ReadSource(WORLD_SOURCE_DIR "/data/script/scene/level_setup_" +
                                       std::to_string(scene) + ".lua"));
    LogWatch log;
    mMap.RunLevelScript();
    ASSERT_NE(mMap.mScriptContext, -1);
    EXPECT_TRUE(log.Entries().empty());
    for (const char* event : {"on_init", "on_after_load", "on_story_flag", "on_timer", "on_level_flag", "on_leave"}) {
      Exec(StateOf(mMap.mScriptContext), std::string("event_kind = type(") + event + ")");
      EXPECT_EQ(LevelGlobal("event_kind"), "function") << event;
    }
  }
}
