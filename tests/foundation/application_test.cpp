// The application shell: window procedure, key table, window placement, exit
// handlers, and both loops run end to end on the SDL offscreen driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "gamedata/game_data.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"

namespace {

namespace msg = plat::msg;
using Journal = std::vector<std::string>;

// ---- fakes of the engine and the sound layer ------------------------------------------

class cFakeDevice final : public iGraphicsDevice {
 public:
  // Results of CheckLostDevice, in turn; S_OK past the end.
  std::vector<HRESULT> mLostResults;
  // Counts the calls and also serves as the index of the next scripted result, so a test can
  // compare it with the number of passes the loop made.
  int mChecks = 0;

  HRESULT CheckLostDevice() override {
    // The old value of the counter picks the result: the first call reads entry 0. With three
    // results scripted, the fourth call has index 3, fails the range check and gets S_OK, so the
    // script never needs an end marker.
    const size_t i = size_t(mChecks++);
    return i < mLostResults.size() ? mLostResults[i] : S_OK;
  }
  HRESULT Create(void*, int, int, int, bool) override { return S_OK; }
  HRESULT CreateWithConfirm(void*, int, ConfirmDevice) override { return S_OK; }
  void Destroy() override {}
  void* GetInternalBlock() override { return nullptr; }
  HRESULT BeginScene() override { return S_OK; }
  HRESULT EndScene() override { return S_OK; }
  HRESULT Present() override { return S_OK; }
  HRESULT Reset(const D3DPRESENT_PARAMETERS*) override { return S_OK; }
  HRESULT ToggleFullscreen() override { return S_OK; }
  HRESULT ChangeDisplayMode(int, int, int, int, int, bool) override { return S_OK; }
  void GetPresentParameters(D3DPRESENT_PARAMETERS*) override {}
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, ArgbColor, float, DWORD) override { return S_OK; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return S_OK; }
  HRESULT SaveScreenshot(const RECT*, const RECT*, const char16_t*, D3DFORMAT, int) override { return S_OK; }
  HRESULT CaptureScreen(const RECT*, const RECT*, uint8_t**) override { return S_OK; }
  unsigned GetTextureMemory() override { return 0; }
};

// A mouse that records nothing but the number of Acquire calls; the other methods give fixed
// answers. It is made on a test's stack and lent to the program through gMouse.
class cFakeMouse final : public iMouse {
 public:
  int mAcquires = 0;
  bool Acquire() override {
    ++mAcquires;
    return true;
  }
  bool IsReady() override { return true; }
  bool Create(void*) override { return true; }
  void Release() override {}
  HRESULT Unacquire() override { return S_OK; }
  bool Poll() override { return true; }
  bool CreateEx(void*, bool) override { return true; }
  void SetClipRect(const RECT*) override {}
  void SetAxisLock(int) override {}
  void SetPosition(int, int) override {}
  void ClearClicks() override {}
  int GetX() override { return 0; }
  int GetY() override { return 0; }
  int GetDeltaX() override { return 0; }
  int GetDeltaY() override { return 0; }
  int GetWheel() override { return 0; }
  bool IsButtonDown(int) override { return false; }
  bool IsButtonClicked(int) override { return false; }
  bool IsButtonDoubleClicked(int) override { return false; }
  unsigned SetDoubleClickTime(unsigned ms) override { return ms; }
};

// Counts Stop and Release separately, so a test can tell that the music was both stopped and let
// go. Release does not delete the object, which lets a test keep it on the stack and read the
// counters afterwards.
class cFakeSound final : public snd::Sound {
 public:
  int mStops = 0;
  int mReleases = 0;
  void SetVolume(float) override {}
  void SetPan(float) override {}
  void SetPaused(bool) override {}
  void Stop() override { ++mStops; }
  bool IsFinished() const override { return false; }
  void Release() override { ++mReleases; }
};

// ---- a test application -----------------------------------------------------------------------

class cRecordingState final : public iProcess {
 public:
  // The journal is borrowed and must outlive the object. Both instances get the same process name,
  // so the tag is what tells their entries apart in the journal.
  cRecordingState(const char* tag, Journal* journal) : iProcess(u"state"), mTag(tag), mJournal(journal) {}
  bool Update(void*) override { return true; }
  void Exit(void* arg) override {
    mExitArg = arg;
    mJournal->push_back(mTag + ".exit");
  }
  std::string mTag;
  Journal* mJournal;
  // Starts as a non-null dummy that is never dereferenced. A null value after the exit therefore
  // proves that Exit ran and was handed null, which a null start value could not show.
  void* mExitArg = reinterpret_cast<void*>(1);
};

// An application that writes its life-cycle steps to a journal and leaves the decisions to hooks.
// A test sets the hooks and result flags, calls Run, then checks the journal for the order of
// steps and the counters for how often each loop ran.
class cTestApp : public cApplication {
 public:
  // Shared with mState and mProcess below, which append their exits to it. One list for the steps
  // and the exits is what makes their relative order testable.
  Journal mJournal;
  bool mInitResult = true;
  bool mLoadResult = true;
  // Called by each pass; the default ends the game loop at its first frame.
  std::function<bool(cTestApp&)> mOnIntro = [](cTestApp&) { return true; };
  std::function<bool(cTestApp&)> mOnFrame = [](cTestApp&) { return false; };
  // Runs at the end of Initialize, after the window was sized and centred. A hook that discards
  // messages here therefore also drops the ones those two calls caused.
  std::function<void(cTestApp&)> mOnInitialize = [](cTestApp&) {};
  int mIntroFrames = 0;
  int mFrames = 0;
  // Messages that the window procedure handed on to HandleMessage. If it stays empty, the
  // procedure dealt with the message by itself.
  std::vector<plat::Message> mPassedOn;
  cRecordingState mState{"state", &mJournal};
  cRecordingState mProcess{"process", &mJournal};

  // Records first and then forwards to the base class, because some results depend on the default
  // handling: a close command from the system menu ends the program only by going through it.
  intptr_t HandleMessage(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    mPassedOn.push_back(plat::Message{window, message, wParam, lParam});
    return cApplication::HandleMessage(window, message, wParam, lParam);
  }
  bool Initialize() override {
    mJournal.push_back("Initialize");
    // The size has to be set before centring, since the centred position is worked out from the
    // client size.
    SetClientSize(640, 480);
    CenterWindow();
    mOnInitialize(*this);
    return mInitResult;
  }
  bool IntroFrame() override {
    // Counted before the hook runs, so the hook sees 1 on the first pass. A hook returning
    // mIntroFrames < 2 is true once, then false, and leaves the counter at 2.
    ++mIntroFrames;
    return mOnIntro(*this);
  }
  bool LoadGame() override {
    mJournal.push_back("LoadGame");
    // Both objects are registered even when the load is set to fail. That gives the shutdown
    // something to exit in the failure case too, and the tests expect the same journal there.
    mStates.Push(&mState, this);
    mProcesses.Register(&mProcess, this, 0.0);
    return mLoadResult;
  }
  bool Frame() override {
    // Counted before the hook, as in the intro: a hook returning mFrames < 3 lets frames 1 and 2
    // continue and ends the loop with the counter at 3.
    ++mFrames;
    mProcesses.Update(this);
    mStates.Update(this);
    return mOnFrame(*this);
  }
  bool ShutDown() override {
    mJournal.push_back("ShutDown");
    return true;
  }

  // A main window for tests that do not Run.
  void OpenWindow() {
    // Installs the same static procedure that the tests call directly, so messages dispatched from
    // the queue and messages sent by hand take the same path. The 320 by 240 size differs on
    // purpose from the sizes the placement tests ask for.
    mWindow = plat::Window::Create(u"test", mStyle, 0, 0, 320, 240, &cApplication::WindowProc);
  }
  void SetKey(int key, uint8_t value) { mKeys[key] = value; }
  bool WindowClosed() const { return mWindowClosed; }
};

// A data folder (XDG_DATA_HOME) for the whole test program, removed at its end.
class cDataHome : public ::testing::Environment {
 public:
  // Runs before the set-up of the first suite, which is where the configuration gets built, so the
  // variable is in place by then. mkdtemp replaces the X characters inside the string itself,
  // hence the writable copy. If it fails, mDir stays empty and the environment is left as it was.
  void SetUp() override {
    std::string dir = (std::filesystem::temp_directory_path() / "velmora_app_test_XXXXXX").string();
    if (!mkdtemp(dir.data())) return;
    mDir = dir;
    setenv("XDG_DATA_HOME", dir.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    // An empty path means SetUp made no folder, so there is nothing to remove. The error code
    // overload keeps a failed removal from throwing out of the tear-down.
    if (!mDir.empty()) std::filesystem::remove_all(mDir, ec);
  }

 private:
  std::filesystem::path mDir;
};

::testing::Environment* const gDataHome = ::testing::AddGlobalTestEnvironment(new cDataHome);

// Base of the tests that touch the shell. The window procedure and the loops work on process-wide
// globals, so these are put back both before and after each test. Several tests lend stack objects
// through those globals; they are already destroyed when TearDown runs, so the reset may overwrite
// the pointers but must not use them.
class ApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The configuration is built once, on its first use; its user folder goes
    // to the test program's own data folder.
    GetConfig();
  }
  void SetUp() override {
    // Repeated for every test and not once per suite, because the program entry tests shut video
    // down. A failure here is fatal, so the test body is not run without video.
    ASSERT_TRUE(plat::InitVideo());
    // The message queue outlives a test. A message left from an earlier window could end an intro
    // loop early or be mistaken for one the current test caused.
    plat::DiscardMessages();
    ResetGlobals();
  }
  void TearDown() override {
    plat::DiscardMessages();
    ResetGlobals();
  }
  static void ResetGlobals() {
    cGameData& data = GetGameData();
    data.mMusic = nullptr;
    data.mApplyWindowMode = 0;
    data.mFullscreenWanted = 0;
    data.mQuitRequested = 0;
    gGraphicsDevice = nullptr;
    gMouse = nullptr;
    gRunning = 0;
    gActive = 0;
    gActivatedOnce = 0;
    // Zero stands for windowed mode here; the full-screen test sets 1. The size matches what
    // cTestApp asks for in Initialize.
    GetConfig().mScreenMode = 0;
    GetConfig().SetWindowSize(640, 480);
  }
};

// ---- window procedure -------------------------------------------------------------------------

struct ProcCase {
  // One row of the table below: the message to send, the state before it, and the state and return
  // value expected after it. The name becomes part of the test's name, so it has to be unique and
  // made of letters, digits or underscores.
  const char* name;
  uint32_t message;
  uintptr_t wParam;
  // False sends the message to a second window that uses the same procedure. Closing that one must
  // leave the program running.
  bool toMain;
  uint8_t activatedOnce;  // before the message
  int activeBefore;
  intptr_t result;
  bool passedOn;
  int running;  // after
  int active;   // after
  uint8_t applyWindowMode;
  // Whether a quit message without a window is in the queue afterwards. It is checked apart from
  // gRunning because the procedure has to do both when the main window goes away.
  bool quitPosted;
};

class WindowProcTest : public ApplicationTest, public ::testing::WithParamInterface<ProcCase> {};

// Sends one message straight to the window procedure and compares everything it may change. For
// example, closing the main window starts with gRunning at 1 and must end with 0, return 0 and
// post a quit. The same message to the other window returns 1, leaves gRunning at 1 and posts
// nothing.
TEST_P(WindowProcTest, HandlesTheMessage) {
  const ProcCase& c = GetParam();
  cTestApp app;
  app.OpenWindow();
  ASSERT_NE(app.GetWindow(), nullptr);
  auto other = plat::Window::Create(u"other", plat::style::kPopup, 0, 0, 10, 10, &cApplication::WindowProc);
  ASSERT_NE(other, nullptr);
  // Creating windows can queue messages of its own. Dropping them here means that whatever the
  // loop at the end finds was caused by the one call under test.
  plat::DiscardMessages();
  gRunning = 1;
  // The starting values are set after both windows exist, so nothing that happens during creation
  // can alter them.
  gActive = c.activeBefore;
  gActivatedOnce = c.activatedOnce;

  plat::Window* target = c.toMain ? app.GetWindow() : other.get();
  EXPECT_EQ(cApplication::WindowProc(target, c.message, c.wParam, 0), c.result);
  EXPECT_EQ(!app.mPassedOn.empty(), c.passedOn);
  EXPECT_EQ(gRunning, c.running);
  EXPECT_EQ(gActive, c.active);
  EXPECT_EQ(GetGameData().mApplyWindowMode, c.applyWindowMode);
  EXPECT_EQ(GetGameData().mFullscreenWanted, 0);  // the configured mode is windowed

  bool quit = false;
  plat::Message m;
  // Empties the queue instead of stopping at the first hit, since other messages may lie before
  // the quit. The null window check keeps a message addressed to a window from counting as the
  // program's quit.
  while (plat::PeekMessage(m, true))
    if (m.message == msg::kQuit && m.window == nullptr) quit = true;
  EXPECT_EQ(quit, c.quitPosted);
}

// Columns: message, wParam, to main, activated once, active before -> result,
// passed on, running, active, apply window mode, quit posted.
INSTANTIATE_TEST_SUITE_P(
    Messages, WindowProcTest,
    ::testing::Values(
        ProcCase{"CloseMain", msg::kClose, 0, true, 0, 1, 0, false, 0, 1, 0, true},
        ProcCase{"DestroyMain", msg::kDestroy, 0, true, 0, 1, 0, false, 0, 1, 0, true},
        ProcCase{"CloseOther", msg::kClose, 0, false, 0, 1, 1, false, 1, 1, 0, false},
        ProcCase{"DestroyOther", msg::kDestroy, 0, false, 0, 1, 1, false, 1, 1, 0, false},
        ProcCase{"SizeMinimized", msg::kSize, msg::kSizeMinimized, true, 0, 1, 0, false, 1, 0, 0, false},
        ProcCase{"SizeMaxHide", msg::kSize, msg::kSizeMaxHide, true, 0, 1, 0, false, 1, 0, 0, false},
        ProcCase{"SizeRestored", msg::kSize, msg::kSizeRestored, true, 0, 0, 0, false, 1, 1, 0, false},
        ProcCase{"SizeMaximized", msg::kSize, msg::kSizeMaximized, true, 0, 0, 0, false, 1, 1, 1, false},
        ProcCase{"ActivateOn", msg::kActivate, 1, true, 0, 0, 0, false, 1, 1, 0, false},
        ProcCase{"ActivateClick", msg::kActivate, 2, true, 0, 0, 0, false, 1, 1, 0, false},
        ProcCase{"ActivateOff", msg::kActivate, 0, true, 0, 1, 0, false, 1, 0, 0, false},
        ProcCase{"ActivateAppOff", msg::kActivateApp, 0, true, 0, 1, 0, false, 1, 0, 0, false},
        ProcCase{"NcActivateBeforeFirstActivation", msg::kNcActivate, 1, true, 0, 1, 0, false, 1, 1, 0, false},
        ProcCase{"NcActivateAfterActivation", msg::kNcActivate, 0, true, 1, 1, 1, false, 1, 1, 1, false},
        ProcCase{"SysCommandSize", msg::kSysCommand, msg::kScSize, true, 0, 1, 0, false, 1, 1, 0, false},
        ProcCase{"SysCommandMove", msg::kSysCommand, msg::kScMove, true, 0, 1, 0, false, 1, 1, 0, false},
        ProcCase{"SysCommandKeyMenu", msg::kSysCommand, msg::kScKeyMenu, true, 0, 1, 0, false, 1, 1, 0, false},
        ProcCase{"SysCommandTaskList", msg::kSysCommand, msg::kScTaskList, true, 0, 1, 0, false, 1, 1, 0, false},
        ProcCase{"SysCommandScreenSave", msg::kSysCommand, msg::kScScreenSave, true, 0, 1, 0, false, 1, 1, 0,
                 false},
        ProcCase{"SysCommandMonitorPower", msg::kSysCommand, msg::kScMonitorPower, true, 0, 1, 0, false, 1, 1, 0,
                 false},
        // Compared without masking the low bits: passed on.
        ProcCase{"SysCommandKeyMenuLowBits", msg::kSysCommand, msg::kScKeyMenu | 1, true, 0, 1, 0, true, 1, 1, 0,
                 false},
        // The close command goes on to the default handling, which closes.
        ProcCase{"SysCommandClose", msg::kSysCommand, msg::kScClose, true, 0, 1, 0, true, 0, 1, 0, true},
        ProcCase{"PaintPassedOn", msg::kPaint, 0, true, 0, 1, 0, true, 1, 1, 0, false},
        ProcCase{"LeftButtonPassedOn", msg::kLButtonDown, 1, true, 0, 1, 0, true, 1, 1, 0, false}),
    [](const ::testing::TestParamInfo<ProcCase>& info) { return std::string(info.param.name); });

// The fixture starts with gActivatedOnce at 0, where the table shows a frame activation returning
// 0 and requesting nothing. After one application activation the same message returns 1 and asks
// for the window mode to be applied.
TEST_F(ApplicationTest, FirstApplicationActivationEnablesFrameActivation) {
  cTestApp app;
  app.OpenWindow();
  cApplication::WindowProc(app.GetWindow(), msg::kActivateApp, 1, 0);
  EXPECT_EQ(gActivatedOnce, 1);
  EXPECT_EQ(gActive, 1);
  EXPECT_EQ(cApplication::WindowProc(app.GetWindow(), msg::kNcActivate, 1, 0), 1);
  EXPECT_EQ(GetGameData().mApplyWindowMode, 1);
}

// Traces the count: activation on gives 1, and activation off adds nothing. The frame activation
// is still ignored, because kActivate does not set gActivatedOnce. Then kActivateApp and the frame
// activation that it enables add one each, which makes 3.
TEST_F(ApplicationTest, ActivationAcquiresTheMouseWhenThereIsOne) {
  cTestApp app;
  app.OpenWindow();
  cApplication::WindowProc(app.GetWindow(), msg::kActivate, 1, 0);  // no mouse yet: nothing to call
  cFakeMouse mouse;
  gMouse = &mouse;
  cApplication::WindowProc(app.GetWindow(), msg::kActivate, 1, 0);
  cApplication::WindowProc(app.GetWindow(), msg::kActivate, 0, 0);
  EXPECT_EQ(mouse.mAcquires, 1);
  cApplication::WindowProc(app.GetWindow(), msg::kNcActivate, 1, 0);  // ignored before activation
  EXPECT_EQ(mouse.mAcquires, 1);
  cApplication::WindowProc(app.GetWindow(), msg::kActivateApp, 1, 0);
  cApplication::WindowProc(app.GetWindow(), msg::kNcActivate, 1, 0);
  EXPECT_EQ(mouse.mAcquires, 3);
}

TEST_F(ApplicationTest, MinimisingStopsAndForgetsTheMusicRestoringDoesNotRestartIt) {
  cTestApp app;
  app.OpenWindow();
  cFakeSound music;
  GetGameData().mMusic = &music;
  cApplication::WindowProc(app.GetWindow(), msg::kSize, msg::kSizeRestored, 0);
  EXPECT_EQ(music.mStops, 0);
  EXPECT_EQ(GetGameData().mMusic, &music);
  cApplication::WindowProc(app.GetWindow(), msg::kSize, msg::kSizeMinimized, 0);
  EXPECT_EQ(music.mStops, 1);
  EXPECT_EQ(music.mReleases, 1);
  EXPECT_EQ(GetGameData().mMusic, nullptr);
  // The second round proves that the pointer was really dropped. Had it been kept, the restore and
  // minimise pair would stop the same sound again and the counter would reach 2.
  cApplication::WindowProc(app.GetWindow(), msg::kSize, msg::kSizeRestored, 0);
  cApplication::WindowProc(app.GetWindow(), msg::kSize, msg::kSizeMinimized, 0);  // no music: nothing to stop
  EXPECT_EQ(music.mStops, 1);
  EXPECT_EQ(GetGameData().mMusic, nullptr);
}

// mApplyWindowMode is the request and mFullscreenWanted is the mode it asks for. The test shows
// that the wanted mode is taken from the configuration when the message arrives, not remembered
// from an earlier one.
TEST_F(ApplicationTest, FullScreenConfigurationIsAskedForAgainOnMaximiseAndActivation) {
  GetConfig().mScreenMode = 1;
  cTestApp app;
  app.OpenWindow();
  cApplication::WindowProc(app.GetWindow(), msg::kSize, msg::kSizeMaximized, 0);
  EXPECT_EQ(GetGameData().mApplyWindowMode, 1);
  EXPECT_EQ(GetGameData().mFullscreenWanted, 1);

  // No game loop runs here to take the request, so both flags are cleared by hand. Otherwise the
  // checks after the activation would pass on values left by the maximise.
  GetGameData().mApplyWindowMode = 0;
  GetGameData().mFullscreenWanted = 0;
  cApplication::WindowProc(app.GetWindow(), msg::kActivateApp, 1, 0);
  cApplication::WindowProc(app.GetWindow(), msg::kNcActivate, 1, 0);
  EXPECT_EQ(GetGameData().mApplyWindowMode, 1);
  EXPECT_EQ(GetGameData().mFullscreenWanted, 1);

  GetConfig().mScreenMode = 0;
  // Sent with 0 this time and still handled, so the frame activation refreshes the wanted mode
  // whether the frame is becoming active or inactive.
  cApplication::WindowProc(app.GetWindow(), msg::kNcActivate, 0, 0);
  EXPECT_EQ(GetGameData().mFullscreenWanted, 0);
}

TEST_F(ApplicationTest, MoveWindowToGivesTheClientAreaTheConfiguredSize) {
  // The window is opened at 320 by 240, so a client area of 1024 by 768 afterwards can only come
  // from the configuration that MoveWindowTo reads.
  GetConfig().SetWindowSize(1024, 768);
  cTestApp app;
  app.OpenWindow();
  ASSERT_TRUE(app.MoveWindowTo(3, 4));
  int w = 0, h = 0, x = 0, y = 0;
  app.GetWindow()->GetClientSize(w, h);
  app.GetWindow()->GetPosition(x, y);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 4);
}

// ---- key table ----------------------------------------------------------------------------------

TEST_F(ApplicationTest, KeyTableFollowsKeyMessagesAndClearKeyConsumesAPress) {
  cTestApp app;
  app.OpenWindow();
  plat::Window* w = app.GetWindow();
  EXPECT_EQ(app.IsKeyDown(32), 0);
  cApplication::WindowProc(w, msg::kKeyDown, 32, 0);
  EXPECT_EQ(app.IsKeyDown(32), 1);
  app.ClearKey(32);
  EXPECT_EQ(app.IsKeyDown(32), 0);  // consumed while still held
  app.EndKeyFrame();
  // Bit 30 of lParam says that the key was already down before this message, which is how Windows
  // marks auto-repeat. The table must not filter such messages out, or a consumed key that is
  // still held would stay up.
  cApplication::WindowProc(w, msg::kKeyDown, 32, 1 << 30);  // auto-repeat sets it again
  EXPECT_EQ(app.IsKeyDown(32), 1);
  app.EndKeyFrame();
  // The repeat came before the last EndKeyFrame, so a frame has already seen the key down and the
  // release takes effect at once. In the next block, press and release fall within one frame and
  // the release has to wait.
  cApplication::WindowProc(w, msg::kKeyUp, 32, 0);
  EXPECT_EQ(app.IsKeyDown(32), 0);

  // Pressed and released before a frame could look: down until that frame
  // has ended, then up.
  cApplication::WindowProc(w, msg::kKeyDown, 27, 0);
  cApplication::WindowProc(w, msg::kKeyUp, 27, 0);
  EXPECT_EQ(app.IsKeyDown(27), 1);
  app.EndKeyFrame();
  EXPECT_EQ(app.IsKeyDown(27), 0);
  // Taken by that frame: gone at once, and still up after the frame.
  cApplication::WindowProc(w, msg::kKeyDown, 27, 0);
  cApplication::WindowProc(w, msg::kKeyUp, 27, 0);
  // Clearing must also cancel the delayed release. The key reads as up immediately, and ending the
  // frame must neither bring it back nor change it again.
  app.ClearKey(27);
  EXPECT_EQ(app.IsKeyDown(27), 0);
  app.EndKeyFrame();
  EXPECT_EQ(app.IsKeyDown(27), 0);
  // Held over a frame's end, a key goes up with its release.
  cApplication::WindowProc(w, msg::kKeyDown, 65, 0);
  app.EndKeyFrame();
  EXPECT_EQ(app.IsKeyDown(65), 1);
  cApplication::WindowProc(w, msg::kKeyUp, 65, 0);
  EXPECT_EQ(app.IsKeyDown(65), 0);

  // Key messages are not passed on; codes outside the table are ignored.
  cApplication::WindowProc(w, msg::kKeyDown, 300, 0);
  EXPECT_TRUE(app.mPassedOn.empty());
  // The table holds codes 0 to 255, so -1 and 256 are the nearest codes on either side of it. Both
  // must read as up and not index the array.
  EXPECT_EQ(app.IsKeyDown(-1), 0);
  EXPECT_EQ(app.IsKeyDown(256), 0);
  app.ClearKey(999);
}

// Every key press, auto-repeats included, is kept in order with the
// modifiers down at that moment, for the frame that takes them; presses no
// frame took are dropped at the frame's end.
TEST_F(ApplicationTest, KeyPressesComeInOrderWithTheirModifiers) {
  cTestApp app;
  app.OpenWindow();
  plat::Window* w = app.GetWindow();
  // The message carries just the key code. The modifiers recorded with a press come from the
  // platform's key state, which the test sets separately through SetKeyDown.
  auto press = [&](int key) { cApplication::WindowProc(w, msg::kKeyDown, uintptr_t(key), 0); };
  auto release = [&](int key) { cApplication::WindowProc(w, msg::kKeyUp, uintptr_t(key), 0); };
  // Set before the press is sent, since the modifiers are sampled when the message arrives. For
  // that reason the shift key's own press, code 16, is also expected with shift on.
  plat::SetKeyDown(plat::vk::kLShift, true);
  press(16);
  press('F');
  release('F');
  plat::SetKeyDown(plat::vk::kLShift, false);
  release(16);
  press('I');
  cApplication::WindowProc(w, msg::kKeyDown, 'I', 1 << 30);  // the keyboard repeats it
  plat::SetKeyDown(plat::vk::kRMenu, true);
  press('Q');
  plat::SetKeyDown(plat::vk::kRMenu, false);

  struct Want {
    int key;
    bool shift, rightAlt;
  };
  const Want wants[] = {{16, true, false}, {'F', true, false}, {'I', false, false}, {'I', false, false},
                        {'Q', false, true}};
  cApplication::KeyPress p;
  // One taken in a frame keeps the others for the next frames.
  ASSERT_TRUE(app.TakeKeyPress(p));
  EXPECT_EQ(p.key, wants[0].key);
  // Ends a frame that took one of five presses. The remaining four must survive, unlike those of a
  // frame that took none.
  app.EndKeyFrame();
  for (size_t i = 1; i < std::size(wants); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(app.TakeKeyPress(p));
    EXPECT_EQ(p.key, wants[i].key);
    EXPECT_EQ(p.shift, wants[i].shift);
    EXPECT_EQ(p.rightAlt, wants[i].rightAlt);
  }
  EXPECT_FALSE(app.TakeKeyPress(p));
  // A frame that took none drops them.
  app.EndKeyFrame();
  // The EndKeyFrame before this closes the frame that took the earlier presses. X thus falls into
  // a new frame in which nothing is taken, which is the case where the queue is dropped.
  press('X');
  app.EndKeyFrame();
  EXPECT_FALSE(app.TakeKeyPress(p));
  // The platform's key state is process-wide and the fixture does not reset it, so a modifier left
  // down would leak into later tests.
  plat::ResetKeyState();
}

TEST_F(ApplicationTest, SdlKeyEventsReachTheKeyTable) {
  cTestApp app;
  app.OpenWindow();
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // The event has to name the SDL window, because that is how the translation finds which of the
  // program's windows the key belongs to.
  e.key.windowID = SDL_GetWindowID(app.GetWindow()->GetSdlWindow());
  e.key.keysym.scancode = SDL_SCANCODE_RETURN;
  // Covers the whole path: the SDL event becomes a queued message, dispatching it calls the window
  // procedure, and that sets the table entry. The Return scancode has to arrive as virtual key
  // code 13.
  plat::TranslateEvent(e);
  plat::Message m;
  while (plat::PeekMessage(m, true)) plat::DispatchMessage(m);
  EXPECT_EQ(app.IsKeyDown(13), 1);
}

// ---- window placement -----------------------------------------------------------------------------

TEST_F(ApplicationTest, PlacementWithoutAWindowFailsOrOnlyRecords) {
  // No window is opened on purpose. Sizing and centring report failure, and the failed size must
  // not be recorded, while moving succeeds and keeps the position.
  cTestApp app;
  EXPECT_FALSE(app.SetClientSize(800, 600));
  EXPECT_EQ(app.GetClientWidth(), 0);
  EXPECT_FALSE(app.CenterWindow());
  EXPECT_TRUE(app.MoveWindowTo(12, 34));
  EXPECT_EQ(app.GetX(), 12);
  EXPECT_EQ(app.GetY(), 34);
}

TEST_F(ApplicationTest, ClientAreaIsExactlyTheRequestedSizeAndCentred) {
  GetConfig().SetWindowSize(500, 300);
  cTestApp app;
  app.OpenWindow();
  ASSERT_TRUE(app.SetClientSize(500, 300));
  EXPECT_EQ(app.GetClientWidth(), 500);
  EXPECT_EQ(app.GetClientHeight(), 300);
  ASSERT_TRUE(app.CenterWindow());
  int desktopW = 0, desktopH = 0, w = 0, h = 0, x = 0, y = 0;
  app.GetWindow()->GetDesktopSize(desktopW, desktopH);
  app.GetWindow()->GetClientSize(w, h);
  app.GetWindow()->GetPosition(x, y);
  EXPECT_EQ(w, 500);  // no caption height added
  EXPECT_EQ(h, 300);
  // Half of the space left over, rounded down by the shift. On a desktop 1024 wide and 768 high
  // this gives x = (1024 - 500) >> 1 = 262 and y = (768 - 300) >> 1 = 234.
  EXPECT_EQ(x, (desktopW - 500) >> 1);
  EXPECT_EQ(y, (desktopH - 300) >> 1);
  EXPECT_EQ(app.GetX(), x);
  EXPECT_EQ(app.GetY(), y);
}

// ---- exit handlers -------------------------------------------------------------------------------

TEST_F(ApplicationTest, ExitHandlersRunInOrderWithTheirArgumentsThenEverythingIsCleared) {
  cTestApp app;
  std::vector<std::string> calls;
  app.AddExitHandler(u"first", [&](boost::any a) { calls.push_back("first " + std::to_string(boost::any_cast<int>(a))); },
                     boost::any(7));
  // any_cast needs the exact stored type, so the argument is wrapped as a std::string. A bare
  // literal would be stored as a character pointer and the cast in the handler would throw.
  app.AddExitHandler(u"second",
                     [&](boost::any a) { calls.push_back("second " + boost::any_cast<std::string>(a)); },
                     boost::any(std::string("bye")));
  // The state is added before the process, yet the process is expected to exit first. The order
  // therefore comes from RunExitHandlers and not from the order of registration.
  app.GetStates().Push(&app.mState, &app);
  app.GetProcesses().Register(&app.mProcess, &app, 1.0);

  app.RunExitHandlers();
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7", "second bye"}));
  EXPECT_EQ(app.mJournal, (Journal{"process.exit", "state.exit"}));  // processes first
  EXPECT_EQ(app.mState.mExitArg, nullptr);
  EXPECT_EQ(app.mProcess.mExitArg, nullptr);
  EXPECT_TRUE(app.GetStates().IsEmpty());
  EXPECT_TRUE(app.GetProcesses().IsEmpty());
}

// ---- Run ------------------------------------------------------------------------------------------

TEST_F(ApplicationTest, RunGoesThroughEveryStepInOrder) {
  cTestApp app;
  bool handlerRan = false;
  app.AddExitHandler(u"h", [&](boost::any) { app.mJournal.push_back("handler"); handlerRan = true; }, boost::any());
  app.mOnFrame = [](cTestApp& a) { return a.mFrames < 3; };
  EXPECT_TRUE(app.Run());
  EXPECT_TRUE(handlerRan);
  EXPECT_EQ(app.mFrames, 3);
  EXPECT_EQ(app.mJournal,
            (Journal{"Initialize", "LoadGame", "handler", "process.exit", "state.exit", "ShutDown"}));
  // The window must still exist after Run returns, and its client area shows the size that
  // Initialize asked for.
  ASSERT_NE(app.GetWindow(), nullptr);
  int w = 0, h = 0;
  app.GetWindow()->GetClientSize(w, h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
}

TEST_F(ApplicationTest, IntroLoopEndsAtTheFirstMessageForTheWindow) {
  // The messages of showing the window are dropped, so the intro runs until the
  // window gets one again.
  cTestApp app;
  app.mOnInitialize = [](cTestApp&) { plat::DiscardMessages(); };
  app.mOnIntro = [](cTestApp& a) {
    // The message is posted during the third pass and has to be noticed before a fourth begins.
    // The limit of 100 is a backstop: if the message were missed, the test would end with a wrong
    // count instead of hanging.
    if (a.mIntroFrames == 3) plat::PostMessage(a.GetWindow(), msg::kPaint, 0, 0);
    return a.mIntroFrames < 100;
  };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mIntroFrames, 3);
  EXPECT_EQ(app.mFrames, 1);
}

TEST_F(ApplicationTest, IntroLoopEndsWhenIntroFrameReturnsFalse) {
  cTestApp app;
  app.mOnInitialize = [](cTestApp&) { plat::DiscardMessages(); };
  // Ending the intro from its own return value leads into the game loop just as a message does, so
  // one game frame still runs.
  app.mOnIntro = [](cTestApp& a) { return a.mIntroFrames < 2; };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mIntroFrames, 2);
  EXPECT_EQ(app.mFrames, 1);
}

// Unlike the tests above, this one does not discard messages in Initialize. Those caused by
// showing the window are still waiting, so the intro ends before its first pass.
TEST_F(ApplicationTest, ShownWindowEndsTheIntroAtOnce) {
  cTestApp app;
  app.mOnIntro = [](cTestApp& a) { return a.mIntroFrames < 100; };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mIntroFrames, 0);
  EXPECT_EQ(app.mFrames, 1);
}

TEST_F(ApplicationTest, ClosingTheWindowDuringTheIntroEndsTheProgram) {
  cTestApp app;
  app.mOnInitialize = [](cTestApp&) { plat::DiscardMessages(); };
  app.mOnIntro = [](cTestApp& a) {
    if (a.mIntroFrames == 2) a.GetWindow()->Close();
    return a.mIntroFrames < 100;
  };
  // Would allow up to 100 frames, so the count of 0 shows that closing during the intro kept the
  // loop from starting. The default hook would stop after one frame and make the check weaker.
  app.mOnFrame = [](cTestApp& a) { return a.mFrames < 100; };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mIntroFrames, 2);
  EXPECT_TRUE(app.WindowClosed());
  EXPECT_EQ(app.mFrames, 0);  // the game loop never starts
  EXPECT_EQ(app.mJournal, (Journal{"Initialize", "LoadGame", "process.exit", "state.exit", "ShutDown"}));
}

TEST_F(ApplicationTest, ClosingTheWindowEndsTheGameLoop) {
  cTestApp app;
  app.mOnFrame = [](cTestApp& a) {
    // The hook still returns true in frame 4, so it is the closed window that ends the loop and
    // not the hook's answer.
    if (a.mFrames == 4) a.GetWindow()->Close();
    return a.mFrames < 100;
  };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mFrames, 4);
  EXPECT_EQ(gRunning, 0);
  EXPECT_EQ(app.mJournal.back(), "ShutDown");
}

TEST_F(ApplicationTest, FailedInitializeEndsRunWithoutLoadingOrShuttingDown) {
  cTestApp app;
  bool handlerRan = false;
  app.AddExitHandler(u"h", [&](boost::any) { handlerRan = true; }, boost::any());
  app.mInitResult = false;
  // Run returns true even though Initialize failed, so its return value does not tell a caller
  // whether start-up worked. Exit handlers and ShutDown are skipped as well.
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mJournal, (Journal{"Initialize"}));
  EXPECT_FALSE(handlerRan);
}

// Two independent reasons to skip the game loop: a load that fails, and a load that succeeds while
// a quit is already requested. Both must still go through the complete shutdown.
struct SkipCase {
  const char* name;
  bool loadResult;
  uint8_t quitRequested;
};

class GameLoopSkipTest : public ApplicationTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(GameLoopSkipTest, NoGameLoopButFullShutdown) {
  cTestApp app;
  app.mLoadResult = GetParam().loadResult;
  // A quit asked for during start-up is seen when LoadGame returns.
  const uint8_t quit = GetParam().quitRequested;
  app.mOnInitialize = [quit](cTestApp&) { GetGameData().mQuitRequested = quit; };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mFrames, 0);
  EXPECT_EQ(app.mJournal, (Journal{"Initialize", "LoadGame", "process.exit", "state.exit", "ShutDown"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, GameLoopSkipTest,
                         ::testing::Values(SkipCase{"LoadGameFails", false, 0}, SkipCase{"QuitRequested", true, 1}),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(ApplicationTest, LostDeviceSkipsTicksOnlyOnEFail) {
  cFakeDevice device;
  // Two E_FAIL results skip two passes; another failure code does not skip.
  device.mLostResults = {E_FAIL, E_FAIL, D3DERR_DEVICELOST};
  gGraphicsDevice = &device;
  cTestApp app;
  // Four passes are needed for two frames. Passes 1 and 2 get E_FAIL and draw nothing, pass 3 gets
  // the device-lost code and runs frame 1, and pass 4 is past the end of the list, gets S_OK and
  // runs frame 2, where the hook returns false.
  app.mOnFrame = [](cTestApp& a) { return a.mFrames < 2; };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mFrames, 2);
  EXPECT_EQ(device.mChecks, 4);  // fail, fail, lost-but-drawn, ok
}

TEST_F(ApplicationTest, InactiveWindowWaitsForMessagesWithoutTicking) {
  cTestApp app;
  std::vector<int> activeAtFrame;
  app.mOnFrame = [&](cTestApp& a) {
    // Noted before the messages below are posted, so each entry shows the state in which the frame
    // was started.
    activeAtFrame.push_back(gActive);
    if (a.mFrames == 1) {
      // Minimised, then restored: no frame runs between the two.
      plat::PostMessage(a.GetWindow(), msg::kSize, msg::kSizeMinimized, 0);
      plat::PostMessage(a.GetWindow(), msg::kPaint, 0, 0);
      plat::PostMessage(a.GetWindow(), msg::kSize, msg::kSizeRestored, 0);
    }
    return a.mFrames < 2;
  };
  EXPECT_TRUE(app.Run());
  EXPECT_EQ(app.mFrames, 2);
  EXPECT_EQ(activeAtFrame, (std::vector<int>{1, 1}));
  // The paint message was taken by the blocking wait and passed on.
  bool painted = false;
  for (const plat::Message& m : app.mPassedOn) painted |= m.message == msg::kPaint;
  EXPECT_TRUE(painted);
}

// ---- frame limiter ---------------------------------------------------------------------------------

TEST_F(ApplicationTest, GameLoopPresentsAtMostSixtyFramesASecond) {
  // Time moves here only when something advances the fake clock, so the test does not depend on
  // the machine's speed. The clock is declared before the object that installs it and is therefore
  // destroyed after it.
  plat::cFakeClock clock(1000.0);
  plat::cScopedClock use(&clock);
  cTestApp app;
  std::vector<double> frameTimes;
  app.mOnFrame = [&](cTestApp& a) {
    frameTimes.push_back(clock.Milliseconds());
    return a.mFrames < 120;
  };
  EXPECT_TRUE(app.Run());
  // Fatal on purpose: the checks below read the first and last entries and would be invalid on an
  // empty list.
  ASSERT_EQ(frameTimes.size(), 120u);
  for (size_t i = 1; i < frameTimes.size(); ++i)
    EXPECT_GE(frameTimes[i] - frameTimes[i - 1], 1000.0 / 60.0 - 1e-9) << i;
  // ...and no slower: with no work, frames follow each other one period apart.
  EXPECT_NEAR(frameTimes.back() - frameTimes.front(), 119 * 1000.0 / 60.0, 1e-6);
}

// Work times and expected start times, both in milliseconds and of equal length. The last work
// time has no effect on the result, because no Wait follows it.
struct LimiterCase {
  const char* name;
  std::vector<double> workMs;  // time each frame takes before the next Wait
  std::vector<double> expectedStarts;
};

class FrameLimiterTest : public ::testing::TestWithParam<LimiterCase> {};

TEST_P(FrameLimiterTest, SpacesFrameStarts) {
  plat::cFakeClock clock(0.0);
  plat::cScopedClock use(&clock);
  // The clock is replaced before the limiter is built, so the limiter never sees real time.
  cFrameLimiter limiter(50.0);  // 20 ms period
  std::vector<double> starts;
  for (double work : GetParam().workMs) {
    limiter.Wait();
    starts.push_back(clock.Milliseconds());
    // Stands for the work of a frame. In the quick case the frame starting at 20 works until 25
    // and the next Wait holds it until 40. In the slow case work ends at 35, which is past 20, so
    // the next frame starts at 35 and the one after it at 35 + 20 = 55.
    clock.Advance(work);
  }
  // Exact comparison of doubles is fine here, since the period and the times are small whole
  // numbers that a double holds exactly.
  EXPECT_EQ(starts, GetParam().expectedStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameLimiterTest,
    ::testing::Values(
        // The first frame never waits; quick frames wait out the period.
        LimiterCase{"QuickFrames", {0, 5, 19}, {0, 20, 40}},
        // A slow frame is not waited for, and the next period counts from its end.
        LimiterCase{"SlowFrame", {35, 0, 0}, {0, 35, 55}},
        // Exactly one period of work: no wait.
        LimiterCase{"ExactPeriod", {20, 20, 20}, {0, 20, 40}}),
    [](const ::testing::TestParamInfo<LimiterCase>& info) { return std::string(info.param.name); });

// A global, because the application is created and destroyed inside RunApplication and the test
// has no object left to ask afterwards.
bool gQuickAppDestroyed = false;

// Overrides the frame step alone, so the entry is run with the base class's own start-up and
// shutdown, and the loop ends at its first frame.
struct cQuickApp : cApplication {
  bool Frame() override { return false; }
  ~cQuickApp() override { gQuickAppDestroyed = true; }
};

TEST_F(ApplicationTest, ProgramEntryRunsAndDestroysTheApplication) {
  // The failure record is process-wide. One left by an earlier test would change the status that
  // the entry returns.
  ClearStartupFailure();
  gQuickAppDestroyed = false;
  EXPECT_EQ(RunApplication<cQuickApp>(), 0);
  EXPECT_TRUE(gQuickAppDestroyed);
  EXPECT_EQ(gApplication, nullptr);
  EXPECT_TRUE(plat::InitVideo());  // video can start again after the entry shut it down
}

// A start-up failure is said once on stderr and makes the entry's status 1.
struct cFailingApp : cApplication {
  // Reports the reason before returning false. The return value only stops the start-up, since Run
  // gives the same result either way; the report is what the user gets to read.
  bool Initialize() override {
    ReportStartupFailure(u"the data folder /nowhere/data is missing");
    return false;
  }
};

TEST_F(ApplicationTest, ProgramEntryEndsWithStatusOneAfterAStartUpFailure) {
  ClearStartupFailure();
  // Capturing starts before the entry runs and ends when the text is fetched, so it covers the
  // whole run, including anything said during shutdown.
  testing::internal::CaptureStderr();
  const int status = RunApplication<cFailingApp>();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(said.find("velmora: the data folder /nowhere/data is missing\n"), std::string::npos) << said;
  // The first and the last position of the prefix are equal only if it occurs once. If it were
  // missing, both searches would return npos and also match, which is why the check above has to
  // come with this one.
  EXPECT_EQ(said.find("velmora: "), said.rfind("velmora: ")) << "said more than once: " << said;
  ClearStartupFailure();
  EXPECT_TRUE(plat::InitVideo());
}

}  // namespace
