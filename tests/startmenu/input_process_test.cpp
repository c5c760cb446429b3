// The input process: the first left click takes the mouse, the held mouse is
// polled and moves the cursor, left Ctrl gives it back in a window only; the
// cursor synchronisation copies the frame time.
#include "app/shell/input_process.h"

#include <gtest/gtest.h>

#include "app/shell/application.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "sheet_fixture.h"

namespace {

class InputProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMouseCaptured = 0;
    plat::ResetKeyState();
    GetGameData().mFullscreenWanted = 0;
    GetGameData().mPaused = 1;
  }
  void TearDown() override {
    gMouseCaptured = 0;
    plat::ResetKeyState();
    GetGameData().mFullscreenWanted = 0;
    GetGameData().mPaused = 0;
  }
  // The system cursor's display counter, unchanged.
  static int CursorCount() {
    plat::ShowCursor(true);
    return plat::ShowCursor(false);
  }

  menu_test::FakeTime mTime;
  fake::FakeEngine mEngine;
  cInputProcess mProcess;
};

TEST_F(InputProcessTest, FirstLeftClickTakesTheMouse) {
  const int cursor = CursorCount();
  // Other messages, and a click while the mouse is held, change nothing.
  for (uint32_t message : {plat::msg::kKeyDown, plat::msg::kActivate, plat::msg::kSize}) {
    cInputProcess::MessageHook(nullptr, message, 0, 0);
  }
  EXPECT_EQ(gMouseCaptured, 0);
  EXPECT_EQ(mEngine.mMouse.mAcquires, 0);
  EXPECT_EQ(cInputProcess::MessageHook(nullptr, plat::msg::kLButtonDown, 1, 0), 0);
  EXPECT_EQ(gMouseCaptured, 1);
  EXPECT_EQ(mEngine.mMouse.mAcquires, 1);
  EXPECT_EQ(GetGameData().mPaused, 0);  // the audio is restored
  EXPECT_EQ(CursorCount(), cursor - 1);
  cInputProcess::MessageHook(nullptr, plat::msg::kLButtonDown, 1, 0);
  EXPECT_EQ(mEngine.mMouse.mAcquires, 1);
  EXPECT_EQ(CursorCount(), cursor - 1);
  plat::ShowCursor(true);
}

TEST_F(InputProcessTest, InitOpensTheEngineMouseLogsAndRegistersTheCursorSync) {
  sheet_test::LogCapture log;
  cApplication app;
  const int cursor = CursorCount();
  EXPECT_TRUE(mProcess.Init(&app));
  EXPECT_NE(gMouse, nullptr);
  EXPECT_NE(gMouse, &mEngine.mMouse);  // the engine library's own mouse
  // (log.xml escapes the '>'.)
  EXPECT_EQ(log.Count("cInputProcess::Init -&gt; DirectInput initialized ok"), 1);
  // The cursor synchronisation runs behind the input process, every 0.04 s.
  ASSERT_EQ(app.GetProcesses().GetCount(), 1u);
  EXPECT_EQ(app.GetProcesses().GetAt(0), &gCursorSync);
  EXPECT_EQ(CursorCount(), cursor - 1);  // the system cursor is hidden
  mProcess.Exit(&app);
  app.GetProcesses().Clear(nullptr);
  plat::ShowCursor(true);
}

TEST_F(InputProcessTest, HeldMouseIsPolledAndTheCursorFollows) {
  // Not held: nothing is polled.
  EXPECT_TRUE(mProcess.Update(nullptr));
  EXPECT_EQ(mEngine.mMouse.mPolls, 0);
  gMouseCaptured = 1;
  mEngine.mMouse.mX = 321;
  mEngine.mMouse.mY = 123;
  EXPECT_TRUE(mProcess.Update(nullptr));
  EXPECT_EQ(mEngine.mMouse.mPolls, 1);
  EXPECT_EQ(mEngine.mMouse.mAcquires, 1);
  EXPECT_EQ(GetCursor().GetMouseX(), 321);
  EXPECT_EQ(GetCursor().GetMouseY(), 123);
}

TEST_F(InputProcessTest, LeftCtrlGivesTheMouseBackOnlyInAWindow) {
  struct Case {
    bool fullscreen;
    bool released;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.fullscreen ? "full screen" : "window");
    const int cursor = CursorCount();
    gMouseCaptured = 1;
    GetGameData().mFullscreenWanted = c.fullscreen;
    GetGameData().mPaused = 0;
    plat::SetKeyDown(plat::vk::kLControl, true);
    mEngine.mMouse.mUnacquires = 0;
    mEngine.mMouse.mPolls = 0;
    EXPECT_TRUE(mProcess.Update(nullptr));
    EXPECT_EQ(gMouseCaptured, c.released ? 0 : 1);
    EXPECT_EQ(mEngine.mMouse.mUnacquires, c.released ? 1 : 0);
    EXPECT_EQ(mEngine.mMouse.mPolls, c.released ? 0 : 1);
    EXPECT_EQ(GetGameData().mPaused, c.released ? 1 : 0);  // releasing mutes
    EXPECT_EQ(CursorCount(), cursor + (c.released ? 1 : 0));
    if (c.released) plat::ShowCursor(false);
    plat::SetKeyDown(plat::vk::kLControl, false);
  }
}

TEST_F(InputProcessTest, CursorSyncCopiesTheFrameTime) {
  mTime.Advance(1.25);
  EXPECT_TRUE(gCursorSync.Update(nullptr));
  EXPECT_DOUBLE_EQ(GetCursor().GetClock(), GetFrameTimer().GetTime());
  EXPECT_EQ(gCursorSync.GetName(), u"__unnamed__");
  EXPECT_EQ(mProcess.GetName(), u"cInputProcess");
}

}  // namespace
