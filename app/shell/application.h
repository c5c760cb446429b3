// The window shell of the program: the main window, the two message loops
// (intro and game), the key table, the state stack and the process queue.
// The game application derives from cApplication and overrides its seven
// virtual operations.
#pragma once
#include "app/shell/startup.h"

#include <boost/any.hpp>
#include <boost/function.hpp>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/process.h"
#include "platform/window.h"

// A callable run at shutdown with a copy of its argument.
struct ExitHandler {
  boost::function<void(boost::any)> mFunction;
  boost::any mArgument;
  std::u16string mName;
};

// Keeps loop passes at least one frame period apart, so at most `maxFps`
// frames a second are drawn. Reads and sleeps on the platform clock.
class cFrameLimiter {
 public:
  explicit cFrameLimiter(double maxFps = 60.0) : mPeriodMs(1000.0 / maxFps) {}
  // Waits until one period has passed since the previous call returned.
  void Wait();
  void Reset() { mStarted = false; }

 private:
  double mPeriodMs;
  double mLast = 0.0;
  bool mStarted = false;
};

class cApplication {
 public:
  cApplication();
  virtual ~cApplication();
  cApplication(const cApplication&) = delete;
  cApplication& operator=(const cApplication&) = delete;

  // Messages the window procedure does not take itself. Base: DefWindowProc.
  virtual intptr_t HandleMessage(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  virtual bool LoadGame();
  virtual bool Initialize();
  // One pass of the intro loop; false leaves it.
  virtual bool IntroFrame();
  virtual bool ShutDown();
  // One pass of the game loop; false ends it.
  virtual bool Frame();

  // The whole program: window, Initialize, intro loop, LoadGame, game loop,
  // exit handlers, ShutDown. False only when the window cannot be made.
  bool Run();
  static intptr_t WindowProc(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

  bool SetClientSize(int width, int height);
  bool MoveWindowTo(int x, int y);
  bool CenterWindow();
  bool ShowSystemCursor(bool show);
  // A key press as it was typed: its key and the modifiers held with it.
  struct KeyPress {
    int key = 0;
    bool shift = false;
    bool rightAlt = false;
  };

  uint8_t IsKeyDown(int key) const;
  // Consumes a key press.
  void ClearKey(int key);
  // The oldest key press (auto-repeats of a held key included) not taken yet,
  // in the order they came; false when there is none. Text entry types from
  // these, so fast typing keeps its order and no press is lost.
  bool TakeKeyPress(KeyPress& press);
  // The end of a frame: a key pressed and released before any frame could
  // see it was down for that frame and is up from now on; presses nobody took
  // in the frame are dropped (they belong to no text entry).
  void EndKeyFrame();
  void AddExitHandler(const std::u16string& name, boost::function<void(boost::any)> function, boost::any argument);
  void RunExitHandlers();

  plat::Window* GetWindow() const { return mWindow.get(); }
  cStateManager& GetStates() { return mStates; }
  cProcessManager& GetProcesses() { return mProcesses; }
  int GetClientWidth() const { return mWidth; }
  int GetClientHeight() const { return mHeight; }
  int GetX() const { return mX; }
  int GetY() const { return mY; }

 protected:
  std::unique_ptr<plat::Window> mWindow;
  uint8_t mKeys[256];
  // Pressed since the last frame ended: a release waits for the frame's end.
  uint8_t mKeyFresh[256];
  uint8_t mKeyReleaseDue[256];
  std::deque<KeyPress> mKeyPresses;
  bool mKeyPressTaken = false;
  std::vector<ExitHandler> mExitHandlers;
  std::u16string mCaption;
  uint32_t mStyle;
  int32_t mX = 0;
  int32_t mY = 0;
  cStateManager mStates;
  cProcessManager mProcesses;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mDeviceWidth = 0;
  int32_t mDeviceHeight = 0;
  // Set when the main window is closed, so a close during the intro still
  // ends the program.
  bool mWindowClosed = false;
  cFrameLimiter mFrameLimiter;

 private:
  // Takes one message (waiting for one while inactive) and dispatches it.
  bool TakeMessage(plat::Message& message);
  // Notes a key press with the modifiers down at that moment.
  void QueueKeyPress(int key);
};

// The one application; the window procedure reaches it through this pointer.
extern cApplication* gApplication;
// 1 while the loops may run; cleared when the main window closes.
extern int gRunning;
// 1 while the window is active and not minimised.
extern int gActive;
// Set by the first application activation; frame activation is ignored before.
extern uint8_t gActivatedOnce;

// The program entry: builds the one application, runs it, destroys it
// and returns 0.
template <class App>
int RunApplication() {
  App* app = new App();
  app->Run();
  delete app;
  plat::ShutdownVideo();
  // A start-up failure was said where it happened; the status tells it too.
  return StartupFailed() ? 1 : 0;
}
