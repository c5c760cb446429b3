// The hero choice with its intro, and the developer menu, over the recording
// renderer and the fake clock.
#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "fake_sound.h"
#include "gui/menus/menu_choiceperson.h"
#include "gui/menus/menu_debug.h"
#include "menu_fixture.h"

namespace {

// Each test gets the shared game data put into a known idle state, small sheets, and a text file
// with a heading and ten lines. Request() leaves the menu at the "requested" step, so the tests
// run one more Frame() before the intro itself is up.
class IntroTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    NumberGuiTexts();
    cGameData& g = GetGameData();
    g.mSoundEngine = &mSound;
    g.mVoice = nullptr;
    g.mPersonChoicePrepared = 0;
    g.mPersonChoiceRunning = 0;
    g.mNewGameConfirmed = 0;
    g.mIntroTextDone = 0;
    g.mEscapePressed = 0;
    // Differs from the 9 expected when the intro has ended, so that check proves the menu wrote
    // the value.
    g.mHeroChoice = 24;
    WriteMenuSheet("menu_intro", {{"background.png", 64, 64}});
    WriteMenuSheet("menu_p_1024", {{"quor1024", 1024, 768}, {"intro1024", 1024, 768}, {"intro1024_mask", 1024, 768}});
    // The heading row is not counted as text: eleven rows in the file give mLineCount 10.
    std::string text = "text\r\n";
    for (int i = 0; i < 10; ++i) text += "line " + std::to_string(i) + "\r\n";
    sheet_test::WriteBytes(mDir.Path() / "data/language/intro1_eng.csv", sheet_test::Utf16Bytes(text));
  }
  void TearDown() override {
    // The game data outlives the test, while mSound is a member of the fixture; a pointer left
    // behind would dangle in the next test. The mute setting is shared too, and one test turns it
    // on.
    cGameData& g = GetGameData();
    g.mSoundEngine = nullptr;
    g.mVoice = nullptr;
    g.mPersonChoiceRunning = 0;
    g.mNewGameConfirmed = 0;
    GetConfig().mMute = false;
    MenuTest::TearDown();
  }
  // Opens the menu and asks for the intro, as the start menu's new-game entry does.
  void Request() {
    cGameData& g = GetGameData();
    g.mPersonChoiceOpen = 1;
    mMenu.Init();
    mMenu.Show(true);
    // An open menu alone starts nothing; this flag is the request, and the idle test leaves it at
    // 0.
    g.mPersonChoiceRunning = 1;
    Frame(0.01);  // idle -> requested
  }
  void Frame(double seconds) {
    mTime.Advance(seconds);
    // Cleared before the update, so the recorded draws are those of the latest frame only.
    mEngine.mRenderer.mDraws.clear();
    mMenu.Update();
  }

  fake::SoundEngine mSound;
  Scene::MenuChoiceperson mMenu;
};

TEST_F(IntroTest, IdleWithoutARequestAndDrawsNothing) {
  GetGameData().mPersonChoiceOpen = 1;
  mMenu.Init();
  mMenu.Show(true);
  for (int i = 0; i < 5; ++i) Frame(0.1);
  EXPECT_EQ(mMenu.mChosen, -1);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  EXPECT_EQ(mMenu.mIntroRunning, 0);
}

TEST_F(IntroTest, TenLinesScrollFromBelowTheScreenDarkenAndEnd) {
  Request();
  Frame(0.01);
  ASSERT_EQ(mMenu.mLineCount, 10);
  EXPECT_EQ(mMenu.mScrollY, 768 + 60);
  EXPECT_EQ(mMenu.mIntroRunning, 1);
  EXPECT_EQ(ImageDraws("menu_p_1024", "quor1024").size(), 1u);
  EXPECT_EQ(ImageDraws("menu_p_1024", "intro1024_mask").size(), 1u);
  // One pixel up per 0.035 s.
  Frame(0.036);
  // 0.036 s is just over one step: 828 becomes 827. The next 0.01 s is too short for another.
  EXPECT_EQ(mMenu.mScrollY, 827);
  Frame(0.01);
  EXPECT_EQ(mMenu.mScrollY, 827);
  // Lines on the screen only.
  mMenu.mScrollY = 700;
  // Shorter than a scroll step, so the position set by hand is the one drawn.
  Frame(0.001);
  std::vector<int> ys;
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws()) ys.push_back(d.y);
  // Lines lie 34 pixels apart; the fourth would stand at 802, below the screen, and is not drawn.
  EXPECT_EQ(ys, (std::vector<int>{700, 734, 768})) << "the last line on the screen touches its bottom";
  // Both limits are exclusive. At -204 six lines of 34 pixels have passed the top, and darkening
  // starts one pixel later. At -340 all ten have passed, and the text ends one pixel later. The
  // ending row stays last because the loop does not reset mIntroTextDone.
  struct Case {
    int scrollY;
    bool darkens, ends;
  } cases[] = {{-204, false, false}, {-205, true, false}, {-340, true, false}, {-341, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scrollY);
    mMenu.mScrollY = c.scrollY;
    // Set again for each row, so 99 means exactly one darkening step in this frame.
    mMenu.mTint = {100, 100, 100};
    Frame(0.001);
    EXPECT_EQ(mMenu.mTint[0], c.darkens ? 99 : 100);
    EXPECT_EQ(GetGameData().mIntroTextDone, c.ends);
  }
}

TEST_F(IntroTest, APausedGameHoldsTheTextButNotTheCrossFade) {
  Request();
  Frame(0.01);
  GetGameData().MuteAudio(true);
  // Inside the darkening range, and 0.2 s covers several scroll steps, so without the pause both
  // position and tint would change.
  mMenu.mScrollY = -300;
  mMenu.mTint = {100, 100, 100};
  const int title = mMenu.mTitleAlpha, intro = mMenu.mIntroAlpha;
  Frame(0.2);
  EXPECT_EQ(mMenu.mScrollY, -300);
  EXPECT_EQ(mMenu.mTint[0], 100);
  EXPECT_EQ(mMenu.mTitleAlpha, title - 1);
  EXPECT_EQ(mMenu.mIntroAlpha, intro + 1);
  GetGameData().MuteAudio(false);
}

TEST_F(IntroTest, EscapeSkipsToThePauseAndTheClosingLineThenTheGameMayBegin) {
  cGameData& game = GetGameData();
  Request();
  Frame(0.01);
  ASSERT_EQ(mSound.mPlayed, (std::vector<std::string>{"data/sound/music/intro.ogg"}));
  // Fetched while the intro's music is the only sound played, to check after the end that it was
  // stopped and released.
  auto* music = mSound.mSounds.back().get();
  game.mEscapePressed = 1;
  Frame(0.01);
  EXPECT_EQ(game.mIntroTextDone, 1);
  EXPECT_EQ(game.mEscapePressed, 0);
  // Escape does not shorten the pause.
  game.mEscapePressed = 1;
  // The frames bracket both waits: the pause still holds after 1.9 s and is over after 2.1 s; the
  // closing line still shows 2.9 s later and is done after 3.1 s.
  Frame(1.9);
  EXPECT_EQ(mMenu.mEndStage, 0);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  Frame(0.2);
  EXPECT_EQ(mMenu.mEndStage, 1);
  Frame(2.9);
  auto closing = TextDraws(u"gui147");
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].y, 768 / 2);
  // Centred: six characters of 7 pixels are 42 wide, so the text starts at 512 - 21 = 491.
  EXPECT_EQ(closing[0].x, 512 - 6 * 7 / 2);
  EXPECT_EQ(game.mNewGameConfirmed, 0);
  Frame(0.2);
  EXPECT_EQ(mMenu.mIntroDone, 1);
  EXPECT_TRUE(music->mStopped && music->mReleased) << "the intro's music ends with it";
  EXPECT_EQ(game.mVoice, nullptr);
  // The hand-over to the game takes one more frame after mIntroDone.
  Frame(0.01);
  EXPECT_EQ(game.mPersonChoiceOpen, 0);
  EXPECT_EQ(game.mNewGameConfirmed, 1);
  EXPECT_EQ(game.mPersonChoiceRunning, 0);
  EXPECT_EQ(game.mHeroChoice, 9);
  EXPECT_EQ(mMenu.mIntroRunning, 0) << "the start menu draws its picture again";
}

TEST_F(IntroTest, AMissingTextEndsTheTextPhaseAtOnceAndAMutedGameHasNoMusic) {
  std::filesystem::remove(mDir.Path() / "data/language/intro1_eng.csv");
  GetConfig().mMute = true;
  Request();
  Frame(0.01);
  EXPECT_EQ(mLog.Count("File intro.csv not found"), 1);
  EXPECT_EQ(GetGameData().mIntroTextDone, 1);
  EXPECT_TRUE(mSound.mPlayed.empty());
  // With no text to scroll, one frame longer than each wait passes the pause and then the closing
  // line; the third frame confirms the game.
  Frame(2.1);
  Frame(3.1);
  Frame(0.01);
  EXPECT_EQ(GetGameData().mNewGameConfirmed, 1);
}

// ---- developer menu ------------------------------------------------------------------------------

class DebugMenuTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    GetGameData().mRightClick = 0;
    GetGameData().mDebugOpen = 1;
  }
  // Writes both lists the menu loads: flags "flag0" onwards, with preset 1 for the given indices,
  // and two fixed items.
  void WriteFlags(int count, const std::vector<int>& presets) {
    std::string text = "flag;description;preset\r\n";
    for (int i = 0; i < count; ++i) {
      const bool preset = std::find(presets.begin(), presets.end(), i) != presets.end();
      text += "flag" + std::to_string(i) + ";about " + std::to_string(i) + ";" + (preset ? "1" : "0") + "\r\n";
    }
    sheet_test::WriteBytes(mDir.Path() / "data/debug_info/debug_flags_rus.csv", sheet_test::Utf16Bytes(text));
    sheet_test::WriteBytes(mDir.Path() / "data/debug_info/debug_items_rus.csv",
                           sheet_test::Utf16Bytes("id;name\r\n0;nothing\r\n7;pen\r\n"));
  }
  void Frame() {
    mTime.Advance(0.02);
    mEngine.mRenderer.mDraws.clear();
    mMenu.Update();
  }
  // Clicks the page button i (0 previous, 1 next, 2 page) of the bottom row.
  void Button(int i) {
    Click(100 + 10 + 160 * i + 20, 150 + 430);
    Frame();
  }
  Scene::MenuDebug mMenu;
};

TEST_F(DebugMenuTest, PagesOfTwentyMoveWithinTheList) {
  WriteFlags(45, {});
  mMenu.Show(true);
  Frame();
  ASSERT_EQ(mMenu.mFlagNames.size(), 45u);
  // 45 flags make pages starting at 0, 20 and 40. The third press would reach 60, past the end, so
  // the page stays at 40.
  for (int expected : {20, 40, 40}) {
    Button(1);
    EXPECT_EQ(mMenu.mFlagFirstRow, expected);
  }
  EXPECT_EQ(TextDraws(u"flag44").size(), 1u);
  Button(0);
  EXPECT_EQ(mMenu.mFlagFirstRow, 20);
  Button(2);
  EXPECT_EQ(mMenu.mShownPage, Scene::MenuDebug::kItemPage);
}

TEST_F(DebugMenuTest, LeftClickSetsAnAbsentFlagAndRightClickRemovesAPresentOne) {
  WriteFlags(3, {});
  mMenu.Show(true);
  Frame();
  Story& story = GetStory();
  cGameData& game = GetGameData();
  // A left click never removes a flag and a right click never sets one; the click is used up even
  // when nothing changes.
  struct Case {
    bool present, right, after;
  } cases[] = {{false, false, true}, {true, false, true}, {true, true, false}, {false, true, false}};
  for (const Case& c : cases) {
    if (c.present) story.SetFlagWithoutEvent("flag1");
    else story.RemoveFlag("flag1");
    // Rows are 20 pixels high from y 150, so y 175 is in the second row, flag1.
    mEngine.mMouse.SetPosition(110, 150 + 20 + 5);
    if (c.right) game.mRightClick = 1;
    else game.mLeftClick = 1;
    Frame();
    EXPECT_EQ(story.FlagPresent("flag1"), c.after);
    EXPECT_EQ(game.mLeftClick, 0);
    EXPECT_EQ(game.mRightClick, 0);
  }
}

TEST_F(DebugMenuTest, ApplyFlagsSetsThePresetsAndReopeningDoesNotDoubleTheLists) {
  WriteFlags(4, {1, 3});
  mMenu.Init();
  // A second Init() must replace the lists; appending would give 8 flags and 4 items.
  mMenu.Init();
  EXPECT_EQ(mMenu.mFlagNames.size(), 4u);
  EXPECT_EQ(mMenu.mItemIds.size(), 2u);
  mMenu.ApplyFlags();
  // Exactly two: flags without a preset are not set.
  EXPECT_EQ(GetStory().mFlags.size(), 2u);
  EXPECT_TRUE(GetStory().FlagPresent("flag1"));
  EXPECT_TRUE(GetStory().FlagPresent("flag3"));
}

TEST_F(DebugMenuTest, AMissingListClosesTheMenu) {
  // No list was written for this test, so loading fails and Init() itself clears the mDebugOpen
  // that SetUp() set.
  mMenu.Init();
  EXPECT_EQ(GetGameData().mDebugOpen, 0);
  EXPECT_TRUE(mMenu.mFlagNames.empty());
}

}  // namespace
