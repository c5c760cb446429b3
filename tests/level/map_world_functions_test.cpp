// Script functions of the level object over the world tables and the clock.
#include <gtest/gtest.h>

#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "level_fixture.h"
#include "scene/game_clock.h"

using namespace level_test;
using script_test::LogWatch;

namespace {

class MapClock : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    GetGameData().mGlobalTimers.assign(50, 0.0);
    GetGameClock().SetDate(9, 3, 1, 8, 0);
  }
};
class MapNews : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    GetStory() = Story();
    cGameData& data = GetGameData();
    data.mNewsTexts.clear();
    for (const char16_t* key : {u"welcome", u"abroad"}) {
      NewsTextRecord r;
      r.mKey = key;
      r.mText = std::u16string(u"text of ") + key;
      data.mNewsTexts.push_back(r);
    }
  }
  void TearDown() override {
    GetGameData().mNewsTexts.clear();
    GetStory() = Story();
    LevelTest::TearDown();
  }
};
class MapMenus : public LevelTest {};

}  // namespace

TEST_F(MapClock, GlobalTimersCountGameMinutesAcrossDays) {
  mMap.SetGlobalTimer(4);
  EXPECT_EQ(mMap.DeltaGlobalTimer(4), 0);
  GetGameClock().SetDate(-1, -1, 2, 8, 30);  // one day and 30 minutes later
  EXPECT_EQ(mMap.DeltaGlobalTimer(4), 1470);
  EXPECT_EQ(mMap.GetDay(), 2);
  EXPECT_EQ(mMap.GetMinute(), 30);
}

TEST_F(MapClock, TimerIndicesOutsideTheTableAreIgnoredWithAWarning) {
  for (int index : {-1, 50, 1 << 30}) {
    SCOPED_TRACE(index);
    LogWatch log;
    mMap.SetGlobalTimer(index);
    EXPECT_EQ(mMap.DeltaGlobalTimer(index), 0);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NE(entries[0].Message().find(u"SetGlobalTimer"), std::u16string::npos);
    EXPECT_NE(entries[1].Message().find(u"DeltaGlobalTimer"), std::u16string::npos);
  }
  GetGameData().mGlobalTimers.clear();  // before the calendar stamps them
  LogWatch log;
  EXPECT_EQ(mMap.DeltaGlobalTimer(3), 0);
  EXPECT_EQ(log.Entries().size(), 1u);
}

TEST_F(MapClock, SetTimeWithMinusOneKeepsEveryPart) {
  mMap.SetTime(-1, -1, -1, -1, -1);
  EXPECT_EQ(mMap.GetHour(), 8);
  EXPECT_EQ(mMap.GetDay(), 1);
  EXPECT_EQ(mMap.GetDayWeek(), 3);
  mMap.SetTime(-1, 5, -1, 21, 15);
  EXPECT_EQ(mMap.GetDayWeek(), 5);
  EXPECT_EQ(mMap.GetHour(), 21);
  mMap.RememberDay();
  EXPECT_EQ(mMap.GetRememberDay(), 1);
  EXPECT_EQ(mMap.GetDaysInRememberMonth(), 30);  // September
}

TEST_F(MapClock, AmbientColoursGoToTheClockAndTheLevelFollowsIt) {
  cGameData& data = GetGameData();
  mMap.SetAmbientDay(255, 255, 255, 255);
  mMap.SetAmbientNight(255, 0, 30, 150);
  EXPECT_EQ(data.mNightLight, 0);  // 8:00
  data.mAmbientLevel = 15;
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFFFFFFFFu);
  data.mAmbientLevel = 0;
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFF001E96u);
  data.mAmbientLevel = 5;  // a third of the way: 85, 105, 185
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFF5569B9u);
  GetGameClock().SetDate(-1, -1, -1, 22, 0);
  mMap.SetAmbientDay(255, 255, 255, 255);
  EXPECT_EQ(data.mNightLight, 1);
  EXPECT_TRUE(mMap.Night());
  mMap.SetAmbientNight(255, 255, 255, 255);
  mMap.SetAmbientDay(255, 255, 255, 255);
  data.mNightLight = 0;
}

TEST_F(MapNews, SetNewsShowsTheTextAndAnUnknownKeyIsAnError) {
  cGameData& data = GetGameData();
  mMap.SetNews("welcome");
  EXPECT_EQ(data.mNewsText, u"text of welcome");
  EXPECT_EQ(GetStory().mNews.size(), 1u);
  LogWatch log;
  mMap.SetNews("nothing");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].kind, "error");
  EXPECT_EQ(log.Entries()[0].Message(), u"not found NEWS for key nothing");
}

TEST_F(MapNews, NextNewsMarksRowsShownAndAnswersZeroWhenAllAre) {
  EXPECT_EQ(mMap.GetNextNews(), 0);
  EXPECT_EQ(mMap.GetNextNews(), 1);
  EXPECT_EQ(mMap.GetNextNews(), 0);  // every row shown
  EXPECT_EQ(GetGameData().mNewsTexts[0].mBytes[0], 1);
}

TEST_F(MapMenus, SetMenuStoresTheBoxAndOpensByName) {
  cGameData& data = GetGameData();
  struct Case {
    const char* name;
    int scene;
    int boxKind;  // -1: no box opened
  };
  const Case cases[] = {{"box", 101, 0}, {"box", 400, 9}, {"tumba", 101, 2}, {"regal", 101, 1}, {"nothing", 101, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.mBoxOpen = 0;
    data.mBoxKind = -1;
    data.SetCurrentScene(c.scene);
    data.mBoxItems = {{c.scene, 3, 22}, {c.scene, 4, 23}};
    mMap.SetMenu(c.name, 3);
    EXPECT_EQ(data.mSceneBox, 3);
    EXPECT_EQ(data.mBoxKind, c.boxKind);
    EXPECT_EQ(data.mBoxOpen, c.boxKind >= 0 ? 1 : 0);
    EXPECT_EQ(data.mSceneBoxItems.size(), c.boxKind >= 0 ? 1u : 0u);
    data.mSceneBoxItems.clear();
  }
  data.mBoxItems.clear();
  data.mBoxOpen = 0;
  mMap.SetMenu("laboratory", 0);
  EXPECT_EQ(data.mLaboratoryOpen, 1);
  EXPECT_EQ(data.mInventoryOpen, 1);
  data.mLaboratoryOpen = 0;
  data.mInventoryOpen = 0;
  // The world map opens by its name only.
  mMap.SetMenu("nothing", 0);
  EXPECT_EQ(data.mMapOpen, 0);
  mMap.SetMenu("map", 0);
  EXPECT_EQ(data.mMapOpen, 1);
  data.mMapOpen = 0;
}

TEST_F(MapMenus, TheLaptopOpensOnItsSearchScreenOnlyForAHeroWithALaptop) {
  cGameData& data = GetGameData();
  Character hero(130, 130);
  data.mHero = &hero;
  struct Case {
    const char* name;
    bool laptop;
    uint8_t open;
    int page;  // -1: unchanged
    const char* speech;
  };
  const Case cases[] = {{"lappy", true, 1, 3, ""},
                        {"lappy", false, 0, -1, "protagonist/no_lappy"},
                        {"lappy2", false, 1, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.laptop ? " with laptop" : " without"));
    data.mLappyOpen = 0;
    data.mLappyMode = -1;
    data.mSpeechKey.clear();
    while (hero.HasItem(108)) hero.GetInventory().RemoveItem(108);
    if (c.laptop) hero.GetInventory().AddItem(108);
    mMap.SetMenu(c.name, 0);
    EXPECT_EQ(data.mLappyOpen, c.open);
    EXPECT_EQ(data.mLappyMode, c.page);
    EXPECT_EQ(data.mSpeechKey, c.speech);
  }
  data.mHero = nullptr;
  LogWatch log;
  mMap.SetMenu("lappy", 0);
  EXPECT_EQ(log.Entries().size(), 1u);
  data.mLappyOpen = 0;
  data.mLappyMode = 0;
  data.EndModes();
}
