// The input process: opens the engine's mouse and keyboard, lets the game's
// cursor follow the mouse while the program holds it, and captures the mouse
// at the first left click in the window (left Ctrl gives it back in a window).
#pragma once

#include <cstdint>

#include "app/shell/process.h"

namespace plat {
class Window;
}

// 1 while the program holds the mouse (engine mouse acquired, system cursor hidden).
extern uint8_t gMouseCaptured;

class cInputProcess : public iProcess {
 public:
  cInputProcess() : iProcess(u"cInputProcess") {}
  ~cInputProcess() = default;

  // Opens the devices, creates the exclusive mouse over the main window,
  // centres and confines it, hides the system cursor and registers the
  // cursor synchronisation. arg: the application.
  bool Init(void* arg) override;
  // Polls the held mouse and moves the cursor; always true.
  bool Update(void* arg) override;
  // Closes the devices.
  void Exit(void* arg) override;

  // Sees every window message the shell passes on; captures the mouse at the
  // first left click. Returns 0.
  static intptr_t MessageHook(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
};

namespace Private {

// Copies the frame-timer time into the cursor every 0.04 s.
class cCursorSync : public iProcess {
 public:
  cCursorSync() : iProcess(u"__unnamed__") {}
  ~cCursorSync() = default;
  bool Update(void* arg) override;
};

}  // namespace Private

extern Private::cCursorSync gCursorSync;
