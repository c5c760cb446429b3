// The help mini-dialog ("monch") through the menu set: started as the script
// call starts it, its lines one click at a time, the fades, the music it
// plays instead of the level music, its end, and the dialogs without lines
// that must not hold the game's input.
#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "conversation_fixture.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

class HelpMenuTest : public conversation_test::ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    cGameData& g = GetGameData();
    g.mMusicVolume = 0.8f;
    g.mMusic = mSound.Play2D("data/sound/music/campus.ogg", true, false, true);
    mLevelMusic = static_cast<fake::Sound*>(g.mMusic);
    WriteMonchTable({"+;1;1;m1;-;r;First line", "+;1;2;m2;seen_two;r;Second line", "+;2;1;m3;-;r;Other dialog",
                     "-;1;3;m1;-;r;Skipped", "+;0;1;m1;-;r;No dialog", "+;777;1;m4;the_end_line;r;Farewell", "*",
                     "+;1;4;m1;-;r;After the end"});
  }
  // The box of the mini-dialog: x, y; its continue button for one text line.
  static constexpr int kX = (1024 - 550) / 2;
  static constexpr int kY = 768 / 10 + 110;
  void ClickContinue() {
    MoveTo(kX + 420, kY + 25 + 50);
    GetGameData().mMonchClick = 1;
    Frame();
    GetGameData().mMonchClick = 0;
  }
  // Frames until the fade-in has ended.
  void FadeIn() { ASSERT_TRUE(FramesUntil([&] { return Help().mFadeDirection == 0 && Help().mAlpha == 255; })); }
  bool Monch() const { return GetStory().FlagPresent("monch"); }

  fake::Sound* mLevelMusic = nullptr;
};

TEST_F(HelpMenuTest, AScriptStartPausesTheGameAndTheLevelMusicAndPlaysTheFiguresMusic) {
  cGameData& g = GetGameData();
  g.mSpeechOpen = 1;
  g.mInventoryOpen = 1;
  ASSERT_TRUE(Scene::StartMonchDialog(1, 0));
  EXPECT_TRUE(Monch());
  EXPECT_TRUE(g.IsPaused());
  EXPECT_FALSE(g.mSpeechOpen);
  EXPECT_FALSE(g.mInventoryOpen);
  EXPECT_EQ(mSound.mPlayed.back(), "data/sound/music/kirche.ogg");
  ASSERT_NE(g.mVoice, nullptr);
  EXPECT_FLOAT_EQ(static_cast<fake::Sound*>(g.mVoice)->mVolume, 0.8f);
  EXPECT_TRUE(mLevelMusic->mPaused);
  EXPECT_FLOAT_EQ(mLevelMusic->mVolume, 0.0f);
  EXPECT_FALSE(mLevelMusic->mStopped);
  // Without the menu nothing would end the mode: the call refuses.
  GetMenuSet().DestroyAll();
  GetStory().RemoveFlag("monch");
  EXPECT_FALSE(Scene::StartMonchDialog(1, 0));
  EXPECT_FALSE(Monch());
  GetMenuSet().CreateAll();
}

TEST_F(HelpMenuTest, LinesOfTheDialogShowOneAClickAndTheEndGivesTheGameBack) {
  cGameData& g = GetGameData();
  ASSERT_TRUE(Scene::StartMonchDialog(1, 0));
  Frame();
  // Rows of dialog 1 up to the end row, none skipped by "-", none of another dialog.
  ASSERT_EQ(Help().mLineCount, 2);
  EXPECT_EQ(Help().mText, u"First line");
  FadeIn();
  Frame();
  EXPECT_TRUE(BoxShows(u"First line"));
  EXPECT_EQ(DrawnAt("menu_help_1024", "quor_menu_1024"), (Points{{0, 0}}));
  EXPECT_EQ(DrawnAt("menu_help", "dialog_face.png"), (Points{{kX - 95, kY}}));
  const std::string face = "monahface_A00" + std::string(Help().mFaceSuffix.begin(), Help().mFaceSuffix.end()) + ".png";
  EXPECT_EQ(DrawnAt("menu_help", face), (Points{{kX - 90, kY + 5}}));
  EXPECT_EQ(DrawnAt("menu_help", "weiter.png"), (Points{{kX + 410, kY + 25 + 42}}));
  // The figure's music keeps the music volume every frame.
  static_cast<fake::Sound*>(g.mVoice)->mVolume = 0.1f;
  Frame();
  EXPECT_FLOAT_EQ(static_cast<fake::Sound*>(g.mVoice)->mVolume, 0.8f);
  // Escape does nothing; the other menus refuse the mouse.
  g.mEscapePressed = 1;
  Frame();
  EXPECT_EQ(g.mEscapePressed, 0);
  EXPECT_TRUE(Monch());
  Scene::MenuPrototype probe(0, 0, 1024, 768);
  probe.Show(true);
  EXPECT_FALSE(probe.HitTest());
  // A click counts half a second after the fade-in at the earliest, and two
  // clicks within half a second show one line.
  ClickContinue();
  EXPECT_EQ(Help().mLineIndex, 0);
  mTime.Advance(0.6);
  ClickContinue();
  ClickContinue();
  EXPECT_EQ(Help().mLineIndex, 1);
  EXPECT_EQ(Help().mText, u"Second line");
  EXPECT_TRUE(GetStory().FlagPresent("seen_two"));
  mTime.Advance(0.6);
  ClickContinue();
  EXPECT_EQ(Help().mFadeDirection, -1);
  ASSERT_TRUE(FramesUntil([&] { return !Monch(); }, 120));
  // The end: input, sound and the level music come back.
  EXPECT_FALSE(g.IsPaused());
  EXPECT_EQ(g.mVoice, nullptr);
  EXPECT_FALSE(mLevelMusic->mPaused);
  EXPECT_FLOAT_EQ(mLevelMusic->mVolume, 0.8f);
  EXPECT_FALSE(GetStory().FlagPresent("ENDE"));
  EXPECT_TRUE(probe.HitTest());
  Frame();
  EXPECT_FALSE(BoxShows(u"Second line"));
  EXPECT_TRUE(Drawn("menu_help_1024", "quor_menu_1024").empty());
}

TEST_F(HelpMenuTest, TheFadeInTakesFiftyOneStepsAndAClickDuringItIsSwallowed) {
  cGameData& g = GetGameData();
  ASSERT_TRUE(Scene::StartMonchDialog(1, 0));
  Frame();  // 0.016 s: not yet past 0.017
  EXPECT_EQ(Help().mAlpha, 0);
  int steps = 0;
  while (Help().mAlpha < 255) {
    Frame();
    ++steps;
    ASSERT_LT(steps, 100);
  }
  EXPECT_EQ(steps, 51);
  EXPECT_EQ(Help().mFadeDirection, 1);
  // A click now is taken but shows nothing new.
  MoveTo(kX + 420, kY + 25 + 50);
  g.mMonchClick = 1;
  Frame();
  EXPECT_EQ(g.mMonchClick, 0);
  EXPECT_EQ(Help().mLineIndex, 0);
  EXPECT_EQ(Help().mFadeDirection, 0);
}

TEST_F(HelpMenuTest, TheEndDialogAndAOneLineDialog) {
  cGameData& g = GetGameData();
  ASSERT_TRUE(Scene::StartMonchDialog(777, 255));
  Frame();
  ASSERT_EQ(Help().mLineCount, 1);
  FadeIn();
  Frame();
  EXPECT_EQ(DrawnAt("menu_help_1024", "endbild_1024"), (Points{{0, 0}}));
  EXPECT_TRUE(Drawn("menu_help_1024", "quor_menu_1024").empty());
  EXPECT_EQ(DrawnAt("menu_help", "monahface_D00" + std::string(Help().mFaceSuffix.begin(), Help().mFaceSuffix.end()) +
                                     ".png")
                .size(),
            1u);
  // The only line's flag is set when it is left.
  EXPECT_FALSE(GetStory().FlagPresent("the_end_line"));
  mTime.Advance(0.6);
  ClickContinue();
  EXPECT_TRUE(GetStory().FlagPresent("the_end_line"));
  ASSERT_TRUE(FramesUntil([&] { return !Monch(); }, 120));
  EXPECT_TRUE(GetStory().FlagPresent("ENDE"));
  EXPECT_FALSE(g.IsPaused());
}

TEST_F(HelpMenuTest, ADialogWithoutLinesEndsAtOnceAndNeverHoldsTheInput) {
  struct Case {
    const char* name;
    bool table;
    std::string logged;
  };
  cGameData& g = GetGameData();
  for (const Case& c : {Case{"no rows for the dialog", true, "Help dialog 5 has no lines"},
                        Case{"no table", false, "error +++ file data/dialog/monch not found"}}) {
    SCOPED_TRACE(c.name);
    if (!c.table) std::filesystem::remove(mDir.Path() / "data/dialog/speech/monch.csv");
    const int before = mLog.Count(c.logged);
    ASSERT_TRUE(Scene::StartMonchDialog(5, 0));
    Frame();
    EXPECT_FALSE(Monch());
    EXPECT_FALSE(g.IsPaused());
    EXPECT_EQ(g.mVoice, nullptr);
    EXPECT_FALSE(mLevelMusic->mPaused);
    EXPECT_EQ(mLog.Count(c.logged), before + 1);
  }
}

}  // namespace
