// Script functions of the level object over the world tables and the clock.
#include <gtest/gtest.h>

#include <memory>

#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "level_fixture.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

using namespace level_test;
using script_test::LogWatch;

namespace {

// Drives level functions that work on the clock, news, menus, exams, jumps and places, and checks
// the shared game data they change. Clock and story are shared as well, so fixtures set a known
// start and undo what later tests could see.
class MapClock : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    GetGameData().mGlobalTimers.assign(50, 0.0);
    // The arguments are month, weekday, day, hour and minute: day 1 of month 9, weekday 3, at
    // 8:00.
    GetGameClock().SetDate(9, 3, 1, 8, 0);
  }
};
class MapNews : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // SetNews records shown news in the story, so a fresh one is needed for the count of one to
    // hold.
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

// The study table of two subjects taught in 102 and a job; "doc" examines
// physics (science 7), nobody examines chemistry (science 8).
class MapExams : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    cGameData& data = GetGameData();
    // Fills both the UTF-8 and the wide form of the subject name from one literal, so they cannot
    // differ.
    auto row = [](const char* kind, int science, int scene, const char16_t* name, const char* person) {
      StudyRecord r;
      r.mKind = kind;
      r.mScienceId = science;
      r.mNumber = scene;
      r.mScienceName = txt::Utf16ToUtf8(name);
      r.mScienceNameW = name;
      r.mPerson = person;
      return r;
    };
    // The job row comes first, so a search that ignored the kind would find it.
    data.mStudiesAndJobs = {row("job", 9, 101, u"Cooking", "cook"), row("study", 7, 102, u"Physics", "doc"),
                            row("study", 8, 102, u"Chemistry", "nobody")};
    // The examiner is found through names: the study row says "doc", this table gives "doc" the
    // number 5, and the registry holds the character under 5.
    data.mCharacterNames[5] = u"doc";
    auto doc = std::make_unique<Character>(5, 5);
    // The registry takes over the character below, so this pointer holds only until DeleteAll in
    // TearDown.
    mDoc = doc.get();
    ASSERT_TRUE(GetCharacterRegistry().Add(5, doc));
    data.mTalkPartner = data.mExamPartner = nullptr;
  }
  void TearDown() override {
    cGameData& data = GetGameData();
    data.mStudiesAndJobs.clear();
    data.mCharacterNames[5].clear();
    // Partners and hero point at characters that DeleteAll frees, so they must be cleared before
    // it runs.
    data.mTalkPartner = data.mExamPartner = nullptr;
    data.mTestOpen = 0;
    data.mTestFlag = 1;
    // TestRun leaves the game paused and muted, which would otherwise carry over into later tests.
    data.EndModes();
    data.MuteAudio(false);
    data.mHero = nullptr;
    GetCharacterRegistry().DeleteAll();
    LevelTest::TearDown();
  }
  Character* mDoc = nullptr;
};

}  // namespace

TEST_F(MapClock, GlobalTimersCountGameMinutesAcrossDays) {
  mMap.SetGlobalTimer(4);
  EXPECT_EQ(mMap.DeltaGlobalTimer(4), 0);
  GetGameClock().SetDate(-1, -1, 2, 8, 30);  // one day and 30 minutes later
  // One day is 1440 minutes, plus 30 gives 1470. The -1 arguments above left month and weekday as
  // they were.
  EXPECT_EQ(mMap.DeltaGlobalTimer(4), 1470);
  EXPECT_EQ(mMap.GetDay(), 2);
  EXPECT_EQ(mMap.GetMinute(), 30);
}

TEST_F(MapClock, TimerIndicesOutsideTheTableAreIgnoredWithAWarning) {
  // The indices are one below the table, one past its 50 entries, and far outside.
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
  // Index 3 was valid a moment ago; the check must use the table's present size, not a fixed 50.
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
  // The weekday is stored as given and not worked out from the date: it becomes 5 while the day of
  // the month stays 1.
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
  // The arguments are alpha, red, green and blue, so this is 0xFF001E96.
  mMap.SetAmbientNight(255, 0, 30, 150);
  EXPECT_EQ(data.mNightLight, 0);  // 8:00
  // 15 stands for full day and 0 for full night, and values between them mix the two colours.
  data.mAmbientLevel = 15;
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFFFFFFFFu);
  data.mAmbientLevel = 0;
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFF001E96u);
  // Each channel moves 5/15 from night to day: 0 + 255/3 = 85, 30 + 225/3 = 105 and 150 + 105/3 =
  // 185, which is 0x55, 0x69 and 0xB9.
  data.mAmbientLevel = 5;  // a third of the way: 85, 105, 185
  mMap.UpdateAmbientColor();
  EXPECT_EQ(uint32_t(mMap.mAmbientColor), 0xFF5569B9u);
  GetGameClock().SetDate(-1, -1, -1, 22, 0);
  // Same colour as before, but the call now comes at 22:00, after which the night flag reads 1
  // instead of 0.
  mMap.SetAmbientDay(255, 255, 255, 255);
  EXPECT_EQ(data.mNightLight, 1);
  EXPECT_TRUE(mMap.Night());
  // The clock keeps these colours beyond this test, so both are put back to white.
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
  // The result is a row index from 0. The last call also gives 0, so that value stands for the
  // first row as well as for no row left.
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
  // The kind depends on the name and, for "box", on the scene: 0 in scene 101 but 9 in scene 400.
  // An unknown name opens nothing.
  const Case cases[] = {{"box", 101, 0}, {"box", 400, 9}, {"tumba", 101, 2}, {"regal", 101, 1}, {"nothing", 101, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.mBoxOpen = 0;
    data.mBoxKind = -1;
    data.SetCurrentScene(c.scene);
    // Both rows belong to the current scene, but only the one for box 3 may reach the open box,
    // hence the expected size of 1.
    data.mBoxItems = {{c.scene, 3, 22}, {c.scene, 4, 23}};
    mMap.SetMenu(c.name, 3);
    // The box number is stored even when the name opens nothing.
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
  // The hero lives on the stack, so the game data must let go of it before the test ends.
  Character hero(130, 130);
  data.mHero = &hero;
  struct Case {
    const char* name;
    bool laptop;
    uint8_t open;
    int page;  // -1: unchanged
    const char* speech;
  };
  // "lappy" needs item 108; without it nothing opens and the hero gets a speech line. "lappy2"
  // opens on page 1 even without the item.
  const Case cases[] = {{"lappy", true, 1, 3, ""},
                        {"lappy", false, 0, -1, "protagonist/no_lappy"},
                        {"lappy2", false, 1, 1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.laptop ? " with laptop" : " without"));
    data.mLappyOpen = 0;
    // -1 is no page number used here, so it shows whether the call left the page alone.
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
  // With no hero there is no inventory to look into, so the call must end in one log entry instead
  // of using the null pointer.
  mMap.SetMenu("lappy", 0);
  EXPECT_EQ(log.Entries().size(), 1u);
  data.mLappyOpen = 0;
  data.mLappyMode = 0;
  data.EndModes();
}

TEST_F(MapExams, TestRunOpensTheQuizOnTheFirstPageOfTheCurrentExamsSubject) {
  cGameData& data = GetGameData();
  struct Case {
    int exam;
    // Exam 42 has no study row. The quiz still opens, with a text in place of the subject's name.
    const char16_t* subject;
  } cases[] = {{7, u"Physics"}, {8, u"Chemistry"}, {42, u"name of science N42  not found"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exam);
    data.mTestOpen = 0;
    // These values look like a quiz left halfway: page 4 with answer 2 chosen. TestRun must set
    // them all back.
    data.mTestFlag = 0;
    data.mTestAnswer = 2;
    data.mTestNumberText.clear();
    data.mTestPageText = u"4";
    data.mCurrentExam = c.exam;
    mMap.TestRun();
    EXPECT_EQ(data.mTestOpen, 1);
    EXPECT_EQ(data.mTestFlag, 1) << "the first question is asked for";
    EXPECT_EQ(data.mTestAnswer, -1);
    EXPECT_EQ(data.mTestNumberText, txt::FormatW(u"%d", c.exam));
    EXPECT_EQ(data.mTestPageText, u"1");
    EXPECT_EQ(data.mExamSubjectName, c.subject);
    EXPECT_TRUE(data.IsPaused()) << "the game's sound is muted while the quiz runs";
  }
}

TEST_F(MapExams, AnExamBelongsToTheSceneOfItsStudyRowOnly) {
  cGameData& data = GetGameData();
  struct Case {
    // Scene and subject must match in one study row: 7 is taught in 102 but not in 101, and 9 is
    // in 101 only as a job.
    int scene, science;
    bool answer;
  } cases[] = {{102, 7, true}, {102, 8, true}, {101, 7, false}, {101, 9, false} /* a job, not a study */,
               {102, 99, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scene << " " << c.science);
    data.SetCurrentScene(c.scene);
    EXPECT_EQ(mMap.SceneForExamen(c.science), c.answer);
  }
}

TEST_F(MapExams, TheExaminerBecomesBothPartnersAndAMissingOneIsAnErrorThatKeepsThem) {
  cGameData& data = GetGameData();
  mMap.SetPartnerForExamen(7);
  EXPECT_EQ(data.mTalkPartner, mDoc);
  EXPECT_EQ(data.mExamPartner, mDoc);
  // Two ways to have no examiner: 8 has a study row whose person is no registered character, and
  // 99 has no row. Both give the same error and leave the partners from the first call.
  for (int science : {8, 99}) {
    SCOPED_TRACE(science);
    LogWatch log;
    mMap.SetPartnerForExamen(science);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Message(), txt::FormatW(u"examenator for examen %d not found", science));
    EXPECT_EQ(data.mTalkPartner, mDoc);
    EXPECT_EQ(data.mExamPartner, mDoc);
  }
}

// The partner's name goes to scripts as UTF-8 of at most 255 bytes, cut
// before a character that would not fit whole (a display name set through
// SetDisplayName is far shorter; the field itself is not bounded).
TEST_F(MapExams, ThePartnersNameIsCutBeforeACharacterNeverInsideIt) {
  cGameData& data = GetGameData();
  // With no partner the name is an empty string.
  EXPECT_EQ(mMap.NamePartner(), "");
  data.mTalkPartner = mDoc;
  mDoc->SetDisplayName(u"Doc");
  EXPECT_EQ(mMap.NamePartner(), "Doc");
  // 254 ASCII bytes, then "é" (2 bytes): it would end at byte 256.
  mDoc->mDisplayName = std::u16string(254, u'a') + u"\u00e9z";
  // The two-byte letter is dropped whole, and the "z" after it is not moved up into the free byte.
  EXPECT_EQ(mMap.NamePartner(), std::string(254, 'a'));
  // 253 bytes and "é" fill exactly 255.
  mDoc->mDisplayName = std::u16string(253, u'a') + u"\u00e9z";
  // Here the letter ends exactly at the limit, so it stays and only the "z" is cut.
  EXPECT_EQ(mMap.NamePartner(), std::string(253, 'a') + "\xc3\xa9");
  EXPECT_TRUE(txt::IsValidUtf8(mMap.NamePartner()));
}

TEST_F(MapExams, JumpsPutTheHeroIntoTheSceneAndAskForTheJump) {
  cGameData& data = GetGameData();
  auto hero = std::make_unique<Character>(130, 130);
  Character* h = hero.get();
  ASSERT_TRUE(GetCharacterRegistry().Add(130, hero));
  h->mScene = 101;
  data.mHero = h;
  using Jump = void (Scene::cMap::*)(int);
  // Both jump functions must do the same two things: move the hero to the scene and set the
  // request. The values are reset in each round so that the second function cannot pass on the
  // first one's result.
  for (Jump jump : {&Scene::cMap::JumpToScene, &Scene::cMap::JumpToNobelScene}) {
    data.mJumpRequested = 0;
    h->mScene = 101;
    (mMap.*jump)(158);
    EXPECT_EQ(h->mScene, 158);
    EXPECT_EQ(data.mJumpRequested, 1);
  }
  // Without a hero the jump is still asked for, with one warning.
  data.mHero = nullptr;
  data.mJumpRequested = 0;
  LogWatch log;
  // The request must not depend on the hero, so it is still set when there is nobody to move.
  mMap.JumpToScene(202);
  EXPECT_EQ(data.mJumpRequested, 1);
  EXPECT_EQ(log.Entries().size(), 1u);
  data.mJumpRequested = 0;
}

TEST_F(MapExams, VipPlaceChecksTakeTheFirstPlaceOfTheirKindAtTheCell) {
  cGameData& data = GetGameData();
  data.SetCurrentScene(101);
  // The point and the rectangle are given separately, because some kinds are found by one and some
  // by the other.
  auto place = [](const char* kind, float px, float py, int l, int t, int r, int b, int scene = 101) {
    VipPlaceRecord v;
    v.mScene = scene;
    v.mKind = kind;
    v.mPointX = px, v.mPointY = py;
    v.mLeft = l, v.mTop = t, v.mRight = r, v.mBottom = b;
    return v;
  };
  // Kinds "a" and "p" have real rectangles. "o" and "u" get an empty one, right and bottom being
  // -1, so only their point can match. The last row lies in scene 102 and must not be found from
  // 101.
  data.mVipPlaces = {place("a", 2.5f, 2.5f, 2, 2, 3, 3), place("o", 5.0f, 1.0f, 0, 0, -1, -1),
                     place("p", 6.5f, 4.5f, 6, 4, 6, 4), place("u", 1.0f, 4.0f, 0, 0, -1, -1),
                     place("a", 4.5f, 4.5f, 4, 4, 4, 4, 102)};
  using Check = bool (Scene::cMap::*)(int, int);
  struct Case {
    const char* name;
    Check check;
    int x, y;
    bool found;
    float tx, ty;
  } cases[] = {
      {"water in its rectangle", &Scene::cMap::WaterPlace, 3, 3, true, 2.5f, 2.5f},
      {"water of another scene", &Scene::cMap::WaterPlace, 4, 4, false, 0, 0},
      {"food on its exact point", &Scene::cMap::EatPlace, 5, 1, true, 5.0f, 1.0f},
      {"food elsewhere", &Scene::cMap::EatPlace, 5, 2, false, 0, 0},
      {"no food at the water", &Scene::cMap::EatPlace, 2, 2, false, 0, 0},
      {"a bench kind p by its rectangle", &Scene::cMap::IsUsablePlaceAt, 6, 4, true, 6.5f, 4.5f},
      {"a bench kind u by its point", &Scene::cMap::IsUsablePlaceAt, 1, 4, true, 1.0f, 4.0f},
      {"no bench at the water", &Scene::cMap::IsUsablePlaceAt, 2, 2, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroed for each case, so a failed check can be seen to leave the target alone.
    data.mWalkTarget = {0.0f, 0.0f};
    EXPECT_EQ((mMap.*c.check)(c.x, c.y), c.found);
    // The target is the place's own point, not the cell asked about: cell 3,3 is in the water
    // rectangle and gives 2.5, 2.5.
    EXPECT_FLOAT_EQ(data.mWalkTarget[0], c.tx);
    EXPECT_FLOAT_EQ(data.mWalkTarget[1], c.ty);
  }
  data.mVipPlaces.clear();
}
