// The script class "Me" as a person's script sees it: every method name is
// called once from Lua on a person in a small level, with arguments of its
// registered types, and each result has its registered type; nothing in the
// calls is a script error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "../level/level_fixture.h"
#include "app/shell/config.h"
#include "character/character.h"
#include "character/clips/clip_cache.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "script/script_fixture.h"

namespace {

using script_test::LogWatch;

std::string ReadSource(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class MeConformance : public script_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GetConfig();  // read (or found missing) before the tests watch the log
    const char* runtime = std::getenv("VELMORA_RUNTIME_DIR");
    GetClipCache().SetBaseFolder((std::string(runtime ? runtime : ".") + "/data/models").c_str());
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetPrototypeTable().ResetItems();
    for (int n = 1; n <= 10; ++n) GetPrototypeTable().AddItem(std::make_unique<ItemPrototype>());
    GetStory().ClearFlags();
    cGameData& game = GetGameData();
    game.mHero = nullptr;
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    level_test::BuildLevel(mMap, 16, 10);
    mMap.mLevelNumber = 101;
    game.mCurrentScene = 101;
    // The place the script names (an unknown place is an error line).
    PlaceRecord bench;
    bench.mName = "101_bench";
    bench.mScene = 101;
    bench.mX = 8;
    bench.mY = 6;
    bench.mType = "r";
    bench.mLeft = 7, bench.mTop = 5, bench.mRight = 9, bench.mBottom = 7;
    game.mPlaces = {bench};
    mFolder.Write("data/script/person/007_hero.lua", "function DoIdle() end\n");
    mFolder.Write("data/script/person/anna.lua", ReadSource(CHARACTER_TEST_DIR "/me_conformance.lua"));
    // What the plan and travel calls read: a plan variant and a route.
    mFolder.Write("data/new_plans/conformance/anna__conformance.csv", "plans\nheadings\n1;1;1;1;1;1;1;1;8;0;9;0;0;0;work;0;this;-;-;work\n");
    game.mPaths = {{101, 102, 102}};
  }
  void TearDown() override {
    cGameData& game = GetGameData();
    game.mPlaces.clear();
    game.mPaths.clear();
    game.mHero = nullptr;
    game.mScriptSlotOfPerson = cGameData::kNoScripts;
    game.mScriptContextOfPerson = cGameData::kNoScripts;
    GetCharacterRegistry().DeleteAll();
    GetPrototypeTable().DeleteAll();
    GetClipCache().ReleaseAll();
    HostTest::TearDown();
  }
  Character& Person(int uid, const char* model, float x, float y) {
    auto p = std::make_unique<Character>(uid, uid);
    Character* raw = p.get();
    EXPECT_TRUE(GetCharacterRegistry().Add(uid, p));
    raw->SetModelName(txt::Utf8ToUtf16(model));
    raw->SetDisplayName(txt::Utf8ToUtf16(model));
    raw->SetClipBaseName(model);
    raw->mClipSwitchFlag = "-";
    raw->mSex = "f";
    raw->mScene = 101;
    raw->SetLevelOfPerson(&mMap);
    raw->SetPlace(x, y);
    raw->LoadScript(0);
    return *raw;
  }
  std::string AnnaGlobal(const char* name) {
    return Global(StateOf(GetGameData().mScriptContextOfPerson[3]), name);
  }

  Scene::cMap mMap;
};

TEST_F(MeConformance, EveryMethodNameAnswersWithItsRegisteredType) {
  GetGameData().mHero = &Person(130, "hero", 5.5f, 5.5f);
  Character& anna = Person(3, "anna", 2.5f, 2.5f);
  ASSERT_TRUE(anna.HasScript());

  LogWatch log;
  anna.CallScriptEvent("run_conformance");
  EXPECT_EQ(AnnaGlobal("me_failures"), "");
  EXPECT_EQ(AnnaGlobal("me_names"), "194");
  // Every name is registered, called without a script error and answers
  // with its type (SetCostum too: one method, no ambiguous overload).
  EXPECT_EQ(AnnaGlobal("me_checked"), "194");
  for (const auto& e : log.Entries()) {
    EXPECT_NE(e.kind, "error") << txt::Utf16ToUtf8(e.text);
    EXPECT_EQ(e.text.find(u"Character anna"), std::u16string::npos) << txt::Utf16ToUtf8(e.text);
  }
  // A few calls left their mark on the person and on the hero.
  EXPECT_TRUE(anna.HasCertificat(3));
  EXPECT_EQ(anna.GetCostum(), "bikini");
  EXPECT_FLOAT_EQ(anna.GetProperty(2), 42.5f);
  EXPECT_EQ(anna.GetSpeedParameter(2), 7);
  EXPECT_TRUE(GetGameData().mHero->HeroHasTicket(2));
}

TEST_F(MeConformance, ABadTableForDeleteFromPlanChangesNothing) {
  Character& hero = Person(130, "hero", 5.5f, 5.5f);
  GetGameData().mHero = &hero;
  PlanRecord plan;
  plan.mAction = "study";
  plan.mLocation = "102_place_desk";
  plan.mScene = 102;
  hero.mPlans = {plan, plan};
  mFolder.Write("data/script/person/anna.lua",
                "function run()\n"
                "  Me:DeleteFromPlan({action = 'study', place = '102_place_desk'})\n"
                "  Me:DeleteFromPlan({action = 'study', place = '102_place_desk', scene = 'x'})\n"
                "  Me:DeleteFromPlan(7)\n"
                "  Me:DeleteFromPlan({action = 'study', place = '102_place_desk', scene = 101})\n"
                "  done = 1\n"
                "  Me:DeleteFromPlan({action = 'study', place = '102_place_desk', scene = 102})\n"
                "end\n");
  Character& anna = Person(3, "anna", 2.5f, 2.5f);
  LogWatch log;
  anna.CallScriptEvent("run");
  EXPECT_EQ(AnnaGlobal("done"), "1");
  EXPECT_EQ(hero.mPlans.size(), 1u);  // only the last call matched, and only once
  for (const auto& e : log.Entries()) EXPECT_NE(e.kind, "error") << txt::Utf16ToUtf8(e.text);
}

TEST_F(MeConformance, ThePostPocketRaisesOnTakeForEveryItem) {
  mFolder.Write("data/script/person/007_hero.lua",
                "taken = ''\n"
                "function on_take() taken = taken .. Me:TakeItem() .. ' ' end\n"
                "function DoIdle() end\n");
  Character& hero = Person(130, "hero", 5.5f, 5.5f);
  GetGameData().mHero = &hero;
  for (int item : {4, 9, 2}) hero.AddToPostPocket(item);
  hero.TakeFromPostPocket();
  EXPECT_EQ(Global(StateOf(GetGameData().mScriptContextOfPerson[130]), "taken"), "4 9 2 ");
  EXPECT_TRUE(hero.mPostPocket.empty());
  EXPECT_EQ(hero.GetInventory().GetCount(), 3);
}

}  // namespace
