// The icon bar with its tutorial and hints, the clock panel, the music player,
// the event panel and the hero's action menu, driven through the menu set
// frame by frame over the recording renderer, the fake clock and the sound
// double.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "app/shell/vocabulary.h"
#include "app/shell/config.h"
#include "character/action_list.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/quest_log.h"
#include "gamedata/story.h"
#include "gui/menus/menu_context.h"
#include "gui/menus/menu_mp3.h"
#include "gui/menus/menu_submenu.h"
#include "gui/menus/menu_time.h"
#include "hud_fixture.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using S = cMenuSet::Slot;
using hud_test::HudTest;
using Points = std::vector<std::pair<int, int>>;

void SetGuiText(int n, const std::u16string& text) {
  std::memset(gGuiText[n], 0, sizeof gGuiText[n]);
  std::copy(text.begin(), text.end(), gGuiText[n]);
}

class HudMenusTest : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    for (int n : {4, 27, 30, 37, 114, 171, 173, 175})
      SetGuiText(n, txt::FormatW(u"gui %d", n));
  }
  void TearDown() override {
    for (int n : {4, 27, 30, 37, 114, 171, 173, 175}) SetGuiText(n, u"");
    GetQuestLog().Clear();
    GetGameData().mQuestHelp.clear();
    GetGameData().mSmsList.clear();
    HudTest::TearDown();
  }
  Scene::MenuSubmenu& Bar() { return *static_cast<Scene::MenuSubmenu*>(Menu(S::kSubmenu)); }
  std::vector<std::u16string> Hints() {
    return {Bar().mHintTexts.begin(), Bar().mHintTexts.begin() + Bar().mHintCount};
  }
};

// ---- icon bar ---------------------------------------------------------------------------------

TEST_F(HudMenusTest, ANewGameBarHoldsBoxHintsAndMenuAndItemsAddTheirIcons) {
  MakeHero();
  Settle();
  EXPECT_EQ(DrawnAt("menu_submenu", "box_off.png"), (Points{{5, 100}}));
  EXPECT_EQ(DrawnAt("menu_submenu", "ask_off.png"), (Points{{5, 180}}));
  EXPECT_EQ(DrawnAt("menu_submenu", "menu_off.png"), (Points{{5, 260}}));
  EXPECT_TRUE(DrawnAt("menu_submenu", "mail_off.png").empty());
  EXPECT_EQ(Bar().mY, 95);
  EXPECT_EQ(Bar().mWidth, 75);
  EXPECT_EQ(Bar().mHeight, 255);
  // The laptop (item 108) adds its icon in the same frame, and it stays.
  mHero->GetInventory().AddItem(108);
  Frame();
  EXPECT_EQ(DrawnAt("menu_submenu", "laptop_off.png"), (Points{{5, 180}}));
  mHero->GetInventory().RemoveItem(108);
  mHero->GetInventory().AddItem(222);
  Frame();
  EXPECT_EQ(DrawnAt("menu_submenu", "laptop_off.png"), (Points{{5, 180}}));
  EXPECT_EQ(DrawnAt("menu_submenu", "mp3_off.png"), (Points{{5, 260}}));
  EXPECT_EQ(DrawnAt("menu_submenu", "menu_off.png"), (Points{{5, 420}}));
}

TEST_F(HudMenusTest, IconClicksNeedTheTutorialFlagAndFollowTheTutorialStep) {
  MakeHero();
  Settle();
  ClickAt(20, 120);  // box, before "tutorial"
  EXPECT_EQ(GetGameData().mInventoryOpen, 0);
  GetStory().SetFlag("tutorial");
  GetStory().SetFlag("tutor_post_1");
  GetGameData().mMailIconOn = 1;
  Frame();
  ClickAt(20, 120);  // box swallowed during the letter step
  EXPECT_EQ(GetGameData().mInventoryOpen, 0);
  ClickAt(20, 200);  // mail
  EXPECT_EQ(GetGameData().mPostOpen, 1);
  EXPECT_FALSE(GetStory().FlagPresent("tutor_post_1"));
  EXPECT_TRUE(GetStory().FlagPresent("tutor_post_1check"));
  // Now the box opens the suitcase and closes the letter bag; a second click
  // leaves the suitcase open.
  ClickAt(20, 120);
  EXPECT_EQ(GetGameData().mInventoryOpen, 1);
  EXPECT_EQ(GetGameData().mPostOpen, 0);
  // Icons take no clicks while the suitcase is beside a box.
  GetGameData().mBoxOpen = 1;
  ClickAt(20, 350);  // menu
  EXPECT_EQ(GetGameData().mMainOpen, 0);
  GetGameData().mBoxOpen = 0;
  ClickAt(20, 350);
  EXPECT_EQ(GetGameData().mMainOpen, 1);
  EXPECT_TRUE(GetGameData().IsPaused());
}

TEST_F(HudMenusTest, TheAskIconTogglesTheHintPanel) {
  MakeHero();
  GetStory().SetFlag("tutorial");
  Settle();
  ClickAt(20, 200);
  EXPECT_EQ(GetGameData().mQuestBarMode, 1);
  Frame();
  EXPECT_FALSE(Drawn("menu_submenu", "dialog_top2.png").empty());
  ClickAt(20, 200);
  EXPECT_EQ(GetGameData().mQuestBarMode, 0);
  Frame();
  EXPECT_TRUE(Drawn("menu_submenu", "dialog_top2.png").empty());
}

TEST_F(HudMenusTest, TheSelectedItemSlotDeselectsOnClickUnlessTheLaboratoryIsOpen) {
  MakeHero();
  mHero->GetInventory().AddItem(7);
  mHero->GetInventory().SelectItem(7);
  Settle();
  EXPECT_EQ(DrawnAt("menu_submenu", "space_empty.png"), (Points{{85, 100}}));
  EXPECT_EQ(DrawnAt("items", "pic_7.png"), (Points{{85, 100}}));
  GetGameData().mLaboratoryOpen = 1;
  ClickAt(100, 120);
  EXPECT_EQ(mHero->GetInventory().GetSelected(), 7);
  GetGameData().mLaboratoryOpen = 0;
  ClickAt(100, 120);
  EXPECT_EQ(mHero->GetInventory().GetSelected(), 0);
  // Item 112 never shows a slot.
  mHero->GetInventory().AddItem(112);
  mHero->GetInventory().SelectItem(112);
  Frame();
  EXPECT_TRUE(Drawn("menu_submenu", "space_empty.png").empty());
}

TEST_F(HudMenusTest, TheWelcomeWindowPausesUntilItsButtonSetsTheTutorialFlag) {
  MakeHero();
  GetStory().SetFlag("Q1");
  Settle();
  EXPECT_TRUE(GetGameData().IsPaused());
  EXPECT_EQ(DrawnAt("menu_submenu", "menu_tutor"), (Points{{348, 307}}));
  EXPECT_TRUE(TextShown(u"gui 4"));
  // The hint panel opens with the welcome window.
  EXPECT_EQ(GetGameData().mQuestBarMode, 1);
  ClickAt(348 + 97 + 10, 307 + 61 + 10);
  EXPECT_TRUE(GetStory().FlagPresent("tutorial"));
  EXPECT_FALSE(GetGameData().IsPaused());
  EXPECT_EQ(GetGameData().mQuestBarMode, 0);
  Frame();
  EXPECT_TRUE(Drawn("menu_submenu", "menu_tutor").empty());
  // "tutor_inv_1": an arrow points at the box icon until the box is opened.
  GetStory().SetFlag("tutor_inv_1");
  Frame();
  bool arrow = false;
  for (int f = 0; f < 20; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "pfeil_links00%02d", f);
    for (auto at : DrawnAt("menu_submenu", name)) arrow |= at == std::make_pair(90, 100);
  }
  EXPECT_TRUE(arrow);
  ClickAt(20, 120);
  EXPECT_FALSE(GetStory().FlagPresent("tutor_inv_1"));
  EXPECT_EQ(GetGameData().mInventoryOpen, 1);
}

// The hint panel's list, rebuilt from the quest log, the quests' help texts
// and the hero's messages, with the hero made and the menus settled.
class QuestHintsTest : public HudMenusTest {
 protected:
  void SetUp() override {
    HudMenusTest::SetUp();
    MakeHero();
    Settle();
  }
  // A message the hero received, read or not.
  static void Message(const std::u16string& text, bool unread) {
    SmsListRecord sms;
    sms.mReceived = 1;
    sms.mNew = unread ? 1 : 0;
    sms.mText = text;
    GetGameData().mSmsList.push_back(sms);
  }

  plat::cScopedRandomSeed mSeed{7};
};

TEST_F(QuestHintsTest, QuestHintsComeFromOpenQuestsWithTwoUpdatesAndUnreadMessages) {
  cQuestLog& log = GetQuestLog();
  cGameData& g = GetGameData();
  // Nothing open: exactly the two general hints.
  Bar().RebuildQuestHints();
  EXPECT_EQ(Hints(), (std::vector<std::u16string>{u"- gui 171", u"- gui 173"}));
  // q1 with three updates, q2 with one, q3 closed, q4 without own help.
  auto open = [&log](const std::string& key, int updates, int state) {
    QuestText q;
    q.mKey = txt::Utf8ToUtf16(key);
    q.mState = state;
    log.mOpenQuests.push_back(q);
    for (int i = 0; i < updates; ++i) log.mUpdates.push_back({key, key + "_" + std::to_string(i)});
  };
  open("q1", 3, 1);
  open("q2", 1, 1);
  open("q3", 2, 4);
  open("q4", 2, 1);
  g.mQuestHelp = {{u"q1", u"Find the hall"}, {u"q1_2", u"go inside"}, {u"q3", u"x"}, {u"q3_1", u"y"},
                  {u"q4_1", u"only the update"}};
  Message(u"Meet me", true);
  Message(u"old", false);
  Bar().RebuildQuestHints();
  const auto hints = Hints();
  ASSERT_GE(hints.size(), 3u);
  EXPECT_EQ(hints[0], u"- Find the hall: go inside");
  EXPECT_EQ(hints[1], u"- only the update");
  EXPECT_EQ(hints[2], u"- Meet me");
  EXPECT_TRUE(hints.size() == 3u || hints.size() == 5u);
}

TEST_F(QuestHintsTest, QuestChangesFromScriptsRefreshTheHintsOnlyWhileTheBarShowsThem) {
  cQuestLog& log = GetQuestLog();
  cGameData& g = GetGameData();
  for (const char* key : {"q1", "q1_a", "q1_b", "q1_c"})
    log.mTexts[key] = QuestText{txt::Utf8ToUtf16(key), {txt::Utf8ToUtf16(key) + u" text"}, cQuestLog::kOpen};
  g.mQuestHelp = {{u"q1", u"Find the hall"}, {u"q1_1", u"ask anna"}, {u"q1_2", u"go inside"}};
  const std::vector<std::u16string> general = {u"- gui 171", u"- gui 173"};
  Story& story = GetStory();
  // Hints hidden: quest changes leave the list alone.
  g.mQuestBarMode = 0;
  story.StartUniqueQuest("q1");
  story.UpdateUniqueQuest("q1", "q1_a");
  story.UpdateUniqueQuest("q1", "q1_b");
  EXPECT_TRUE(Hints().empty());
  // Hints shown: every change rebuilds them at once.
  g.mQuestBarMode = 1;
  story.UpdateUniqueQuest("q1", "q1_c");
  EXPECT_EQ(Hints(), (std::vector<std::u16string>{u"- Find the hall: go inside", u"- gui 171", u"- gui 173"}));
  story.EndUniqueQuest("q1");
  EXPECT_EQ(Hints(), general) << "a closed quest gives no hint";
  log.Clear();
  story.StartUniqueQuest("q1");
  story.UpdateUniqueQuest("q1", "q1_a");
  story.UpdateUniqueQuest("q1", "q1_b");
  EXPECT_EQ(Hints(), (std::vector<std::u16string>{u"- Find the hall: ask anna", u"- gui 171", u"- gui 173"}));
  g.mQuestBarMode = 0;
}

TEST_F(QuestHintsTest, TheHintListNeverPassesFiftyEntries) {
  for (int i = 0; i < 60; ++i) Message(txt::FormatW(u"message %d", i), true);
  Bar().RebuildQuestHints();
  EXPECT_EQ(Bar().mHintCount, Scene::MenuSubmenu::kMaxHints);
  EXPECT_EQ(Bar().mHintTexts[49], u"- message 49");
}

// ---- clock panel ------------------------------------------------------------------------------

class ClockTest : public HudMenusTest {
 protected:
  Scene::MenuTime& Clock() { return *static_cast<Scene::MenuTime*>(Menu(S::kTime)); }
  void At(int weekday, int hour, int minute) { GetGameClock().SetDate(3, weekday, 7, hour, minute); }
  void Appointment(int weekday, int hour, int minute, const std::string& cancel = "-",
                   const std::string& arm = "-") {
    GetGameData().mAppointments.push_back({weekday, hour, minute, cancel, arm});
  }
};

TEST_F(ClockTest, JumpsAreForbiddenByTodaysArmedAppointments) {
  struct Case {
    const char* name;
    int hour;
    std::vector<AppointmentRecord> rows;
    std::array<bool, 4> allowed;
  };
  const std::vector<Case> cases = {
      {"none", 9, {}, {true, true, true, true}},
      {"17:30 today at 09:00", 9, {{3, 17, 30, "-", "-"}}, {true, true, false, false}},
      {"08:00 today at 20:00", 20, {{3, 8, 0, "-", "-"}}, {false, false, false, false}},
      {"another weekday", 9, {{4, 10, 0, "-", "-"}}, {true, true, true, true}},
      {"cancelled", 9, {{3, 10, 0, "done", "-"}}, {true, true, true, true}},
      {"not armed", 9, {{3, 10, 0, "-", "armed"}}, {true, true, true, true}},
  };
  GetStory().SetFlag("done");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(3, c.hour, 0);
    GetGameData().mAppointments = c.rows;
    EXPECT_EQ(Scene::MenuTime::AllowedJumps(), c.allowed);
  }
}

TEST_F(ClockTest, TheJumpPanelAdvancesTheClockOnlyByAllowedJumps) {
  MakeHero();
  GetStory().SetFlag("tutorial");
  At(3, 9, 0);
  Appointment(3, 17, 30);
  Settle();
  ClickAt(150 + 300, 4 + 60);  // the jump-panel button
  ASSERT_EQ(GetGameData().mTimeMenuState, 1);
  for (int i = 0; i < 20; ++i) Frame();  // fades in fully
  EXPECT_EQ(Clock().mPanelAlpha, 255);
  ClickAt(150 + 70 + 10, 4 + 115 + 10);  // +3
  EXPECT_EQ(GetGameClock().GetHour(), 12);
  ClickAt(150 + 190 + 10, 4 + 143 + 10);  // +24: forbidden today
  EXPECT_EQ(GetGameClock().GetHour(), 12);
  EXPECT_EQ(GetGameClock().GetDay(), 7);
  // The hero says why (a conversation line opens).
  EXPECT_EQ(GetGameData().mSpeechKey, "protagonist/no_jump_time");
  EXPECT_EQ(GetGameData().mDialogOpen, 1);
}

TEST_F(ClockTest, AFastRunLastsItsMinutesCountedOnTheClock) {
  MakeHero();
  struct Case {
    const char* name;
    int hour, minute;
    std::vector<AppointmentRecord> rows;
    int minutes;
  };
  const std::vector<Case> cases = {
      {"an hour", 9, 0, {}, 60},
      {"up to the appointment", 9, 40, {{3, 10, 0, "-", "-"}}, 20},
      {"appointment too far", 9, 0, {{3, 10, 0, "-", "-"}}, 60},
      {"across midnight", 23, 30, {}, 60},
  };
  // No plain game minute passes during the loop: only the fast run's.
  GetGameData().mClockRate = 1e9;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    At(3, c.hour, c.minute);
    GetGameData().mAppointments = c.rows;
    Settle();
    ClickAt(150 + 20, 4 + 20);
    ASSERT_TRUE(GetStory().FlagPresent("SPEED TIME"));
    const double start = GetGameClock().GetMinuteStamp();
    int updates = 0;
    while (GetStory().FlagPresent("SPEED TIME") && updates < 500) {
      GetGameClock().Update();
      ++updates;
    }
    EXPECT_EQ(GetGameClock().GetMinuteStamp() - start, double(c.minutes));
  }
  GetGameData().mClockRate = 0.0;
}

TEST_F(ClockTest, TheStopButtonEndsTheRunAndThePanelShowsTheDate) {
  MakeHero();
  At(3, 9, 5);
  GetGameClock().SetYear(2010);
  Settle();
  EXPECT_TRUE(TextShown(u"09 : 05"));
  EXPECT_TRUE(TextShown(u" 7 gui 37 2010"));
  EXPECT_TRUE(TextShown(u"gui 30"));
  ClickAt(150 + 20, 4 + 20);
  ASSERT_TRUE(GetStory().FlagPresent("SPEED TIME"));
  ClickAt(150 + 20, 4 + 70);
  EXPECT_FALSE(GetStory().FlagPresent("SPEED TIME"));
  // Before "tutorial" the pause button ignores the mouse.
  ClickAt(150 + 300, 4 + 20);
  EXPECT_FALSE(GetGameData().IsPaused());
  GetStory().SetFlag("tutorial");
  ClickAt(150 + 300, 4 + 20);
  EXPECT_TRUE(GetGameData().IsPaused());
  Frame();
  EXPECT_EQ(DrawnAt("menu_time", "menu_time_next_over").size(), 1u);
  MoveTo(0, 700);
  Frame();
  EXPECT_EQ(DrawnAt("menu_time", "menu_time_next").size(), 1u);
  ClickAt(150 + 300, 4 + 20);
  EXPECT_FALSE(GetGameData().IsPaused());
}

// ---- music player -------------------------------------------------------------------------------

class PlayerTest : public HudMenusTest {
 protected:
  Scene::MenuMp3& Player() { return *static_cast<Scene::MenuMp3*>(Menu(S::kMp3)); }
  fake::Sound* Track() { return static_cast<fake::Sound*>(GetGameData().mPlayerTrack); }
  void OpenPlayer() {
    GetGameData().mMp3Open = 1;
    Settle();
  }
  // player_off.tga 480 x 120 centred at 1024 x 768: (272, 324).
  void Press(int left, int top) { ClickAt(272 + left + 2, 324 + top + 2); }
};

TEST_F(PlayerTest, PlayNextAndStopWorkOnTheTrackTable) {
  MakeHero();
  GetGameData().mMusicVolume = 0.6f;
  GetGameData().mPlayerVolume = 0.4f;
  fake::Sound level;
  GetGameData().mMusic = &level;
  OpenPlayer();
  EXPECT_TRUE(TextShown(u"Snake and mouse"));
  Press(96, 0);
  ASSERT_NE(Track(), nullptr);
  EXPECT_EQ(Track()->mPath, "data/sound/music/snakeandmouse.ogg");
  EXPECT_FLOAT_EQ(Track()->mVolume, 0.6f);
  // The level music is silenced on its channel; the setting stays.
  EXPECT_FLOAT_EQ(level.mVolume, 0.0f);
  EXPECT_FLOAT_EQ(GetGameData().mMusicVolume, 0.6f);
  fake::Sound* first = Track();
  for (int i = 0; i < 5; ++i) Press(433, 25);
  EXPECT_TRUE(first->mStopped && first->mReleased);
  EXPECT_EQ(GetGameData().mPlayerTrackIndex, 6);
  Press(433, 25);  // next on 6 is 1
  EXPECT_EQ(GetGameData().mPlayerTrackIndex, 1);
  EXPECT_EQ(Track()->mPath, "data/sound/music/snakeandmouse.ogg");
  fake::Sound* last = Track();
  Press(313, 0);  // stop
  EXPECT_EQ(Track(), nullptr);
  EXPECT_TRUE(last->mStopped && last->mReleased);
  GetGameData().mMusic = nullptr;
}

TEST_F(PlayerTest, AFinishedTrackIsFollowedByTheRepeatOrLoopRule) {
  struct Case {
    const char* name;
    bool loop, repeat;
    const char* next;  // nullptr: nothing follows
  };
  const Case cases[] = {{"loop", true, false, "data/sound/music/somethingaboutlove.ogg"},
                        {"repeat", false, true, "data/sound/music/snakeandmouse.ogg"},
                        {"neither", false, false, nullptr}};
  MakeHero();
  OpenPlayer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetGameData().mPlayerTrackIndex = 1;
    GetGameData().mPlayerAutoNext = c.loop;
    GetGameData().mPlayerRepeat = c.repeat;
    Player().PlayCurrent();
    fake::Sound* ended = Track();
    ASSERT_NE(ended, nullptr);
    Player().AfterTrack();
    EXPECT_EQ(Track(), ended);  // still playing: kept
    ended->mStopped = true;     // the track came to its end
    Player().AfterTrack();
    EXPECT_TRUE(ended->mReleased);
    if (c.next) {
      ASSERT_NE(Track(), nullptr);
      EXPECT_EQ(Track()->mPath, c.next);
    } else {
      EXPECT_EQ(Track(), nullptr);
    }
    if (Track()) Player().PlayTrack(u"-");
  }
}

TEST_F(PlayerTest, MuteStartsNothingAndReopeningSelectsTrackOne) {
  MakeHero();
  OpenPlayer();
  const uint8_t mute = GetConfig().mMute;
  const_cast<cConfig&>(GetConfig()).mMute = 1;
  Press(96, 0);
  EXPECT_EQ(Track(), nullptr);
  const_cast<cConfig&>(GetConfig()).mMute = mute;
  Press(433, 25);
  EXPECT_EQ(GetGameData().mPlayerTrackIndex, 2);
  Press(313, 81);  // close: the music goes on
  EXPECT_EQ(GetGameData().mMp3Open, 0);
  EXPECT_NE(Track(), nullptr);
  Settle();
  OpenPlayer();
  EXPECT_EQ(GetGameData().mPlayerTrackIndex, 1);
  EXPECT_TRUE(TextShown(u"Snake and mouse"));
}

// ---- event panel ---------------------------------------------------------------------------------

TEST_F(HudMenusTest, TheEventPanelShowsPortraitAndMoneyAndLeavesClicksDuringTutorialSteps) {
  MakeHero().GetInventory().SetMoney(125);
  Settle();
  EXPECT_TRUE(TextShown(u"$125"));
  EXPECT_EQ(DrawnAt("menu_events", "money.png"), (Points{{500, 10}}));
  EXPECT_FALSE(DrawnAt("menu_events", "person_130.png").empty());
  // During the quiz the portrait takes no hover; the money still does.
  GetGameData().mTestOpen = 1;
  MoveTo(50, 50);
  GetGameData().mMouseOverMenu = 0;
  Frame();
  EXPECT_EQ(GetGameData().mMouseOverMenu, 0);
  MoveTo(520, 40);
  Frame();
  EXPECT_EQ(GetGameData().mMouseOverMenu, 1);
  GetGameData().mTestOpen = 0;
  // A click on the portrait during a tutorial step or beside the laboratory
  // is left to others (the panel's own frame, without the rest of the set).
  Scene::MenuPrototype* events = Menu(S::kEvents);
  for (const char* step : {"tutor_inv_1", ""}) {
    SCOPED_TRACE(step);
    if (*step) GetStory().SetFlag(step);
    Click(50, 50);
    events->Update();
    EXPECT_EQ(GetGameData().mLeftClick, *step ? 1 : 0);
    if (*step) GetStory().RemoveFlag(step);
  }
  GetGameData().mLaboratoryOpen = 1;
  Click(50, 50);
  events->Update();
  EXPECT_EQ(GetGameData().mLeftClick, 1);
  GetGameData().mLaboratoryOpen = 0;
}

// ---- action menu ---------------------------------------------------------------------------------

class ActionMenuTest : public HudMenusTest {
 protected:
  Scene::MenuContext& Actions() { return *static_cast<Scene::MenuContext*>(Menu(S::kContext)); }
  std::vector<int> Codes() {
    std::vector<int> codes;
    for (const auto& e : Actions().mEntries) codes.push_back(e.mCode);
    return codes;
  }
};

TEST_F(ActionMenuTest, BeforeMatriculationOnlyTheHintsEntryIsOffered) {
  MakeHero().GetInventory().AddItem(28);
  GetGameData().mContextOpen = 1;
  Settle();
  EXPECT_EQ(Codes(), std::vector<int>{28});
  // (1024 - 550) / 2 = 237, 768 / 3 = 256.
  EXPECT_EQ(DrawnAt("menu_dialog", "question_top4.png"), (Points{{237, 256}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "question_middle4.png"), (Points{{237, 276}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "question_down4.png"), (Points{{237, 301}}));
  EXPECT_EQ(DrawnAt("menu_dialog", "hero.png"), (Points{{147, 261}}));
  ClickAt(237 + 30, 276 + 5);
  EXPECT_EQ(GetGameData().mContextOpen, 0);
  EXPECT_EQ(GetGameData().mQuestBarMode, 1);
}

TEST_F(ActionMenuTest, EntriesFollowTheHeroAndTheActivitiesSetTheirFlags) {
  struct Case {
    const char* name;
    const char* sex;
    std::vector<int> items;
    std::vector<int> codes;
  };
  const std::vector<Case> cases = {
      {"male with weights and a ball", "m", {22, 28}, {0, 3, 8, 28}},
      {"female with weights", "f", {22}, {3, 28}},
  };
  GetStory().SetFlag("matrikulation");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetGameData().mHero = nullptr;
    GetGameData().mScriptSlotOfPerson = cGameData::kNoScripts;
    GetGameData().mScriptContextOfPerson = cGameData::kNoScripts;
    GetCharacterRegistry().DeleteAll();
    Character& hero = MakeHero();
    hero.mSex = c.sex;
    for (int id : c.items) hero.GetInventory().AddItem(id);
    Actions().BuildEntries();
    EXPECT_EQ(Codes(), c.codes);
  }
  GetGameData().mContextOpen = 1;
  GetGameData().mPaused = 1;
  Settle();
  // The dance entry (second row) sets its flag and restores the audio.
  ClickAt(237 + 30, 256 + 20 + 5);
  EXPECT_TRUE(GetStory().FlagPresent("hero_dance"));
  EXPECT_EQ(GetGameData().mContextOpen, 0);
  EXPECT_FALSE(GetGameData().IsPaused());
}

TEST_F(ActionMenuTest, TheCostumeChangeTogglesTheMantleAndItsFlag) {
  GetStory().SetFlag("matrikulation");
  Character& hero = MakeHero();
  hero.GetInventory().AddItem(142);  // gives the costume "mantia"
  hero.AddCostum("normal");
  ASSERT_GT(hero.mCostumeCount, 1);
  Actions().BuildEntries();
  const auto codes = Codes();
  const size_t entry = size_t(std::find(codes.begin(), codes.end(), 15) - codes.begin());
  ASSERT_LT(entry, codes.size());
  Actions().Execute(entry);
  EXPECT_EQ(hero.mCostume, "mantia");
  EXPECT_TRUE(GetStory().FlagPresent("hero_in_mantia"));
  Actions().Execute(entry);
  EXPECT_EQ(hero.mCostume, "normal");
  EXPECT_FALSE(GetStory().FlagPresent("hero_in_mantia"));
}

TEST_F(ActionMenuTest, EscapeClosesTheMenuAndRestoresTheAudio) {
  MakeHero();
  GetGameData().mContextOpen = 1;
  Settle();
  GetGameData().mPaused = 1;
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(GetGameData().mContextOpen, 0);
  EXPECT_FALSE(GetGameData().IsPaused());
}

}  // namespace

namespace {

// A plan of the hero's table bound to a story flag, without times of its own:
// the action menu starts it for its minutes where the hero stands.
PlanRecord BoundPlan(const std::string& action, const std::string& flag, int minutes) {
  PlanRecord p;
  p.mPriority = 9;
  p.mDays = {0, 1, 1, 1, 1, 1, 1, 1};
  p.mDuration = minutes;
  p.mLocation = "this";
  p.mAction = action;
  p.mCondition = flag;
  p.mOnce = "*";
  return p;
}

class ActionPlanTest : public ActionMenuTest {
 protected:
  void SetUp() override {
    ActionMenuTest::SetUp();
    GetGameClock().SetDate(9, 3, 1, 10, 15);
    Character& hero = MakeHero();
    hero.mPlans = {BoundPlan("eat", "hero_eat", 60), BoundPlan("play", "hero_play", 30),
                   BoundPlan("dance", "hero_dance", 30), BoundPlan("weight", "hero_weight", 45),
                   BoundPlan("read", "hero_read", 60), BoundPlan("hulahoop", "hero_hulahoop", 20),
                   BoundPlan("usebook", "hero_usebook", 40)};
    // The hero is busy with another bound plan when the menu starts one.
    hero.ActivatePlanForFlag("hero_eat");
    ASSERT_TRUE(hero.FindPlanForFlag("hero_eat"));
    ASSERT_EQ(hero.GetActionFromPlan(), "eat");
  }
  const PlanRecord& Row(const std::string& flag) const {
    for (const PlanRecord& p : mHero->mPlans)
      if (p.mCondition == flag) return p;
    throw std::runtime_error("no row for " + flag);
  }
};

// Each activity hands the hero over to the plan bound to its flag: the running
// plan is completed (its once-flag removed), the flag is set, the bound row is
// retimed from now for its minutes and becomes the running plan.
TEST_F(ActionPlanTest, EachActivityRunsTheHerosPlanBoundToItsFlag) {
  using Start = void (Scene::MenuContext::*)();
  struct Case {
    const char* name;
    Start start;
    const char* flag;
    const char* action;
    int text;
    int minutes;
  };
  const std::vector<Case> cases = {
      {"play", &Scene::MenuContext::StartPlay, "hero_play", "play", 57, 30},
      {"dance", &Scene::MenuContext::StartDance, "hero_dance", "dance", 58, 30},
      {"weights", &Scene::MenuContext::StartWeights, "hero_weight", "weight", 60, 45},
      {"reading", &Scene::MenuContext::StartReading, "hero_read", "read", 130, 60},
      {"hula hoop", &Scene::MenuContext::StartHulaHoop, "hero_hulahoop", "hulahoop", 132, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHero->ActivatePlanForFlag("hero_eat");
    ASSERT_TRUE(mHero->FindPlanForFlag("hero_eat"));
    (Actions().*c.start)();
    EXPECT_EQ(mHero->GetActionFromPlan(), c.action);
    EXPECT_TRUE(GetStory().FlagPresent(c.flag));
    EXPECT_FALSE(GetStory().FlagPresent("hero_eat")) << "the running plan was completed";
    EXPECT_EQ(GetGameData().mHeroActivityText, gGuiText[c.text]);
    const PlanRecord& row = Row(c.flag);
    EXPECT_EQ(row.mStartHour * 60 + row.mStartMinute, 10 * 60 + 15);
    EXPECT_EQ(row.mEndHour * 60 + row.mEndMinute, 10 * 60 + 15 + c.minutes);
    EXPECT_EQ(mHero->mCurrentPlan.mScene, 101) << "where the hero stands";
    EXPECT_FALSE(mHero->RunNextAction()) << "the bound plan took over from the order to stop";
  }
}

// The clicked entry itself starts the plan: the dance of a free hero.
TEST_F(ActionPlanTest, TheDanceEntryStartsTheDancePlan) {
  GetStory().SetFlag("matrikulation");
  GetGameData().mContextOpen = 1;
  Settle();
  ASSERT_EQ(Codes(), (std::vector<int>{3, 28}));
  ClickAt(237 + 30, 256 + 20 + 5);
  EXPECT_EQ(GetGameData().mContextOpen, 0);
  EXPECT_EQ(mHero->GetActionFromPlan(), "dance");
}

// A hero with no plan bound to the flag stops what it does: the flag is set
// and the queue holds the order to stop, which ends the running plan.
TEST_F(ActionPlanTest, WithoutABoundPlanTheHeroStops) {
  mHero->mPlans.erase(std::remove_if(mHero->mPlans.begin(), mHero->mPlans.end(),
                                     [](const PlanRecord& p) { return p.mCondition == "hero_dance"; }),
                      mHero->mPlans.end());
  Actions().StartDance();
  EXPECT_TRUE(GetStory().FlagPresent("hero_dance"));
  EXPECT_FALSE(GetStory().FlagPresent("hero_eat"));
  ASSERT_TRUE(mHero->RunNextAction());
  EXPECT_EQ(mHero->mCurrentAction.mType, kActionStopPlan);
}

// The book: the running plan item is cancelled (its flag removed, not the
// plan completed), "hero_usebook" set and its row retimed from now, and the
// reading plan chosen when it may run now.
TEST_F(ActionPlanTest, TheBookCancelsThePlanAndChoosesTheReadingPlan) {
  Actions().StartUseBook();
  EXPECT_TRUE(GetStory().FlagPresent("hero_usebook"));
  EXPECT_FALSE(GetStory().FlagPresent("hero_eat"));
  EXPECT_EQ(GetGameData().mHeroActivityText, gGuiText[112]);
  const PlanRecord& book = Row("hero_usebook");
  EXPECT_EQ(book.mStartHour * 60 + book.mStartMinute, 10 * 60 + 15);
  EXPECT_EQ(mHero->GetActionFromPlan(), "eat") << "the reading row has no time now";
  // With the reading row running now (started earlier by its flag), the book
  // hands over to it.
  mHero->ActivatePlanForFlag("hero_read");
  Actions().StartUseBook();
  EXPECT_EQ(mHero->GetActionFromPlan(), "read");
}

}  // namespace
