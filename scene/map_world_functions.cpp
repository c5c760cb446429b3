// Script functions of the level object over the world tables and the game
// clock: positional sound, vip places, speech words, news, menus with boxes,
// time, timers and the quiz.
#include <string>

#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menus/menu_help.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace Scene {

namespace {

// Upper limit for script indices whatever the array's size: index 50 is refused even when
// mGlobalTimers is longer.
constexpr int kGlobalTimers = 50;
// The hero's laptop.
constexpr int kLaptopItem = 108;

// A timer index from a script: 0..49 and present, else one warning.
bool IsTimerIndex(int index, const char16_t* function) {
  if (index >= 0 && index < kGlobalTimers && size_t(index) < GetGameData().mGlobalTimers.size()) return true;
  GetLog().Warning(u"Map::%s: no global timer %d", function, index);
  return false;
}

}  // namespace

void cMap::PlaySoundXY(int x, int y, int sound, int loop) {
  GetGameData().PlaySoundAt(x, y, sound, static_cast<uint8_t>(loop));
}

// ---- light ------------------------------------------------------------------------------------

void cMap::SetAmbientDay(unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
  GetGameClock().SetDayAmbient(a, r, g, b);
}

void cMap::SetAmbientNight(unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
  GetGameClock().SetNightAmbient(a, r, g, b);
}

// SetAmbientDay and SetAmbientNight change only the clock's colours; the level's own copy is
// fetched by this call.
void cMap::UpdateAmbientColor() { mAmbientColor = GetGameClock().GetAmbientColor(); }

// ---- vip places -------------------------------------------------------------------------------

bool cMap::IsBench(int x, int y) { return GetGameData().IsBenchAt(x, y); }
bool cMap::IsBed(int x, int y) { return GetGameData().IsBedAt(x, y); }
void cMap::SetPlaceEnable(std::string name) { GetGameData().EnableVipPlace(name); }
void cMap::SetPlaceDisable(std::string name) { GetGameData().DisableVipPlace(name); }
int cMap::DirectionPlace(std::string name) { return GetGameData().GetPlaceDirection(name); }

// Looks by cell and only in the current scene, where DirectionPlace goes by the place's name.
int cMap::GetDirectionForPlace(int x, int y) {
  const cGameData& data = GetGameData();
  return data.GetPlaceDirectionAt(data.GetCurrentScene(), x, y);
}

// ---- speech words ----------------------------------------------------------------------

void cMap::StartMonchDialog(int dialog, int startAlpha) { Scene::StartMonchDialog(dialog, startAlpha); }

void cMap::SpeechActive(std::string word) { GetGameData().ActivateSpeechWord(txt::Utf8ToUtf16(word)); }
void cMap::SetWordAsActual(std::string word) { SpeechActive(std::move(word)); }
void cMap::SpeechUnactive(std::string word) { GetGameData().DeactivateSpeechWord(txt::Utf8ToUtf16(word)); }
bool cMap::IsOneWordActual() { return GetGameData().AnySpeechWordActive(); }

// ---- news ----------------------------------------------------------------------------------

void cMap::SetNews(std::string key) {
  cGameData& data = GetGameData();
  const int index = data.FindNewsText(txt::Utf8ToUtf16(key));
  // An unknown key leaves the news text, mNewsIndex and the story as they were.
  if (index < 0) {
    GetLog().Error(u"not found NEWS for key %hs", key.c_str());
    return;
  }
  data.mNewsText = data.mNewsTexts[size_t(index)].mText;
  // mNewsIndex receives the screen width, not the index found above: 1024 on a screen 1024 wide.
  data.mNewsIndex = data.GetScreenWidth();
  GetStory().PushNews(data.mNewsText);
}

// Takes the first record whose mBytes[0] is 0, marks it with 1 and returns its index, so the next
// call moves on. With marks 1, 0, 0 three calls return 1, 2 and then 0. That 0 stands for the
// first record as well as for an empty or fully marked list.
int cMap::GetNextNews() {
  std::vector<NewsTextRecord>& texts = GetGameData().mNewsTexts;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i].mBytes[0] == 0) {
      texts[i].mBytes[0] = 1;
      return static_cast<int>(i);
    }
  }
  return 0;
}

// ---- menus with boxes ------------------------------------------------------------------------

void cMap::SetMenu(std::string name, int box) {
  cGameData& data = GetGameData();
  // Stored before the name is compared, so it is in place when CollectSceneBoxItems runs, and a
  // name that matches no branch still changes it, without a warning.
  data.mSceneBox = box;
  if (name == "inventory") {
    data.mInventoryOpen = 1;
  } else if (name == "planet") {
    data.mPlanetOpen = 1;
  } else if (name == "study") {
    data.mStudyOpen = 1;
  } else if (name == "lappy") {
    // The laptop opens on its search screen when the hero has one (item 108).
    Character* hero = data.mHero;
    if (hero && hero->HasItem(kLaptopItem)) {
      data.mLappyMode = 3;
      data.mLappyOpen = 1;
    } else if (hero) {
      hero->QuickSpeech("protagonist/no_lappy");
    } else {
      GetLog().Warning(u"Map::SetMenu: \"lappy\" without a hero");
    }
  } else if (name == "lappy2") {
    // No item check here: this opens in mode 1 with or without a hero.
    data.mLappyMode = 1;
    data.mLappyOpen = 1;
  } else if (name == "laboratory") {
    data.mLaboratoryOpen = 1;
    data.mInventoryOpen = 1;
  } else if (name == "key") {
    data.mKeyOpen = 1;
  } else if (name == "map") {
    // The world map of the home region (nothing else opens it).
    data.mMapOpen = 1;
  } else if (name == "box" || name == "tumba" || name == "regal") {
    data.CollectSceneBoxItems();
    // Each of the three names sets mBoxKind, so no value from an earlier box survives: box gives 9
    // in scene 400 and 0 elsewhere, tumba 2, regal 1.
    if (name == "box") data.mBoxKind = data.GetCurrentScene() == 400 ? 9 : 0;
    if (name == "tumba") data.mBoxKind = 2;
    if (name == "regal") data.mBoxKind = 1;
    data.mBoxOpen = 1;
  }
}

// ---- time ------------------------------------------------------------------------------------

int cMap::GetMinute() { return GetGameClock().GetMinute(); }
int cMap::GetHour() { return GetGameClock().GetHour(); }
int cMap::GetDay() { return GetGameClock().GetDay(); }
int cMap::GetDayWeek() { return GetGameClock().GetWeekday(); }

// The weekday is the second argument and is passed on as given, not worked out from the date here.
void cMap::SetTime(int month, int weekday, int day, int hour, int minute) {
  GetGameClock().SetDate(month, weekday, day, hour, minute);
}

void cMap::RememberDay() {
  cGameData& data = GetGameData();
  data.mRememberedDay = GetGameClock().GetDay();
  data.mRememberedMonth = GetGameClock().GetMonth();
}

int cMap::GetRememberDay() { return GetGameData().mRememberedDay; }

// RememberDay keeps only day and month, so the length is taken for the clock's present year. It
// lets a script count across a month's end: from day 28 of a 30-day month to day 3 of the next is
// 30 - 28 + 3 = 5.
int cMap::GetDaysInRememberMonth() {
  return cGameClock::DaysInMonth(GetGameData().mRememberedMonth, GetGameClock().GetYear());
}

// A global timer does not run: it holds the clock's minute stamp from when it was set, and
// DeltaGlobalTimer subtracts it from the present one.
void cMap::SetGlobalTimer(int index) {
  if (!IsTimerIndex(index, u"SetGlobalTimer")) return;
  GetGameData().mGlobalTimers[size_t(index)] = GetGameClock().GetMinuteStamp();
}

// A timer set at stamp 1000 and read at 1090 gives 90. A refused index gives 0, the same as a
// timer set in this very minute.
int cMap::DeltaGlobalTimer(int index) {
  if (!IsTimerIndex(index, u"DeltaGlobalTimer")) return 0;
  return static_cast<int>(GetGameClock().GetMinuteStamp() - GetGameData().mGlobalTimers[size_t(index)]);
}

void cMap::SetDayInTiming(std::string name, int weekday, int value) {
  GetGameData().SetTimingDay(name, weekday, value);
}

bool cMap::Night() { return GetGameData().mNightLight != 0; }
bool cMap::RestPrison() { return GetGameData().IsBeforeDayLimit(); }

// ---- quiz --------------------------------------------------------------------------------------

void cMap::TestRun() {
  cGameData& data = GetGameData();
  data.ResumeAudio();
  data.mTestOpen = 1;
  data.MuteAudio(true);
  // mCurrentExam must be chosen before the call, as the number text and the subject name are both
  // taken from it.
  data.mTestNumberText = txt::Utf8ToUtf16(std::to_string(data.mCurrentExam));
  data.mTestAnswer = -1;
  data.mExamSubjectName = data.GetScienceNameW(data.mCurrentExam);
  data.mTestPageText = u"1";
  data.mTestFlag = 1;
}

}  // namespace Scene
