/*
 * Puts persons with daily plans on an open level, with the time of day under the test's control.
 * Plans reach a person in two ways: written as a text file into the scratch folder, or set
 * directly as finished records. Scripts and plan files have to be written before the code that
 * loads them runs, and Person loads the script at once. SetUp and TearDown both clear the shared
 * game data, so no state passes from one test to the next.
 */
#include "plan_fixture.h"

#include <cstdlib>

#include "../level/level_fixture.h"
#include "app/shell/process.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace plan_test {

// The values must follow the order of the heading row. The days field already holds seven values
// with their own semicolons, so it fills seven columns.
std::string PlanFile(const std::vector<Row>& rows) {
  std::string text = "plans\nprio;mo;tu;we;th;fr;sa;su;sh;sm;eh;em;min;count;action;science;place;flag;once;key\n";
  for (const Row& r : rows) {
    text += std::to_string(r.priority) + ";" + r.days + ";" + std::to_string(r.sh) + ";" + std::to_string(r.sm) + ";" +
            std::to_string(r.eh) + ";" + std::to_string(r.em) + ";" + std::to_string(r.duration) + ";" +
            std::to_string(r.countdown) + ";" + r.action + ";" + std::to_string(r.science) + ";" + r.location + ";" +
            r.condition + ";" + r.once + ";" + r.key + "\n";
  }
  return text;
}

void PlanTest::SetUp() {
  HostTest::SetUp();
  GetFrameTimer().Reset();
  const char* runtime = std::getenv("VELMORA_RUNTIME_DIR");
  GetClipCache().SetBaseFolder((std::string(runtime ? runtime : ".") + "/data/models").c_str());
  GetCharacterRegistry().DeleteAll();
  cGameData& game = GetGameData();
  game.mHero = nullptr;
  game.mTalkPartner = nullptr;
  game.mDialogOpen = game.mSpeechOpen = game.mContextOpen = 0;
  game.mInterfaceLocked = 0;
  game.mVipPlaces.clear();
  game.mPlaces.clear();
  game.mPaths.clear();
  game.mStudiesAndJobs.clear();
  game.mScriptSlotOfPerson = cGameData::kNoScripts;
  game.mScriptContextOfPerson = cGameData::kNoScripts;
  GetStory().ClearFlags();
  while (GetStory().HasFlagEvents()) GetStory().PopFlagEvent();
  level_test::BuildLevel(mMap, 24, 24);
  mMap.mLevelNumber = 101;
  game.mCurrentScene = 101;
  SetTime(8, 0);
}

// The pointers to persons are cleared before the registry deletes what they point to.
void PlanTest::TearDown() {
  cGameData& game = GetGameData();
  game.mHero = nullptr;
  game.mTalkPartner = nullptr;
  game.mScriptSlotOfPerson = cGameData::kNoScripts;
  game.mScriptContextOfPerson = cGameData::kNoScripts;
  GetCharacterRegistry().DeleteAll();
  GetClipCache().ReleaseAll();
  GetStory().ClearFlags();
  HostTest::TearDown();
}

Character& PlanTest::Person(int uid, const std::string& model, float x, float y, int scene) {
  auto p = std::make_unique<Character>(uid, uid);
  // The registry is handed the owning pointer, so the plain one is kept for the rest of the
  // set-up.
  Character* raw = p.get();
  EXPECT_TRUE(GetCharacterRegistry().Add(uid, p));
  raw->SetModelName(txt::Utf8ToUtf16(model));
  // Models other than the hero borrow anna's clips, so a test can invent model names without
  // having clips for them.
  raw->SetClipBaseName(model == "hero" ? "hero" : "anna");
  raw->mClipSwitchFlag = "-";
  raw->mSex = "f";
  raw->mProfession = "s";
  raw->mProperties[1] = "talk";
  raw->mScene = scene;
  // Equal scenes make the person count as already arrived.
  raw->mLastScene = scene;
  raw->SetLevelOfPerson(&mMap);
  raw->SetPlace(x, y);
  raw->LoadScript(0);
  raw->Stop();
  raw->ResetPlanToIdleHour();
  return *raw;
}

Character& PlanTest::Hero(float x, float y) {
  Character& hero = Person(130, "hero", x, y);
  GetGameData().mHero = &hero;
  return hero;
}

void PlanTest::SetPlans(Character& c, const std::vector<PlanRecord>& plans) { c.mPlans = plans; }

PlanRecord PlanTest::Plan(int sh, int sm, int eh, int em, const std::string& action, int priority,
                          const std::string& condition, const std::string& location) {
  PlanRecord p;
  p.mPriority = priority;
  // Days are numbered from 1, so index 0 is left alone.
  for (int d = 1; d <= 7; ++d) p.mDays[static_cast<size_t>(d)] = 1;
  p.mStartHour = sh;
  p.mStartMinute = sm;
  p.mEndHour = eh;
  p.mEndMinute = em;
  // The window's length in minutes: 8:30 to 10:00 gives 600 - 510 = 90.
  p.mDuration = (eh * 60 + em) - (sh * 60 + sm);
  p.mAction = action;
  p.mCondition = condition;
  p.mLocation = location;
  // "this" becomes scene 0, while other locations are read as a number.
  p.mScene = location == "this" ? 0 : cGameData::StringToInt(location);
  return p;
}

void PlanTest::SetTime(int hour, int minute, int weekday) { GetGameClock().SetDate(3, weekday, 1, hour, minute); }

void PlanTest::WritePlans(const std::string& entry, const std::vector<Row>& rows) {
  mFolder.Write("data/new_plans/" + entry, PlanFile(rows));
}

void PlanTest::WriteScript(const std::string& model, const std::string& source) {
  mFolder.Write("data/script/person/" + model + ".lua", source);
}

std::string PlanTest::ScriptGlobal(const Character& c, const char* name) {
  return Global(StateOf(GetGameData().mScriptContextOfPerson[static_cast<size_t>(c.mUid)]), name);
}

}  // namespace plan_test
