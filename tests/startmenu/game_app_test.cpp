// The game application: state requests and the end-of-frame switch, window
// and resolution requests, shutdown's texture report, and its helpers.
#include "app/shell/game_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/shell/config.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// A state that counts its calls and ends after a number of updates.
class CountingState : public iProcess {
 public:
  // The default of 1000 updates keeps the state running through a test that runs only a few
  // frames.
  explicit CountingState(int updates = 1000) : iProcess(u"counting"), mLeft(updates) {}
  bool Init(void*) override {
    ++mInits;
    return true;
  }
  bool Update(void*) override {
    ++mUpdates;
    // Counts down before comparing, so a state made with 1 update already returns false from its
    // first Update.
    return --mLeft > 0;
  }
  void Exit(void*) override { ++mExits; }
  int mInits = 0, mUpdates = 0, mExits = 0, mLeft;
};

class GameAppTest : public menu_test::ProgramFolderTest {
 protected:
  // Game data and configuration are reached through global accessors and outlive the fixture, so
  // the values the tests change are put back here. The stack is cleared first, while mState, to
  // which it may still point, exists.
  void TearDown() override {
    mApp.GetStates().Clear(nullptr);
    cGameData& game = GetGameData();
    game.mGameFinished = 0;
    game.mLeaveGameRequest = 0;
    game.SetNextScene(0);
    GetConfig().SetWindowSize(1024, 768);
    GetConfig().mScreenMode = 0;
    game.mFullscreenWanted = 0;
  }

  cPPApp mApp;
  // Outlives the stack, which TearDown clears.
  CountingState mState;
};

TEST_F(GameAppTest, RequestStateSetsThePendingState) {
  struct Case {
    int which;
    bool result;
    iProcess* pending;
  };
  // 0 asks for the menu, 1 for the game and 2 for the exit state; other numbers are refused.
  const Case cases[] = {
      {0, true, &mApp.GetStateMenu()}, {2, true, &mApp.GetStateExit()}, {7, false, nullptr}, {-1, false, nullptr},
      {1, true, &mApp.GetStateGame()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.which);
    // Makes the menu pending before each case. A refused request must then leave null, which shows
    // that it drops the earlier request instead of keeping it.
    mApp.RequestState(0);
    EXPECT_EQ(mApp.RequestState(c.which), c.result);
    EXPECT_EQ(mApp.GetPendingState(), c.pending);
  }
}

TEST_F(GameAppTest, PendingStateReplacesTheTopAtTheEndOfTheFrame) {
  CountingState& first = mState;
  ASSERT_TRUE(mApp.GetStates().Push(&first, &mApp));
  mApp.RequestState(2);
  const double before = GetFrameTimer().GetTime();
  // The test clock moves only when told to; without this step the frame timer would have no
  // elapsed time to show below.
  mTime.Clock().Advance(20.0);
  EXPECT_TRUE(mApp.Frame());
  // The old state ran its update in this frame, then left; the exit state came in.
  EXPECT_EQ(first.mUpdates, 1);
  EXPECT_EQ(first.mExits, 1);
  EXPECT_EQ(mApp.GetStates().GetTop(), &mApp.GetStateExit());
  // The request is used up by the switch, so the next frame does not enter the exit state again.
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  EXPECT_GT(GetFrameTimer().GetTime(), before);  // the frame ticked
  // The exit state ends at once without a finished game: the stack empties and the loop ends.
  EXPECT_FALSE(mApp.Frame());
  EXPECT_TRUE(mApp.GetStates().IsEmpty());
}

TEST_F(GameAppTest, LoopEndsAtScene999AndAfterTheCreditsOfAFinishedGame) {
  ASSERT_TRUE(mApp.GetStates().Push(&mState, &mApp));
  GetGameData().SetNextScene(999);
  // Scene 999 ends the loop even though a state that still wants updates is on the stack. Setting
  // the scene back to 0 lets the same application run again, so the end is not remembered.
  EXPECT_FALSE(mApp.Frame());
  GetGameData().SetNextScene(0);
  EXPECT_TRUE(mApp.Frame());

  // A finished game: the loop goes on only while the credits are coming or running.
  GetGameData().mGameFinished = 1;
  EXPECT_FALSE(mApp.Frame());
  // With the finished flag still set, the pending exit state alone turns the result from false to
  // true. The same frame then moves that state to the top of the stack.
  mApp.RequestState(2);
  EXPECT_TRUE(mApp.Frame());
  EXPECT_EQ(mApp.GetStates().GetTop(), &mApp.GetStateExit());
}

TEST_F(GameAppTest, LeaveGameRequestReturnsToTheMenu) {
  ASSERT_TRUE(mApp.GetStates().Push(&mState, &mApp));
  // One frame must do the whole job: clear the flag, call Exit once on the running state and put
  // the menu in its place.
  GetGameData().mLeaveGameRequest = 1;
  mApp.Frame();
  EXPECT_EQ(GetGameData().mLeaveGameRequest, 0);
  EXPECT_EQ(mApp.GetStates().GetTop(), &mApp.GetStateMenu());
  EXPECT_EQ(mState.mExits, 1);
  mApp.GetStates().Clear(nullptr);
}

TEST_F(GameAppTest, WindowModeRequestSwitchesAndStoresTheMode) {
  ASSERT_TRUE(mApp.GetStates().Push(&mState, &mApp));
  cGameData& game = GetGameData();
  // The stored mode is 0 here, so wanting 1 is a real change and the device is asked to toggle.
  game.mFullscreenWanted = 1;
  game.mApplyWindowMode = 1;
  mApp.Frame();
  EXPECT_EQ(GetConfig().mScreenMode, 1);
  EXPECT_NE(std::find(mEngine.mDevice.mLog.begin(), mEngine.mDevice.mLog.end(), "fullscreen"), mEngine.mDevice.mLog.end());
  game.mFullscreenWanted = 0;
  game.mApplyWindowMode = 1;
  // Drops the entry of the first switch; otherwise the search below would find it. The way back to
  // a window must not use the full-screen toggle.
  mEngine.mDevice.mLog.clear();
  mApp.Frame();
  EXPECT_EQ(GetConfig().mScreenMode, 0);
  EXPECT_EQ(std::find(mEngine.mDevice.mLog.begin(), mEngine.mDevice.mLog.end(), "fullscreen"), mEngine.mDevice.mLog.end());
  EXPECT_EQ(game.mApplyWindowMode, 0);
}

// The game application with a real window (SDL's offscreen driver).
class WindowedApp : public cPPApp {
 public:
  void OpenWindow() { mWindow = plat::Window::Create(u"test", mStyle, 0, 0, 1024, 768, &cApplication::WindowProc); }
  // Needs OpenWindow to have succeeded, since it goes straight through mWindow.
  void Position(int& x, int& y) const { mWindow->GetPosition(x, y); }
};

// (A change of size resizes the window: the application has one here.)
TEST_F(GameAppTest, ResolutionRequestsOfOneFrameApplyInOrder) {
  WindowedApp app;
  app.OpenWindow();
  ASSERT_NE(app.GetWindow(), nullptr);
  ASSERT_TRUE(app.GetStates().Push(&mState, &app));
  cGameData& game = GetGameData();
  game.mDesktopWidth = game.mDesktopHeight = 0;  // not known: no size is too large
  // Both requests are set before a single frame. Each must reach the device, 1024x768 first, so
  // 1440x900 is the size that remains in the configuration.
  game.mResolution1024 = 1;
  game.mResolution1440 = 1;
  app.Frame();
  std::vector<std::string> modes;
  for (const std::string& line : mEngine.mDevice.mLog) {
    // The log also holds the frame's scene, clear and present entries; only lines that begin with
    // "mode" matter here.
    if (line.rfind("mode", 0) == 0) modes.push_back(line);
  }
  EXPECT_EQ(modes, (std::vector<std::string>{"mode 1024x768", "mode 1440x900"}));
  EXPECT_EQ(GetConfig().mScreenWidth, 1440);
  EXPECT_EQ(GetConfig().mScreenHeight, 900);
  EXPECT_EQ(game.mResolution1024 + game.mResolution1440, 0);
  // The configuration was written back.
  const std::string bytes = ReadBytes(std::filesystem::path(txt::Utf16ToUtf8(game.mUserFolder)) / "config.cfg");
  // The file is UTF-16LE, so its bytes are decoded before the search for the key and the value on
  // the following line.
  const std::string written = txt::Utf16ToUtf8(txt::DecodeUtf16LE(bytes.data(), bytes.size()));
  EXPECT_NE(written.find("[x resolution]\r\n1440"), std::string::npos) << written;
  // Each switch rebuilds the blend states.
  EXPECT_EQ(mEngine.mRenderer.mBlendStatesCreated, mEngine.mRenderer.mBlendStatesReleased);
  // This application is local to the test and TearDown clears only the stack of mApp, so its own
  // stack has to be emptied here.
  app.GetStates().Clear(nullptr);
}


TEST_F(GameAppTest, FocusChangesNeitherSwitchNorMoveTheWindowNorWriteTheConfiguration) {
  WindowedApp app;
  app.OpenWindow();
  ASSERT_NE(app.GetWindow(), nullptr);
  ASSERT_TRUE(app.GetStates().Push(&mState, &app));
  cGameData& game = GetGameData();
  const std::filesystem::path cfg = std::filesystem::path(txt::Utf16ToUtf8(game.mUserFolder)) / "config.cfg";
  struct Case {
    const char* what;
    int screenMode;
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
  };
  namespace msg = plat::msg;
  // The three activation messages carry 0 for losing the focus and 1 for gaining it. Each case
  // sends its whole list before the next frame runs.
  const std::vector<std::pair<uint32_t, uintptr_t>> lost = {
      {msg::kActivateApp, 0}, {msg::kNcActivate, 0}, {msg::kActivate, 0}};
  const std::vector<std::pair<uint32_t, uintptr_t>> gained = {
      {msg::kActivateApp, 1}, {msg::kNcActivate, 1}, {msg::kActivate, 1}};
  const Case cases[] = {
      {"focus lost in a window", 0, lost},
      {"focus gained in a window", 0, gained},
      {"maximised in a window", 0, {{msg::kSize, msg::kSizeMaximized}}},
      {"focus lost at full screen", 1, lost},
      {"focus gained at full screen", 1, gained},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GetConfig().mScreenMode = c.screenMode;
    // The user placed the window somewhere else than the centre.
    app.GetWindow()->Move(5, 7, 1024, 768);
    // Plants a marker in place of the configuration. Any write during the frame would replace it,
    // and the comparison below would fail.
    WriteBytes(cfg, "left alone");
    mEngine.mDevice.mLog.clear();
    // Calls the window procedure directly, so the test does not depend on the windowing system to
    // deliver focus events.
    for (auto [message, wParam] : c.messages) cApplication::WindowProc(app.GetWindow(), message, wParam, 0);
    EXPECT_EQ(game.mApplyWindowMode, 1);  // the request is made ...
    app.Frame();
    // ... and found to ask for the mode in use: nothing happens.
    EXPECT_EQ(game.mApplyWindowMode, 0);
    for (const std::string& line : mEngine.mDevice.mLog) {
      EXPECT_NE(line.rfind("mode", 0), 0u) << line;
      EXPECT_NE(line, "fullscreen");
    }
    // Starts from values that differ from the expected ones, so the check cannot pass unless
    // Position really writes them.
    int x = -1, y = -1;
    app.Position(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(ReadBytes(cfg), "left alone");
    EXPECT_EQ(GetConfig().mScreenMode, c.screenMode);
  }

  // A real change from full screen to a window switches, centres the window
  // and writes the new mode into config.cfg.
  GetConfig().mScreenMode = 1;
  // The stored mode is now 1 and the wanted one 0. This difference is what the cases above lacked,
  // and it lets the same request through.
  game.mFullscreenWanted = 0;
  game.mApplyWindowMode = 1;
  mEngine.mDevice.mLog.clear();
  app.Frame();
  EXPECT_NE(std::find(mEngine.mDevice.mLog.begin(), mEngine.mDevice.mLog.end(), "mode 1024x768"),
            mEngine.mDevice.mLog.end());
  EXPECT_EQ(GetConfig().mScreenMode, 0);
  int x = 5, y = 7, desktopWidth = 0, desktopHeight = 0;
  app.Position(x, y);
  app.GetWindow()->GetDesktopSize(desktopWidth, desktopHeight);
  // Half of the space left over on each axis: a desktop 1920 wide gives (1920 - 1024) >> 1 = 448,
  // and one 1080 high gives 156.
  EXPECT_EQ(x, (desktopWidth - 1024) >> 1);
  EXPECT_EQ(y, (desktopHeight - 768) >> 1);
  const std::string bytes = ReadBytes(cfg);
  const std::string written = txt::Utf16ToUtf8(txt::DecodeUtf16LE(bytes.data(), bytes.size()));
  EXPECT_NE(written.find("[screen mode]\r\n0"), std::string::npos) << written;
  app.GetStates().Clear(nullptr);
}

TEST_F(GameAppTest, StartMenuCommandsAreRefusedWhileASystemMenuIsOpen) {
  cGameData& game = GetGameData();
  struct Case {
    uint8_t* flag;
    const char* what;
  };
  // Raises one flag at a time, so each of the three menus must block all three commands by itself,
  // including the command that would open that same menu.
  for (Case c : {Case{&game.mOptionsOpen, "options"}, Case{&game.mFileDialogOpen, "file dialog"},
                 Case{&game.mPersonChoiceRunning, "person choice"}}) {
    SCOPED_TRACE(c.what);
    *c.flag = 1;
    EXPECT_FALSE(mApp.ToggleOptions());
    EXPECT_FALSE(mApp.ToggleLoadDialog());
    EXPECT_FALSE(mApp.OpenPersonChoice());
    *c.flag = 0;
  }
  EXPECT_EQ(mLog.Count("not available yet"), 0);
  game.mOptionsOpen = 1;
  EXPECT_FALSE(mApp.StartNewGame());
  game.mOptionsOpen = 0;
  // With no system menu open the commands open their menus.
  struct Open {
    bool (cPPApp::*command)();
    uint8_t* flag;
  };
  // Each flag is lowered again after its check; a menu left open would make the next command in
  // the list refuse.
  for (Open o : {Open{&cPPApp::ToggleOptions, &game.mOptionsOpen}, Open{&cPPApp::ToggleLoadDialog, &game.mFileDialogOpen},
                 Open{&cPPApp::OpenPersonChoice, &game.mPersonChoiceRunning}}) {
    EXPECT_TRUE((mApp.*o.command)());
    EXPECT_EQ(*o.flag, 1);
    *o.flag = 0;
  }
  // ToggleLoadDialog opens the file dialog in load mode, and OpenPersonChoice sets an open flag
  // besides the running flag checked in the loop.
  EXPECT_EQ(game.mFileDialogLoadMode, 1);
  EXPECT_EQ(game.mPersonChoiceOpen, 1);
  game.mPersonChoiceOpen = 0;
}

TEST_F(GameAppTest, StartNewGameSaysWhetherTheGameStateWasRequested) {
  cGameData& game = GetGameData();
  game.mStartLevel = 101;
  // Leaves the menu pending, so the check below proves that StartNewGame replaced the request. The
  // scene it asks for comes from mStartLevel.
  mApp.RequestState(0);
  EXPECT_TRUE(mApp.StartNewGame());
  EXPECT_EQ(mApp.GetPendingState(), &mApp.GetStateGame());
  EXPECT_EQ(game.GetRequestedScene(), 101);

  // Without a game state the request fails, and so does the command: nothing
  // stays pending and the log says why.
  mApp.SetGameState(nullptr);
  // The menu is made pending again before each failing call, so the null checks show that the
  // failure removes it.
  mApp.RequestState(0);
  EXPECT_FALSE(mApp.RequestState(1));
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  mApp.RequestState(0);
  EXPECT_FALSE(mApp.StartNewGame());
  EXPECT_EQ(mApp.GetPendingState(), nullptr);
  // Exactly one line, although two requests failed: the direct RequestState(1) does not write this
  // message, only StartNewGame does.
  EXPECT_EQ(mLog.Count("cPPApp::StartNewGame - the game state cannot be entered"), 1);
  // Once the game state is back the same command works, so the earlier failure leaves nothing
  // behind that blocks it.
  mApp.SetGameState(&mApp.GetStateGame());
  EXPECT_TRUE(mApp.StartNewGame());
  EXPECT_EQ(mApp.GetPendingState(), &mApp.GetStateGame());
  game.mStartLevel = 0;
}

TEST_F(GameAppTest, ShutDownReportsTheTextureMemoryLeft) {
  struct Case {
    unsigned bytes;
    const char* line;
  };
  // Sizes are reported in whole kilobytes, rounded down: 5000 / 1024 is 4.88, hence 4KB. The
  // release counter runs on across the cases, so it must read 1 after the first shutdown and 2
  // after the second.
  for (Case c : {Case{0, "No memory leaks in GFX sub-system :o)"}, Case{5000, "Zombie size in GFX Engine: 4KB"}}) {
    SCOPED_TRACE(c.line);
    mEngine.mDevice.mTextureMemory = c.bytes;
    // Fresh fonts for every round, because ShutDown sets the font globals to null.
    for (iFont** font : {&gFont10Bold, &gFont20Bold}) *font = mEngine.mRenderer.CreateD3DXFont(u"calibri", 10, 0);
    EXPECT_TRUE(mApp.ShutDown());
    EXPECT_EQ(mLog.Count(c.line), 1);
    EXPECT_EQ(gFont10Bold, nullptr);
    EXPECT_EQ(gFont20Bold, nullptr);
    // The engine library's own device and renderer were closed; the fakes stay installed.
    EXPECT_EQ(mEngine.mRenderer.mBlendStatesReleased, 1 + (c.bytes ? 1 : 0));
  }
}

TEST_F(GameAppTest, LoadGameRunsSilentWithoutAudioAndStopsWithoutTheCursorSheet) {
  // No audio device and no cursor sheet in the program folder.
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copies the value, since the pointer from getenv may no longer be valid after setenv changes
  // the variable.
  const std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  GetConfig().mMute = false;
  const bool loaded = mApp.LoadGame();
  // Restored before the first check, so a failing assertion cannot leave the broken driver name to
  // later tests. A variable that was not set is removed, not set to an empty string.
  if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  EXPECT_FALSE(loaded);
  EXPECT_EQ(GetGameData().mSoundEngine, nullptr);
  // Missing audio is not fatal: loading turns on mute and goes on to the cursor, whose missing
  // sheet is what makes LoadGame return false.
  EXPECT_TRUE(GetConfig().mMute);
  GetConfig().mMute = false;
  EXPECT_EQ(mLog.Count("Error initialising audio subsystem."), 1);
  EXPECT_EQ(mLog.Count("Unable to load cursor list"), 1);
  // Nothing after the cursor ran: no input process, no start menu.
  EXPECT_EQ(mLog.Count("Initializing Input Subsystem..."), 0);
  EXPECT_EQ(mApp.GetStates().GetTop(), nullptr);
  // The fonts were made before the cursor, all "calibri", in their sizes and styles.
  struct Case {
    iFont* font;
    int size, style;
  };
  for (Case c : {Case{gFont10Bold, 10, 1}, Case{gFont13, 13, 0}, Case{gFont16, 16, 0}, Case{gFont16Bold, 16, 1},
                 Case{gFont15, 15, 0}, Case{gFont16Spare, 16, 0}, Case{gFont12, 12, 0}, Case{gFont15Bold, 15, 1},
                 Case{gFont16BoldB, 16, 1}, Case{gFont16C, 16, 0}, Case{gFont20Bold, 20, 1}}) {
    // The cast gives null for a missing font as well as for one of another type, and the assertion
    // then stops before the fields are read.
    auto* font = dynamic_cast<fake::Font*>(c.font);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mSize, c.size);
    EXPECT_EQ(font->mStyle, c.style);
  }
  // Shutting down must also work after a load that stopped halfway, and still clear the fonts made
  // so far.
  EXPECT_TRUE(mApp.ShutDown());
  EXPECT_EQ(gFont16Bold, nullptr);
}

TEST_F(GameAppTest, LoadGameDoesNothingWhenQuitWasRequested) {
  GetGameData().mQuitRequested = 1;
  EXPECT_FALSE(mApp.LoadGame());
  // Reset right after the call, as the flag lives in the global game data and TearDown does not
  // touch it.
  GetGameData().mQuitRequested = 0;
  EXPECT_EQ(mLog.Count("Size in GFX Engine"), 0);
  EXPECT_EQ(gFont10Bold, nullptr);
}

TEST_F(GameAppTest, IntroFrameTakesOneOfSpaceEscapeEnterAndDrawsOneFrame) {
  constexpr int kSpace = plat::vk::kSpace, kEscape = plat::vk::kEscape, kEnter = plat::vk::kReturn;
  struct Case {
    std::vector<int> down;
    std::vector<int> left;  // still down after the frame
  };
  // One frame takes a single key, in the order Space, Escape, Enter. With all three down only
  // Space goes; with Escape and Enter down, Enter stays for the next frame. Other keys, such as
  // 'A', are left alone.
  for (const Case& c : {Case{{kSpace, kEscape, kEnter}, {kEscape, kEnter}}, Case{{kEscape, kEnter}, {kEnter}},
                        Case{{kEnter}, {}}, Case{{'A'}, {'A'}}}) {
    SCOPED_TRACE(c.down.size());
    // Key messages reach the application through the static window procedure, which needs no
    // window for them.
    for (int key : c.down) cApplication::WindowProc(nullptr, plat::msg::kKeyDown, uintptr_t(key), 0);
    mEngine.mDevice.mLog.clear();
    const double before = GetFrameTimer().GetTime();
    mTime.Clock().Advance(20.0);
    EXPECT_TRUE(mApp.IntroFrame());
    for (int key : {kSpace, kEscape, kEnter, int('A')}) {
      const bool left = std::find(c.left.begin(), c.left.end(), key) != c.left.end();
      EXPECT_EQ(mApp.IsKeyDown(key) != 0, left) << key;
      // Releases whatever the frame left down, so the next case starts with none of these keys
      // pressed.
      mApp.ClearKey(key);
    }
    // Compares the entire log, so the order counts: one clear before the scene begins, a second
    // with other flags inside it, then a single present.
    EXPECT_EQ(mEngine.mDevice.mLog,
              (std::vector<std::string>{"clear 1", "begin", "clear 3", "end", "present"}));
    EXPECT_GT(GetFrameTimer().GetTime(), before);  // the frame timer ticked
  }
}

TEST(GameAppHelpers, EngineErrorTexts) {
  struct Case {
    uint32_t code;
    const char16_t* text;
  };
  // 0x82000008 lies between known codes yet has no text of its own, so it shares "Unknown error"
  // with codes outside the range, such as 0x80004005.
  for (Case c : {Case{0x82000001u, u"No DirectX 8.x installed."}, Case{0x82000002u, u"Invalid window handle."},
                 Case{0x82000003u, u"No compatible device found."},
                 Case{0x82000004u, u"No device for windowed mode found."}, Case{0x82000005u, u"No hardware device found."},
                 Case{0x82000006u, u"Incompatible HAL."}, Case{0x82000007u, u"No available HAL for windowed mode."},
                 Case{0x82000008u, u"Unknown error"}, Case{0x82000009u, u"No available HAL for requested mode mode."},
                 Case{0x80004005u, u"Unknown error"}}) {
    EXPECT_EQ(std::u16string(EngineErrorText(HRESULT(c.code))), c.text) << std::hex << c.code;
  }
}

TEST(GameAppHelpers, FolderPathsAreNormalised) {
  struct Case {
    const char16_t* in;
    bool slash;
    const char16_t* out;
  };
  // Backslashes become slashes and relative paths become lower case, while the path that starts
  // with a slash keeps its capitals. The closing slash is added only on request and not doubled:
  // "data/" stays as it is, and an empty path becomes "/".
  for (Case c : {Case{u"Data\\Sound", true, u"data/sound/"}, Case{u"data/", true, u"data/"}, Case{u"A\\B", false, u"a/b"},
                 Case{u"/Home/User/Game", true, u"/Home/User/Game/"}, Case{u"", true, u"/"}}) {
    EXPECT_EQ(NormalizeFolderPath(c.in, c.slash), c.out) << txt::Utf16ToUtf8(c.in);
  }
}

TEST(GameAppHelpers, AnsiToWideUsesOneBoundedBuffer) {
  // The two bytes C3 A9 are one UTF-8 character, so five bytes of input give four characters.
  const char16_t* a = AnsiToWide("caf\xC3\xA9");
  // The text is compared before the next call, because that call overwrites what the pointer
  // refers to.
  EXPECT_EQ(std::u16string(a), u"caf\u00e9");
  std::string longText(400, 'x');
  const char16_t* b = AnsiToWide(longText.c_str());
  EXPECT_EQ(a, b);  // the same buffer, overwritten
  // Longer input is cut, not refused: of 400 characters 259 remain, followed by the terminator.
  EXPECT_EQ(txt::StrLen(b), 259u);
}

}  // namespace
