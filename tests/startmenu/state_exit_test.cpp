// The exit state: it ends at once unless the game was finished; then the
// credits scroll in two columns until they have passed or Escape is pressed.
#include "app/screens/state_exit.h"

#include <gtest/gtest.h>

#include "app/shell/game_app.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

class StateExitTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    gFont16Bold = &mFont;
    WriteBytes(mDir.Path() / "data/gui/menu/images/main1.dds", "IMG 64 64 main1.dds");
    GetGameData().mGameFinished = 1;
    GetGameData().SetCurrentScene(101);
  }
  void TearDown() override {
    gFont16Bold = nullptr;
    GetGameData().mGameFinished = 0;
    GetGameData().SetCurrentScene(0);
  }
  void WriteCredits(const std::string& text, const char* path = "data/language/eng/credits.txt") {
    WriteBytes(mDir.Path() / path, Utf16Bytes("[CREDITS]\r\n" + text));
  }
  // Frames until the state ends (at most `limit`), each 67 ms after the last.
  int RunToEnd(cStateExit& state, int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      mTime.Advance(0.067);
      mEngine.mRenderer.mDraws.clear();
      if (!state.Update(&mApp)) return frame;
    }
    return -1;
  }

  fake::Font mFont{16, 1};
  cPPApp mApp;
};

TEST_F(StateExitTest, EndsAtOnceWhenTheGameIsNotFinished) {
  GetGameData().mGameFinished = 0;
  cStateExit state;
  EXPECT_TRUE(state.Init(&mApp));
  EXPECT_FALSE(state.Update(&mApp));
  EXPECT_TRUE(mEngine.mDevice.mLog.empty());
  state.Exit(&mApp);
  EXPECT_EQ(GetGameData().GetCurrentScene(), 0);
}

TEST_F(StateExitTest, CreditsStandInTwoColumnsAroundTheCentre) {
  WriteCredits("Director\r\n Ann Example\r\nMusic\r\n Bob\r\nNot taken#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  ASSERT_TRUE(state.IsLoaded());
  EXPECT_EQ(state.GetLines(), (std::vector<std::u16string>{u"", u"Director", u" Ann Example", u"Music", u" Bob"}));
  EXPECT_EQ(state.GetScroll(), 768);  // starts just below the screen
  auto texts = mEngine.mRenderer.TextDraws();
  ASSERT_EQ(texts.size(), 5u);
  // Left column ends 10 pixels left of the centre; right column starts 10 right of it, on the row above.
  EXPECT_EQ(texts[1].x, 512 - 8 * 7 - 10);
  EXPECT_EQ(texts[1].y, 768 + 35);
  EXPECT_EQ(texts[2].x, 522);
  EXPECT_EQ(texts[2].y, 768 + 35);
  EXPECT_EQ(texts[4].y, 768 + 3 * 35);
  EXPECT_EQ(texts[1].color, 0xFFCCE122u);
  EXPECT_EQ(mEngine.mRenderer.TextureDraws("IMG 64 64 main1.dds").size(), 1u);
  EXPECT_EQ(mEngine.mDevice.mLog, (std::vector<std::string>{"clear 1", "begin", "clear 3", "end", "present"}));
}

TEST_F(StateExitTest, ScrollsTwoPixelsPerTickUntilTheTextHasPassed) {
  WriteCredits("A\r\nB\r\nC\r\nD\r\n#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  // Five lines: done once the scroll is at most -175, from 768 in steps of 2.
  EXPECT_EQ(RunToEnd(state, 1000), (768 + 175 + 1) / 2);
  EXPECT_EQ(state.GetScroll(), -176);
  EXPECT_EQ(state.GetBackground(0), nullptr);
}

TEST_F(StateExitTest, NoStepWithinTheScrollPeriod) {
  WriteCredits("A\r\n#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  for (double wait : {0.03, 0.03}) {
    mTime.Advance(wait);
    ASSERT_TRUE(state.Update(&mApp));
    EXPECT_EQ(state.GetScroll(), 768);
  }
  mTime.Advance(0.01);  // 70 ms since the load
  ASSERT_TRUE(state.Update(&mApp));
  EXPECT_EQ(state.GetScroll(), 766);
}

TEST_F(StateExitTest, EscapeEndsTheCreditsAtOnce) {
  WriteCredits("A\r\n#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  EXPECT_NE(state.GetBackground(0), nullptr);
  cApplication::WindowProc(nullptr, plat::msg::kKeyDown, plat::vk::kEscape, 0);
  mEngine.mDevice.mLog.clear();
  EXPECT_FALSE(state.Update(&mApp));
  EXPECT_TRUE(mEngine.mDevice.mLog.empty());
  EXPECT_EQ(state.GetBackground(0), nullptr);
  EXPECT_EQ(mApp.IsKeyDown(plat::vk::kEscape), 0);
}

TEST_F(StateExitTest, LeavingDuringTheCreditsFreesThePictures) {
  // The window closes while the credits run: the stack is cleared, which
  // calls Exit, and the engine is closed after that.
  WriteCredits("A\r\n#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  ASSERT_NE(state.GetBackground(0), nullptr);
  ASSERT_EQ(mEngine.mRenderer.mLiveTextures.size(), 1u);
  state.Exit(nullptr);
  EXPECT_EQ(state.GetBackground(0), nullptr);
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  EXPECT_EQ(GetGameData().GetCurrentScene(), 0);
}

TEST_F(StateExitTest, LanguageFileFirstThenTheCommonOneThenAnError) {
  {
    WriteCredits("Common\r\n#", "data/language/credits.txt");
    cStateExit state;
    ASSERT_TRUE(state.Update(&mApp));
    EXPECT_EQ(state.GetLines(), (std::vector<std::u16string>{u"", u"Common"}));
  }
  {
    WriteCredits("English\r\n#");
    cStateExit state;
    ASSERT_TRUE(state.Update(&mApp));
    EXPECT_EQ(state.GetLines(), (std::vector<std::u16string>{u"", u"English"}));
  }
  std::filesystem::remove_all(mDir.Path() / "data/language");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  EXPECT_EQ(mLog.Count("Not found credits.txt"), 1);
  EXPECT_TRUE(state.GetLines().empty());
  // Without text the state ends when the scroll has come down to 0.
  EXPECT_EQ(RunToEnd(state, 1000), 384);
}

TEST_F(StateExitTest, LinesBeyondTheLimitsAreDroppedWithAWarning) {
  std::string text = std::string(300, 'w') + "\r\n";
  for (int i = 0; i < 600; ++i) text += "line " + std::to_string(i) + "\r\n";
  WriteCredits(text + "#");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  // The text is cut to 4095 units first, then to 256 lines of 255 units.
  ASSERT_EQ(state.GetLines().size(), cStateExit::kMaxLines);
  EXPECT_EQ(state.GetLines()[1].size(), cStateExit::kMaxLineUnits);
  EXPECT_EQ(state.GetLines()[2], u"line 0");
  EXPECT_EQ(mLog.Count("credits.txt: the text is longer than 4095 characters and is cut"), 1);
  EXPECT_EQ(mLog.Count("credits.txt: more than 256 lines, the rest is ignored"), 1);
  EXPECT_EQ(mLog.Count("credits.txt: a line is longer than 255 characters and is cut"), 1);
}

}  // namespace

namespace {

TEST_F(StateExitTest, WithoutItsFontTheCreditsRollWithoutText) {
  gFont16Bold = nullptr;
  WriteCredits("Director\r\n Ann Example\r\nMusic\r\n Bob\r\n");
  cStateExit state;
  ASSERT_TRUE(state.Update(&mApp));
  ASSERT_TRUE(state.IsLoaded());
  EXPECT_TRUE(mEngine.mRenderer.TextDraws().empty());
  EXPECT_FALSE(mEngine.mRenderer.Of(fake::Draw::kTexture).empty());
  // The roll still takes its time and ends.
  EXPECT_GT(RunToEnd(state, 1000), 0);
  state.Exit(&mApp);
}

}  // namespace
