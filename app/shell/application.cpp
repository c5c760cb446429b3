#include "app/shell/application.h"

#include <cstring>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/startup.h"
#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"

cApplication* gApplication = nullptr;
int gRunning = 0;
int gActive = 0;
uint8_t gActivatedOnce = 0;

namespace {

// The window style of the main window: a popup with a thin border.
constexpr uint32_t kMainStyle = plat::style::kPopup | plat::style::kBorder;

// A device that reports E_FAIL cannot draw now: the frame is skipped.
bool DeviceLost() { return gGraphicsDevice && gGraphicsDevice->CheckLostDevice() == E_FAIL; }

void AcquireMouse() {
  if (gMouse) gMouse->Acquire();
}

// The configured screen mode: 0 windowed, 1 full screen.
int ConfiguredScreenMode() { return GetConfig().mScreenMode; }

void StopMusic() { snd::StopAndRelease(GetGameData().mMusic); }

// Maximising (or activating the frame) asks the game to apply the configured
// window mode again at its next frame.
void RequestWindowMode() {
  cGameData& data = GetGameData();
  data.mApplyWindowMode = 1;
  data.mFullscreenWanted = ConfiguredScreenMode() == 1 ? 1 : 0;
}

}  // namespace

// ---- cFrameLimiter ----------------------------------------------------------------

void cFrameLimiter::Wait() {
  plat::iClock& clock = plat::GetClock();
  double now = clock.Milliseconds();
  if (mStarted) {
    const double due = mLast + mPeriodMs;
    // A sleep may return a hair early: never start a frame before it is due.
    // The number of tries is bounded so a clock that does not move cannot hang
    // the loop.
    for (int tries = 0; now < due && tries < 8; ++tries) {
      clock.Sleep(due - now);
      now = clock.Milliseconds();
    }
  }
  mStarted = true;
  mLast = now;
}

// ---- cApplication -----------------------------------------------------------------

cApplication::cApplication() : mCaption(u"Velmora"), mStyle(kMainStyle) {
  gApplication = this;
  std::memset(mKeys, 0, sizeof(mKeys));
  std::memset(mKeyFresh, 0, sizeof(mKeyFresh));
  std::memset(mKeyReleaseDue, 0, sizeof(mKeyReleaseDue));
  mStates.Clear(nullptr);
}

cApplication::~cApplication() {
  if (gApplication == this) gApplication = nullptr;
}

intptr_t cApplication::HandleMessage(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return plat::DefWindowProc(window, message, wParam, lParam);
}

bool cApplication::LoadGame() { return true; }
bool cApplication::Initialize() { return true; }
bool cApplication::IntroFrame() { return true; }
bool cApplication::ShutDown() { return true; }
bool cApplication::Frame() { return true; }

bool cApplication::TakeMessage(plat::Message& message) {
  const bool taken = gActive ? plat::PeekMessage(message, true) : plat::GetMessage(message);
  if (taken) plat::DispatchMessage(message);
  return taken;
}

bool cApplication::Run() {
  mWindow = plat::Window::Create(mCaption, mStyle, mX, mY, mWidth, mHeight, &cApplication::WindowProc);
  if (!mWindow) {
    ReportStartupFailure(u"the window cannot be made: " + txt::Utf8ToUtf16(plat::Window::LastError()));
    return false;
  }
  mWindowClosed = false;
  mWindow->Show();
  SetClientSize(mWidth, mHeight);
  CenterWindow();

  if (!Initialize()) return true;

  // Intro loop: runs until a message for the main window has been taken (the
  // window sends one when it is shown) or the window closes.
  gRunning = 1;
  gActive = 1;
  plat::Message message{};
  plat::PeekMessage(message, false);
  mFrameLimiter.Reset();
  while (message.window != mWindow.get() && gRunning) {
    if (TakeMessage(message)) continue;
    if (!gActive) continue;
    if (DeviceLost()) continue;
    mFrameLimiter.Wait();
    if (!IntroFrame()) break;
  }

  // A close during the intro is kept: the game loop does not start.
  if (LoadGame() && !GetGameData().mQuitRequested && !mWindowClosed) {
    gRunning = 1;
    gActive = 1;
    message = plat::Message{};
    plat::PeekMessage(message, false);
    mFrameLimiter.Reset();
    for (;;) {
      if (message.message == plat::msg::kQuit && message.window == mWindow.get()) break;
      if (!gRunning) break;
      if (TakeMessage(message)) continue;
      if (!gActive) continue;
      if (DeviceLost()) continue;
      mFrameLimiter.Wait();
      if (!Frame()) break;
    }
  }

  RunExitHandlers();
  ShutDown();
  return true;
}

intptr_t cApplication::WindowProc(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  namespace msg = plat::msg;
  cApplication* app = gApplication;
  if (!app) return plat::DefWindowProc(window, message, wParam, lParam);
  const bool isMain = window == app->mWindow.get();

  switch (message) {
    case msg::kDestroy:
    case msg::kClose:
      if (!isMain) return 1;
      plat::PostQuitMessage(0);
      gRunning = 0;
      app->mWindowClosed = true;
      return 0;

    case msg::kSize:
      if (wParam == msg::kSizeMinimized || wParam == msg::kSizeMaxHide) {
        gActive = 0;
        StopMusic();
      } else {
        gActive = 1;
        if (wParam == msg::kSizeMaximized) RequestWindowMode();
      }
      return 0;

    case msg::kActivate:
    case msg::kActivateApp:
      if (message == msg::kActivateApp) gActivatedOnce = 1;
      if (wParam != 0) {
        gActive = 1;
        AcquireMouse();
      } else {
        gActive = 0;
      }
      return 0;

    case msg::kNcActivate:
      if (!gActivatedOnce) return 0;
      RequestWindowMode();
      AcquireMouse();
      return 1;

    case msg::kKeyDown:
      if (wParam < 256) {
        app->mKeys[wParam] = 1;
        app->mKeyFresh[wParam] = 1;
        app->mKeyReleaseDue[wParam] = 0;
        app->QueueKeyPress(int(wParam));
      }
      return 0;

    case msg::kKeyUp:
      if (wParam < 256) {
        // A press no frame has seen yet stays down until the frame's end.
        if (app->mKeyFresh[wParam]) app->mKeyReleaseDue[wParam] = 1;
        else app->mKeys[wParam] = 0;
      }
      return 0;

    case msg::kSysCommand:
      switch (wParam) {
        case msg::kScSize:
        case msg::kScMove:
        case msg::kScKeyMenu:
        case msg::kScTaskList:
        case msg::kScScreenSave:
        case msg::kScMonitorPower:
          return 0;
        default:
          break;
      }
      break;

    default:
      break;
  }
  return app->HandleMessage(window, message, wParam, lParam);
}

bool cApplication::SetClientSize(int width, int height) {
  if (!mWindow) {
    GetLog().Error(u"Invalid call. No valid window handle.");
    return false;
  }
  mWindow->SetClientSize(width, height);
  mWidth = width;
  mHeight = height;
  return true;
}

bool cApplication::MoveWindowTo(int x, int y) {
  // The client area gets exactly the configured size; there is no caption to add.
  const cConfig& config = GetConfig();
  if (mWindow) mWindow->Move(x, y, config.GetWidth(), config.GetHeight());
  mX = x;
  mY = y;
  return true;
}

bool cApplication::CenterWindow() {
  if (!mWindow) return false;
  int desktopWidth = 0, desktopHeight = 0, clientWidth = 0, clientHeight = 0;
  mWindow->GetDesktopSize(desktopWidth, desktopHeight);
  mWindow->GetClientSize(clientWidth, clientHeight);
  return MoveWindowTo((desktopWidth - clientWidth) >> 1, (desktopHeight - clientHeight) >> 1);
}

bool cApplication::ShowSystemCursor(bool show) {
  plat::ShowCursor(show);
  return true;
}

uint8_t cApplication::IsKeyDown(int key) const { return key >= 0 && key < 256 ? mKeys[key] : 0; }

void cApplication::ClearKey(int key) {
  if (key >= 0 && key < 256) mKeys[key] = 0;
}

void cApplication::QueueKeyPress(int key) {
  // A frame takes one typed character: a backlog longer than this is no
  // typing any more but a stalled program, and its oldest presses go.
  constexpr size_t kMaxPresses = 64;
  KeyPress press;
  press.key = key;
  press.shift = plat::GetKeyState(plat::vk::kShift) < 0;
  press.rightAlt = plat::GetKeyState(plat::vk::kRMenu) < 0;
  mKeyPresses.push_back(press);
  while (mKeyPresses.size() > kMaxPresses) mKeyPresses.pop_front();
}

bool cApplication::TakeKeyPress(KeyPress& press) {
  mKeyPressTaken = true;
  if (mKeyPresses.empty()) return false;
  press = mKeyPresses.front();
  mKeyPresses.pop_front();
  return true;
}

void cApplication::EndKeyFrame() {
  for (int key = 0; key < 256; ++key) {
    if (mKeyReleaseDue[key]) mKeys[key] = 0;
    mKeyFresh[key] = 0;
    mKeyReleaseDue[key] = 0;
  }
  if (!mKeyPressTaken) mKeyPresses.clear();
  mKeyPressTaken = false;
}

void cApplication::AddExitHandler(const std::u16string& name, boost::function<void(boost::any)> function,
                                  boost::any argument) {
  mExitHandlers.push_back(ExitHandler{std::move(function), std::move(argument), name});
}

void cApplication::RunExitHandlers() {
  for (const ExitHandler& handler : mExitHandlers)
    if (handler.mFunction) handler.mFunction(handler.mArgument);
  mProcesses.Clear(nullptr);
  mStates.Clear(nullptr);
}
