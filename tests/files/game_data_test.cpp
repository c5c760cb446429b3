/*
 * Checks the game data's start values, its mode flags, the audio muting tied to them, the box
 * items, the simple accessors and the loading of the logo list. Most tests build their own object,
 * so they do not depend on what other tests did to the process-wide one, but the configured mute
 * and the user folder are shared and are saved and restored. Mode flags are checked from one
 * table, through pointers to members. Audio is observed through fake sounds that record the last
 * volume they were given, and the logo tests write a list into a temporary working folder and read
 * warnings back from the log.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/shell/config.h"
#include "app/files/log.h"
#include "app/files/user_folder.h"
#include "app/files/xml_stream.h"
#include "files/log_folder.h"
#include "files/test_util.h"
#include "gamedata/game_data.h"
#include "platform/sound.h"

using namespace files_test;

namespace {

// Keeps the last volume and the number of volume calls, so a test can tell "set to the same value
// again" from "not touched". The start volume of -1 is a value that no test expects. Release does
// nothing because the fixture owns these objects.
class FakeSound : public snd::Sound {
 public:
  void SetVolume(float volume) override {
    mVolume = volume;
    ++mCalls;
  }
  void SetPan(float) override {}
  void SetPaused(bool) override {}
  void Stop() override {}
  bool IsFinished() const override { return false; }
  void Release() override {}
  float mVolume = -1.0f;
  int mCalls = 0;
};

// The game data's user folder is the file layer's: the log opens where the
// configuration put the game's user folder.
TEST(GameDataTest, TheUserFolderIsTheFileLayers) {
  const std::u16string before = UserFolder();
  GetGameData().mUserFolder = u"/somewhere/user";
  EXPECT_EQ(UserFolder(), u"/somewhere/user");
  UserFolder() = u"/elsewhere";
  EXPECT_EQ(GetGameData().mUserFolder, u"/elsewhere");
  // Equal text would also result from copying at the right moments. Equal addresses prove that
  // there is a single string, so neither side can fall behind the other.
  EXPECT_EQ(&GetGameData().mUserFolder, &UserFolder());
  UserFolder() = before;
}

TEST(GameDataTest, StartValues) {
  // A new object, because other tests change the one GetGameData returns.
  auto g = std::make_unique<cGameData>();
  EXPECT_EQ(g->mHeldItem, -1);
  EXPECT_EQ(g->mScrollAllowed, 1);
  EXPECT_EQ(g->mKeyToggle, 1);
  EXPECT_EQ(g->mLogoSequenceRunning, 1);
  EXPECT_EQ(g->mHeroChoice, 24);
  EXPECT_EQ(g->mSystemMenuFromStart, 1);
  EXPECT_EQ(g->mNewGameStart, 1);
  EXPECT_EQ(g->mDoctorworkSubject, -1);
  EXPECT_EQ(g->mHoverPlace, -1);
  EXPECT_EQ(g->mScreenshotDelay, 1);
  EXPECT_EQ(g->mLoopAnimation, 1);
  EXPECT_EQ(g->mShopNumber, 1);
  EXPECT_EQ(g->mPostMenuPage, 1);
  EXPECT_EQ(g->mPuzzleSize, 32);
  EXPECT_EQ(g->mTestFlag, 1);
  EXPECT_EQ(g->mTestAnswer, -1);
  EXPECT_EQ(g->mPlayerTrackIndex, 1);
  for (float v : {g->mPlayerVolume, g->mScriptMusicVolume, g->mMusicFadeVolume, g->mEffectVolume, g->mMusicVolume,
                  g->mSpeechVolume, g->mSoundVolume})
    EXPECT_EQ(v, 1.0f);
  for (uint8_t f : g->mNoticeFlags) EXPECT_EQ(f, 1);
  // Zero-filling the object would not be enough, as each slot has to start at -1.
  for (int i = 0; i < cGameData::kPersonSlots; ++i) {
    EXPECT_EQ(g->mScriptSlotOfPerson[i], -1);
    EXPECT_EQ(g->mScriptContextOfPerson[i], -1);
  }
  // The time scales come later from the configuration; the clock rate starts at 0.
  EXPECT_EQ(g->mClockRate, 0.0);
  EXPECT_EQ(g->mCurrentScene, 0);
  EXPECT_EQ(g->mPaused, 0);
  EXPECT_EQ(g->mHero, nullptr);
  EXPECT_EQ(g->mMusic, nullptr);
  EXPECT_FALSE(g->IsAnyModeOpen());
  EXPECT_TRUE(g->mExits.empty());
  EXPECT_EQ(&GetGameData(), &GetGameData());
}

using Flag = uint8_t cGameData::*;

// The pointer to member lets one test body set and read whichever flag a row names. The three
// booleans are independent of each other, and the table uses many of their combinations.
struct ModeFlag {
  const char* name;
  Flag flag;
  bool counts;        // in IsAnyModeOpen
  bool endModes;      // cleared by EndModes
  bool resetModes;    // cleared by ResetModes
};

// The irregular rows matter most. Speech survives ResetModes, and Help counts as open but is
// cleared by neither call. Sms, Map, F1 and TimeMenuState are cleared by both without counting,
// and QuestBarMode is cleared by ResetModes alone. The last five rows neither count nor are
// cleared, so a caller has to close those modes itself.
const ModeFlag kModeFlags[] = {
    {"Log", &cGameData::mLogOpen, true, true, true},
    {"Context", &cGameData::mContextOpen, true, true, true},
    {"Speech", &cGameData::mSpeechOpen, true, true, false},
    {"Lappy", &cGameData::mLappyOpen, true, true, true},
    {"Sure", &cGameData::mSureOpen, true, true, true},
    {"Inventory", &cGameData::mInventoryOpen, true, true, true},
    {"Main", &cGameData::mMainOpen, true, true, true},
    {"Options", &cGameData::mOptionsOpen, true, true, true},
    {"PersonChoice", &cGameData::mPersonChoiceOpen, true, true, true},
    {"Shop", &cGameData::mShopOpen, true, true, true},
    {"Avi", &cGameData::mAviOpen, true, true, true},
    {"ExtraMode", &cGameData::mExtraModeOpen, true, true, true},
    {"Laboratory", &cGameData::mLaboratoryOpen, true, true, true},
    {"Change", &cGameData::mChangeOpen, true, true, true},
    {"Box", &cGameData::mBoxOpen, true, true, true},
    {"Post", &cGameData::mPostOpen, true, true, true},
    {"Test", &cGameData::mTestOpen, true, true, true},
    {"Puzzle", &cGameData::mPuzzleOpen, true, true, true},
    {"Planet", &cGameData::mPlanetOpen, true, true, true},
    {"Mp3", &cGameData::mMp3Open, true, true, true},
    {"Key", &cGameData::mKeyOpen, true, true, true},
    {"FileDialog", &cGameData::mFileDialogOpen, true, true, true},
    {"Debug", &cGameData::mDebugOpen, true, true, true},
    {"Help", &cGameData::mHelpOpen, true, false, false},
    {"Sms", &cGameData::mSmsOpen, false, true, true},
    {"Map", &cGameData::mMapOpen, false, true, true},
    {"F1", &cGameData::mF1Open, false, true, true},
    {"TimeMenuState", &cGameData::mTimeMenuState, false, true, true},
    {"QuestBarMode", &cGameData::mQuestBarMode, false, false, true},
    {"Events", &cGameData::mEventsOpen, false, false, false},
    {"Submenu", &cGameData::mSubmenuOpen, false, false, false},
    {"Dialog", &cGameData::mDialogOpen, false, false, false},
    {"Study", &cGameData::mStudyOpen, false, false, false},
    {"Time", &cGameData::mTimeOpen, false, false, false},
};

// The configuration is shared by the whole process and its mute overrides the volumes, so it is
// switched off for the test and then restored.
class ModeFlagTest : public ::testing::TestWithParam<ModeFlag> {
 protected:
  void SetUp() override {
    mSavedMute = GetConfig().mMute;
    GetConfig().mMute = false;
  }
  void TearDown() override { GetConfig().mMute = mSavedMute; }
  bool mSavedMute = false;
};

TEST_P(ModeFlagTest, CountsAndIsClearedAsListed) {
  const ModeFlag& m = GetParam();
  auto g = std::make_unique<cGameData>();
  // unique_ptr has no ->* operator, hence the get(). The member access m.flag binds first, so no
  // brackets are needed.
  g.get()->*m.flag = 1;
  EXPECT_EQ(g->IsAnyModeOpen(), m.counts);

  g->EndModes();
  EXPECT_EQ(g.get()->*m.flag, m.endModes ? 0 : 1);

  // ResetModes gets a second object, because EndModes may already have cleared the flag in the
  // first one and would hide the result.
  auto h = std::make_unique<cGameData>();
  h.get()->*m.flag = 1;
  h->ResetModes();
  EXPECT_EQ(h.get()->*m.flag, m.resetModes ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Flags, ModeFlagTest, ::testing::ValuesIn(kModeFlags),
                         [](const auto& info) { return std::string(info.param.name); });

class AudioTest : public ModeFlagTest {
 protected:
  void SetUp() override {
    // The override replaces the base version, so it must be called explicitly to save and clear
    // the configured mute. TearDown is inherited and restores it.
    ModeFlagTest::SetUp();
    g = std::make_unique<cGameData>();
    g->mMusic = &music;
    g->mScriptMusic = &script;
    g->mPlayerTrack = &player;
    g->mVoice = &voice;
    g->mMusicVolume = 0.5f;
    g->mScriptMusicVolume = 0.25f;
    g->mPlayerVolume = 0.75f;
  }
  // The voice is expected at 0.5, the music volume, and not at the speech volume, which keeps its
  // start value of 1. The other sounds have volumes of their own, so a mix-up between channels
  // would show.
  void ExpectRestored() {
    EXPECT_FLOAT_EQ(music.mVolume, 0.5f);
    EXPECT_FLOAT_EQ(script.mVolume, 0.25f);
    EXPECT_FLOAT_EQ(player.mVolume, 0.75f);
    EXPECT_FLOAT_EQ(voice.mVolume, 0.5f);
  }
  void ExpectSilent() {
    for (FakeSound* s : {&music, &script, &player, &voice}) EXPECT_FLOAT_EQ(s->mVolume, 0.0f);
  }
  int Calls() const { return music.mCalls + script.mCalls + player.mCalls + voice.mCalls; }
  // Declared before g and therefore destroyed after it, since g holds plain pointers to these
  // sounds.
  FakeSound music, script, player, voice;
  std::unique_ptr<cGameData> g;
};

// Pausing and silencing are separate effects. With the conversation open, MuteAudio(true) still
// sets the pause, but the volumes stay at their normal levels.
TEST_F(AudioTest, MuteSilencesUnlessTheConversationIsOpen) {
  g->MuteAudio(true);
  EXPECT_TRUE(g->IsPaused());
  ExpectSilent();
  g->MuteAudio(false);
  EXPECT_FALSE(g->IsPaused());
  ExpectRestored();
  g->mDialogOpen = 1;
  g->MuteAudio(true);
  EXPECT_TRUE(g->IsPaused());
  ExpectRestored();
}

// Unmuting ends the pause as usual, but the configured mute has the last word on the volumes, so
// the sounds stay at 0.
TEST_F(AudioTest, TheConfiguredMuteKeepsEverythingSilent) {
  g->MuteAudio(true);
  GetConfig().mMute = true;
  g->MuteAudio(false);
  EXPECT_FALSE(g->IsPaused());
  ExpectSilent();
}

// A channel without a sound must not stop the others from being handled. The detached voice object
// records no call.
TEST_F(AudioTest, NullChannelsAreSkipped) {
  g->mVoice = nullptr;
  g->mScriptMusic = nullptr;
  g->MuteAudio(true);
  EXPECT_FLOAT_EQ(music.mVolume, 0.0f);
  EXPECT_EQ(voice.mCalls, 0);
}

TEST_F(AudioTest, EndModesRestoresAudioOnlyAfterTalkMenus) {
  g->mPaused = 1;
  // The inventory is a mode that EndModes closes, but it does not belong to the group that resumes
  // the sound, so the pause and the call count stay as they were.
  g->mInventoryOpen = 1;
  g->EndModes();  // none of the four talk menus open: audio untouched
  EXPECT_EQ(g->mPaused, 1);
  EXPECT_EQ(Calls(), 0);
  for (Flag f : {&cGameData::mContextOpen, &cGameData::mTestOpen, &cGameData::mDialogOpen, &cGameData::mSpeechOpen}) {
    g->mPaused = 1;
    g.get()->*f = 1;
    g->EndModes();
    EXPECT_EQ(g->mPaused, 0);
    ExpectRestored();
    // EndModes leaves mDialogOpen set, so it is cleared by hand. Otherwise the next round, for
    // mSpeechOpen, would pass because of the dialog and prove nothing about its own flag.
    g->mDialogOpen = 0;
  }
  g->mPaused = 1;
  // With this flag set EndModes would resume the sound, so the unchanged pause and call count show
  // that ResetModes differs from it on purpose of sound and not for lack of an open menu.
  g->mContextOpen = 1;
  const int before = Calls();
  g->ResetModes();  // never touches the audio
  EXPECT_EQ(g->mPaused, 1);
  EXPECT_EQ(Calls(), before);
}

TEST_F(AudioTest, ResumeAudioClosesTheAnswerPicker) {
  g->mSpeechOpen = 1;
  g->MuteAudio(true);
  g->ResumeAudio();
  EXPECT_EQ(g->mSpeechOpen, 0);
  EXPECT_FALSE(g->IsPaused());
  ExpectRestored();
}

// The scene's items are appended in their order behind those already in the box, so 5 is followed
// by 7 and 8, and the scene's list is emptied to keep them from being added twice.
TEST(GameDataTest, ClosingTheBoxPutsItsItemsBack) {
  auto g = std::make_unique<cGameData>();
  g->mBoxItems = {{100, 0, 5}};
  g->mSceneBoxItems = {{200, 1, 7}, {200, 1, 8}};
  g->mBoxOpen = 1;
  g->CloseBoxMenu();
  EXPECT_EQ(g->mBoxOpen, 0);
  ASSERT_EQ(g->mBoxItems.size(), 3u);
  EXPECT_EQ(g->mBoxItems[1].mItem, 7);
  EXPECT_EQ(g->mBoxItems[2].mItem, 8);
  EXPECT_TRUE(g->mSceneBoxItems.empty());

  g->mSceneBoxItems = {{300, 0, 9}};
  g->CloseBoxMenu();  // box not open: its items stay where they are
  EXPECT_EQ(g->mBoxItems.size(), 3u);
  EXPECT_EQ(g->mSceneBoxItems.size(), 1u);
}

TEST(GameDataTest, ClickAndSceneAccessors) {
  auto g = std::make_unique<cGameData>();
  g->mLeftClick = g->mLeftDown = g->mMonchClick = g->mLeftButtonHeld = 1;
  // ClearClicks leaves the mMonchClick and mLeftButtonHeld values alone. ClearAllClicks is the one
  // that clears mMonchClick too.
  g->ClearClicks();
  EXPECT_EQ(g->mLeftClick + g->mLeftDown, 0);
  EXPECT_EQ(g->mMonchClick, 1);
  EXPECT_EQ(g->mLeftButtonHeld, 1);
  g->ClearAllClicks();
  EXPECT_EQ(g->mMonchClick, 0);
  // Four different numbers show that each setter reaches its own field. The value given to
  // SetPreviousScene is read back with GetLastScene.
  g->SetRequestedScene(105);
  g->SetNextScene(999);
  g->SetPreviousScene(104);
  g->SetCurrentScene(106);
  EXPECT_EQ(g->GetRequestedScene(), 105);
  EXPECT_EQ(g->GetNextScene(), 999);
  EXPECT_EQ(g->GetLastScene(), 104);
  EXPECT_EQ(g->GetCurrentScene(), 106);
  g->SetMusicFadeOut(true);
  EXPECT_TRUE(g->IsMusicFadingOut());
  g->mCurrentMusic = "day";
  EXPECT_EQ(g->GetCurrentMusicName(), "day");
}

// ---- the logo list ------------------------------------------------------------------------

class LogoTest : public ::testing::Test {
 protected:
  // mDir has to stay the first member, because both the working folder and the log folder are
  // built from its path.
  LogoTest() : mCwd(mDir.Path()) {}
  // The list is stored as UTF-16 under the relative path that LoadLogos reads, which is why the
  // temporary folder must be the working directory.
  void List(const std::string& text) { WriteBytes(mDir / "data" / "logos" / "list.csv", Utf16Bytes(text)); }

  TempDir mDir;
  ScopedCwd mCwd;
  ScopedLogFolder mLog{mDir.Path()};
  std::unique_ptr<cGameData> g = std::make_unique<cGameData>();
};

// The first line is skipped as a header and lines starting with a semicolon do not count. Of the
// six remaining rows five are kept, so index 4 holds "e" and "sixth" is dropped.
TEST_F(LogoTest, ReadsUpToFiveRowsAfterTheHeader) {
  List("name;in;hold;out\r\n;comment\r\nmaker.png;0.01;2.5;0.02\r\nstudio.png;0.03;1;0.04\r\n"
       "c;1;1;1\r\nd;1;1;1\r\ne;1;1;1\r\nsixth;1;1;1\r\n");
  g->LoadLogos();
  ASSERT_EQ(g->mLogoCount, 5);
  EXPECT_EQ(g->mLogoNames[0], u"maker.png");
  EXPECT_DOUBLE_EQ(g->mLogoFadeInStep[0], 0.01);
  EXPECT_DOUBLE_EQ(g->mLogoHold[0], 2.5);
  EXPECT_DOUBLE_EQ(g->mLogoFadeOutStep[0], 0.02);
  EXPECT_EQ(g->mLogoNames[1], u"studio.png");
  EXPECT_EQ(g->mLogoNames[4], u"e");
}

// A row starting with a star stops the reading, so after.png is not loaded. The second list has no
// logos, and loading it must bring the count from 1 down to 0, not keep the earlier result.
TEST_F(LogoTest, StarRowEndsTheListAndCommentsAreSkipped) {
  List("header\r\n;one\r\nmaker.png;1;2;3\r\n*end\r\nafter.png;1;1;1\r\n");
  g->LoadLogos();
  EXPECT_EQ(g->mLogoCount, 1);
  List("header\r\n;one\r\n;two\r\n");
  g->LoadLogos();
  EXPECT_EQ(g->mLogoCount, 0);
}

TEST_F(LogoTest, TimesOutsideTheirRangeAreKeptInItWithALogLine) {
  struct Case {
    const char* row;
    double in, hold, out;
    bool warned;
  };
  // Fade steps are held to 0..1 and the hold time to 0..60. Negative values become 0, and 1e999,
  // too large for a double, ends at the upper limit. In row d, 2 becomes 1 and 61 becomes 60 while
  // 0.5 is kept. Values exactly on a limit, as in row e, give no warning.
  const Case cases[] = {
      {"a.png;0.004;1.0;0.004", 0.004, 1.0, 0.004, false},
      {"b.png;-1;-5;-0.5", 0.0, 0.0, 0.0, true},
      {"c.png;1e999;1e999;1e999", 1.0, 60.0, 1.0, true},
      {"d.png;2;61;0.5", 1.0, 60.0, 0.5, true},
      {"e.png;1;60;1", 1.0, 60.0, 1.0, false},
  };
  // All cases go into a single list, which the limit of five logos just allows. A sixth case would
  // need a list of its own.
  std::string text = "name;in;hold;out\r\n";
  for (const Case& c : cases) text += std::string(c.row) + "\r\n";
  List(text);
  g->LoadLogos();
  ASSERT_EQ(g->mLogoCount, int(std::size(cases)));
  const std::string log = ReadUtf16(mDir / "log.xml");
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.row);
    EXPECT_DOUBLE_EQ(g->mLogoFadeInStep[i], c.in);
    EXPECT_DOUBLE_EQ(g->mLogoHold[i], c.hold);
    EXPECT_DOUBLE_EQ(g->mLogoFadeOutStep[i], c.out);
    // This constructor takes the first characters up to the given count, so the position of the
    // semicolon yields the name alone, "a.png" for the first row.
    const std::string name(c.row, std::string(c.row).find(';'));
    EXPECT_EQ(log.find("the times of logo " + name + " lie outside") != std::string::npos, c.warned) << log;
  }
  // The message gives the values actually used, so 1e999 in the list appears as 1 and 60.
  EXPECT_NE(log.find("data/logos/list.csv: the times of logo c.png lie outside 0..1 s a fade step and 0..60 s held; "
                     "taken as 1, 60, 1"),
            std::string::npos)
      << log;
}

TEST_F(LogoTest, MissingListIsLoggedAndLeavesNoLogos) {
  // A count left from before shows that a missing list resets it, so names from an earlier load
  // are not shown again.
  g->mLogoCount = 3;
  g->LoadLogos();
  EXPECT_EQ(g->mLogoCount, 0);
  // The bracket at the start closes the time stamp of the log entry. The search begins there
  // because the stamp itself varies.
  EXPECT_NE(ReadUtf16(mDir / "log.xml").find("] File data/logos/list.csv not found</error>"), std::string::npos);
}

}  // namespace
