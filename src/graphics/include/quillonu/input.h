// Mouse and keyboard.
//
// Both devices are fed from SDL events: InitInput installs an SDL event watch
// (SDL_AddEventWatch) and CloseInput removes it, so every event the program's
// own event pump takes from SDL reaches them with no further coupling. Events
// are buffered with their SDL time stamps and consumed by Poll. A poll that
// has read a mouse button leaves the movements after it for the next poll, so
// the position it reports is where the button went down or up.
//
// The mouse reports relative movement like a raw mouse device: while it is
// acquired the window is in SDL relative mouse mode (pointer hidden) and the
// position is the sum of the movements, clamped to the clip rectangle. Input
// is lost when the window loses the keyboard focus; Poll then acquires again.
#pragma once

#include "quillonu/types.h"

class iInputDevice {
 public:
  virtual bool IsReady() = 0;                  // 0
  virtual bool Create(void* window) = 0;       // 1: window = SDL_Window*
  virtual void Release() = 0;                  // 2
  virtual bool Acquire() = 0;                  // 3
  virtual HRESULT Unacquire() = 0;             // 4
  virtual bool Poll() = 0;                     // 5

 protected:
  ~iInputDevice() = default;
};

// Key codes of the keyboard are PC scan codes (set 1): 1 Escape, 30 'A', 44 'Z', ...
// Poll takes a snapshot of the keys: a key is down in it while held, and also
// when it was pressed and released since the previous poll.
class iKeyboard : public iInputDevice {
 public:
  virtual bool IsKeyDown(int key) = 0;         // 6
  virtual char KeyToAscii(int key) = 0;        // 7: 0 when the key gives no character
  virtual int GetNextPressedKey() = 0;         // 8: 0 when none is left
  virtual char GetNextPressedAscii() = 0;      // 9
  virtual void ClearState() = 0;               // 10

 protected:
  ~iKeyboard() = default;
};

// Buttons: 0 left, 1 right, 2 middle, 3 and 4 the side buttons, up to 7.
class iMouse : public iInputDevice {
 public:
  virtual bool CreateEx(void* window, bool exclusive) = 0;   // 6
  virtual void SetClipRect(const RECT* bounds) = 0;          // 7: inclusive bounds of the position
  virtual void SetAxisLock(int flags) = 0;                   // 8: 1 no left, 2 no right, 4 no up, 8 no down
  virtual void SetPosition(int x, int y) = 0;                // 9
  virtual void ClearClicks() = 0;                            // 10
  virtual int GetX() = 0;                                    // 11
  virtual int GetY() = 0;                                    // 12
  virtual int GetDeltaX() = 0;                               // 13: movement of the last poll
  virtual int GetDeltaY() = 0;                               // 14
  virtual int GetWheel() = 0;                                // 15: 120 per notch, positive away from the user
  virtual bool IsButtonDown(int button) = 0;                 // 16
  virtual bool IsButtonClicked(int button) = 0;              // 17: released during the last poll
  virtual bool IsButtonDoubleClicked(int button) = 0;        // 18
  virtual unsigned SetDoubleClickTime(unsigned ms) = 0;      // 19: clamped to 10..1000

 protected:
  ~iMouse() = default;
};
