// Mouse and keyboard fed from SDL events (see quillonu/input.h). Each device
// holds at most one use of the shared event watch; the watch is installed
// while any device holds a use.
#pragma once

#include <SDL2/SDL.h>

#include <cstdint>
#include <deque>

#include "quillonu/input.h"

namespace quillonu {

// One buffered input event: what changed (offset), by how much or to what
// (data) and when (SDL time stamp in milliseconds).
struct InputEvent {
  uint32_t offset;
  int32_t data;
  uint32_t time;
};

// Offsets of mouse events: movement on X, Y and the wheel, then buttons 0-7.
constexpr uint32_t kMouseX = 0;
constexpr uint32_t kMouseY = 4;
constexpr uint32_t kMouseWheel = 8;
constexpr uint32_t kMouseButton0 = 12;

// Hands an SDL event to the input devices; the event watch calls it for
// every event the program's event pump takes from SDL.
void HandleInputEvent(const SDL_Event& event);
// Key code (PC scan code set 1) of an SDL scan code; 0 when it has none.
int KeyCodeOfScancode(SDL_Scancode scancode);

bool TakeInputUse();
void DropInputUse();
int InputUsers();

class cMouse final : public iMouse {
 public:
  static constexpr size_t kBufferSize = 32;
  static constexpr size_t kBacklogLimit = 4096;

  cMouse() = default;
  ~cMouse();
  cMouse(const cMouse&) = delete;
  cMouse& operator=(const cMouse&) = delete;

  bool IsReady() override { return mHasInput && mCreated; }
  bool Create(void* window) override { return CreateEx(window, false); }
  void Release() override;
  bool Acquire() override;
  HRESULT Unacquire() override;
  bool Poll() override;
  bool CreateEx(void* window, bool exclusive) override;
  void SetClipRect(const RECT* bounds) override;
  void SetAxisLock(int flags) override { mAxisLock = flags; }
  void SetPosition(int x, int y) override;
  void ClearClicks() override;
  int GetX() override { return mX; }
  int GetY() override { return mY; }
  int GetDeltaX() override { return mDeltaX; }
  int GetDeltaY() override { return mDeltaY; }
  int GetWheel() override { return mWheel; }
  bool IsButtonDown(int button) override { return Valid(button) && mButtons[button].mDown; }
  bool IsButtonClicked(int button) override { return Valid(button) && mButtons[button].mClicked; }
  bool IsButtonDoubleClicked(int button) override { return Valid(button) && mButtons[button].mDoubleClicked; }
  unsigned SetDoubleClickTime(unsigned ms) override;

  bool TakeUse();
  void DropUse();
  bool HoldsUse() const { return mHasInput; }
  bool IsAcquired() const { return mAcquired; }
  void OnEvent(const SDL_Event& event);
  // Appends one event as the device would have buffered it (while acquired).
  void Buffer(const InputEvent& e);
  size_t Pending() const { return mPending.size(); }

 private:
  struct ButtonState {
    bool mReleased = false;
    bool mDown = false;
    bool mClicked = false;
    bool mDoubleClicked = false;
    uint32_t mLastReleaseTime = 0;
    uint32_t mReleaseCount = 0;
  };
  static bool Valid(int button) { return button >= 0 && button < 8; }
  bool HasFocus() const;

  SDL_Window* mWindow = nullptr;
  bool mHasInput = false;
  bool mCreated = false;
  bool mExclusive = false;
  bool mAcquired = false;
  bool mInputLost = false;
  bool mFocus = false;
  std::deque<InputEvent> mPending;
  ButtonState mButtons[8];
  int mAxisLock = 0;
  RECT mClip{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
  int mX = 0;
  int mY = 0;
  int mDeltaX = 0;
  int mDeltaY = 0;
  int mWheel = 0;
  unsigned mDoubleClickTime = 500;
  bool mPolled = true;
};

class cKeyboard final : public iKeyboard {
 public:
  cKeyboard() = default;
  ~cKeyboard();
  cKeyboard(const cKeyboard&) = delete;
  cKeyboard& operator=(const cKeyboard&) = delete;

  bool IsReady() override { return mHasInput && mCreated; }
  bool Create(void* window) override;
  void Release() override;
  bool Acquire() override;
  HRESULT Unacquire() override;
  bool Poll() override;
  bool IsKeyDown(int key) override;
  char KeyToAscii(int key) override;
  int GetNextPressedKey() override;
  char GetNextPressedAscii() override { return KeyToAscii(GetNextPressedKey()); }
  void ClearState() override;

  bool TakeUse();
  void DropUse();
  bool HoldsUse() const { return mHasInput; }
  void OnEvent(const SDL_Event& event);

 private:
  bool mHasInput = false;
  bool mCreated = false;
  bool mAcquired = false;
  uint8_t mLive[256] = {};   // key state as the events left it
  uint8_t mWentDown[256] = {};  // pressed since the last poll (a tap counts)
  uint8_t* mState = nullptr; // snapshot of the last poll
  int mNextKey = 0;
};

}  // namespace quillonu
