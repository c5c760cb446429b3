/*
 * Turns SDL events into mouse and keyboard state that callers read by polling. A shared SDL event
 * watch hands events to both devices: the mouse queues them in order, while the keyboard folds
 * them into per-key flags. Poll then turns what has gathered into a snapshot, and the getters
 * answer from that snapshot, so their answers do not shift as events arrive. A device must take
 * its use of the watch before it can be created, and must be created before Poll succeeds.
 * Releasing a device keeps its use, so it can be created again without taking another.
 */
#include "input.h"

#include <algorithm>
#include <cstring>

#include "engine_state.h"

namespace quillonu {

// ---------------------------------------------------------------- event watch

namespace {

// Uses of the event watch held by the devices. The watch is installed on the step from 0 to 1 and
// removed on the step from 1 to 0.
int gInputUsers = 0;

// SDL ignores the result of an event watch, so returning 1 filters nothing out of the queue.
int SDLCALL Watch(void*, SDL_Event* event) {
  if (event) HandleInputEvent(*event);
  return 1;
}

struct KeyPair {
  SDL_Scancode scancode;
  uint8_t key;
};

// Searched in both directions, so each scan code and each key code may appear only once. Key codes
// index the keyboard's 256-entry arrays and must fit in a byte; 0 must stay unused because the
// lookups and the key enumeration return it for "no key".
constexpr KeyPair kKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9},
    {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF},
    {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

SDL_Scancode ScancodeOfKey(int key) {
  for (const KeyPair& k : kKeys)
    if (k.key == key) return k.scancode;
  return SDL_SCANCODE_UNKNOWN;
}

// The character of a printable key with the shift key held, US layout.
char Shifted(char c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  // The two strings run in parallel: the character at one position of kFrom becomes the one at the
  // same position of kTo, for example '2' becomes '@'. Any edit must keep them the same length and
  // order.
  static constexpr char kFrom[] = "1234567890-=[]\\;',./`";
  static constexpr char kTo[] = "!@#$%^&*()_+{}|:\"<>?~";
  for (size_t i = 0; kFrom[i]; ++i)
    if (kFrom[i] == c) return kTo[i];
  // Characters without a shifted form, such as a space, pass through unchanged.
  return c;
}

}  // namespace

int KeyCodeOfScancode(SDL_Scancode scancode) {
  for (const KeyPair& k : kKeys)
    if (k.scancode == scancode) return k.key;
  return 0;
}

void HandleInputEvent(const SDL_Event& event) {
  Mouse().OnEvent(event);
  Keyboard().OnEvent(event);
}

bool TakeInputUse() {
  if (gInputUsers == 0) SDL_AddEventWatch(Watch, nullptr);
  ++gInputUsers;
  return true;
}

// Surplus calls are ignored, so the count cannot go negative and upset the next installation.
void DropInputUse() {
  if (gInputUsers <= 0) return;
  if (--gInputUsers == 0) SDL_DelEventWatch(Watch, nullptr);
}

int InputUsers() { return gInputUsers; }

// ---------------------------------------------------------------- mouse

cMouse::~cMouse() {
  Release();
  DropUse();
}

// Taking a use twice counts once, which lets DropUse give back exactly what this mouse added to
// the shared count.
bool cMouse::TakeUse() {
  if (mHasInput) return true;
  if (!TakeInputUse()) return false;
  mHasInput = true;
  return true;
}

void cMouse::DropUse() {
  if (!mHasInput) return;
  mHasInput = false;
  DropInputUse();
}

// Needs a use of the watch. A second call on a created mouse succeeds but changes nothing, not
// even the window or the exclusive flag; call Release first to change those. Success does not mean
// the mouse is acquired: without the focus it is created but receives no input yet.
bool cMouse::CreateEx(void* window, bool exclusive) {
  if (!mHasInput) return false;
  if (mCreated) return true;
  mCreated = true;
  mWindow = static_cast<SDL_Window*>(window);
  mExclusive = exclusive;
  // Later focus changes arrive as window events, so the starting state has to be asked for here.
  // With no window the mouse counts as focused from the start.
  mFocus = !mWindow || SDL_GetKeyboardFocus() == mWindow;
  mInputLost = false;
  Acquire();
  mPending.clear();
  for (ButtonState& b : mButtons) b = ButtonState();
  mX = mY = 0;
  return true;
}

// Unacquire has to run while the exclusive flag and the acquired state still hold, so that
// relative mouse mode is switched off again.
void cMouse::Release() {
  if (!mCreated) return;
  Unacquire();
  mCreated = false;
  mPending.clear();
  mWindow = nullptr;
}

bool cMouse::HasFocus() const { return mFocus; }

bool cMouse::Acquire() {
  if (!mCreated) return false;
  if (mAcquired) return true;
  // A foreground device works only while its window has the focus.
  if (!HasFocus()) return false;
  mAcquired = true;
  mInputLost = false;
  // Relative mode hides the cursor and keeps reporting movement at the screen edge. It belongs to
  // the video subsystem, hence the check that this is running.
  if (mExclusive && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_TRUE);
  return true;
}

HRESULT cMouse::Unacquire() {
  // The 1 is not an error: Succeeded() accepts zero and positive results.
  if (!mAcquired) return 1;  // nothing to do
  mAcquired = false;
  if (mExclusive && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
  return S_OK;
}

void cMouse::Buffer(const InputEvent& e) {
  // When the backlog is full the newest event is dropped and the older ones keep their order. This
  // bounds memory if events keep coming and nobody polls.
  if (!mAcquired || mPending.size() >= kBacklogLimit) return;
  mPending.push_back(e);
}

void cMouse::OnEvent(const SDL_Event& event) {
  const uint32_t ourWindow = mWindow ? SDL_GetWindowID(mWindow) : 0;
  // An event is accepted if it names no window, if this mouse has no window, or if the two match.
  auto mine = [&](uint32_t windowID) { return windowID == 0 || ourWindow == 0 || windowID == ourWindow; };
  const uint32_t time = event.common.timestamp;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Mouse events that SDL makes up from touches are skipped, here and for buttons and the
      // wheel.
      if (!mine(event.motion.windowID) || event.motion.which == SDL_TOUCH_MOUSEID) return;
      if (event.motion.xrel) Buffer({kMouseX, event.motion.xrel, time});
      if (event.motion.yrel) Buffer({kMouseY, event.motion.yrel, time});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!mine(event.button.windowID) || event.button.which == SDL_TOUCH_MOUSEID) return;
      int b = event.button.button;
      // SDL numbers the middle button 2 and the right one 3, but here right is 1 and middle is 2.
      // Further buttons move down by one, so SDL button 4 becomes index 3; an index above 7 has no
      // slot and is dropped.
      int index = b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : b - 1;
      if (index < 0 || index > 7) return;
      Buffer({kMouseButton0 + uint32_t(index), event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0, time});
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (!mine(event.wheel.windowID) || event.wheel.which == SDL_TOUCH_MOUSEID) return;
      int steps = event.wheel.y;
      // A flipped wheel reports its steps with the sign reversed; negating them gives the same
      // direction on all settings.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      // One wheel step counts as 120 units, so two steps back give -240.
      if (steps) Buffer({kMouseWheel, steps * 120, time});
      break;
    }
    case SDL_WINDOWEVENT:
      if (!mine(event.window.windowID)) return;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) mFocus = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        mFocus = false;
        // The device loses its input with the focus.
        if (mAcquired) {
          Unacquire();
          // Set after Unacquire to tell Poll that the input was lost with the focus, not given up
          // by the caller. Only in this case does Poll acquire again by itself.
          mInputLost = true;
          mPending.clear();
        }
      }
      break;
    default: break;
  }
}

// Reads up to kBufferSize queued events into position, deltas, wheel and buttons; the rest wait
// for the next call. Clicks last for one successful poll. If the input is lost and cannot be
// regained, it returns false and leaves the previous values in place.
bool cMouse::Poll() {
  mPolled = false;
  if (!mCreated) return false;
  if (!mAcquired && mInputLost) {
    if (!Acquire()) return false;
  }
  for (ButtonState& b : mButtons) b.mClicked = b.mDoubleClicked = false;

  int dx = 0, dy = 0, wheel = 0;
  // A button is read where it went down or up: a movement that follows a
  // button in the buffer waits for the next poll, so a click and a quick move
  // away within one frame do not make a click at the new place.
  bool buttonRead = false;
  for (size_t n = 0; n < kBufferSize && !mPending.empty(); ++n) {
    const InputEvent e = mPending.front();
    // Checked before the event is removed, so the movement stays at the front of the queue. With
    // move 5, down, up, move 40 queued, this poll reports 5 and the click, and the next one
    // reports 40.
    if (buttonRead && (e.offset == kMouseX || e.offset == kMouseY)) break;
    mPending.pop_front();
    if (e.offset == kMouseX) dx += e.data;
    else if (e.offset == kMouseY) dy += e.data;
    else if (e.offset == kMouseWheel) wheel += e.data;
    else if (e.offset >= kMouseButton0 && e.offset < kMouseButton0 + 8) {
      ButtonState& b = mButtons[e.offset - kMouseButton0];
      buttonRead = true;
      b.mReleased = (e.data & 0x80) == 0;
      // A click is counted on release, not on press.
      b.mClicked = b.mReleased;
      b.mDown = !b.mReleased;
      if (b.mReleased) {
        if (++b.mReleaseCount >= 2) {
          // Unsigned subtraction stays right when the millisecond counter wraps. With the default
          // limit of 500, releases at 1000 and 1300 make a double click and the count starts over.
          // If the second came at 1700 instead, it would become the first release of a new pair.
          const uint32_t since = e.time - b.mLastReleaseTime;
          if (since >= 5 && since <= mDoubleClickTime) {
            b.mDoubleClicked = true;
            b.mReleaseCount = 0;
            b.mLastReleaseTime = 0;
          } else {
            b.mReleaseCount = 1;
            b.mLastReleaseTime = e.time;
          }
        } else {
          b.mLastReleaseTime = e.time;
        }
      }
    }
  }
  // Bits 1 and 2 block movement left and right, 4 and 8 up and down. The test applies to the sum
  // of the poll: +10 and -4 count as +6 to the right. A blocked axis also reports a delta of 0.
  if ((dx < 0 && (mAxisLock & 1)) || (dx > 0 && (mAxisLock & 2))) dx = 0;
  if ((dy < 0 && (mAxisLock & 4)) || (dy > 0 && (mAxisLock & 8))) dy = 0;
  // Within the clip bounds (the lower bound wins should they cross).
  auto within = [](int64_t v, int64_t low, int64_t high) { return int(std::max(low, std::min(v, high))); };
  // The sum is taken in 64 bits because the default clip bounds span the whole int range. Both
  // bounds are included, so a right bound of 800 allows X to be 800. The reported delta is not
  // clipped and still shows movement against an edge.
  if (dx) mX = within(int64_t(mX) + dx, mClip.left, mClip.right);
  if (dy) mY = within(int64_t(mY) + dy, mClip.top, mClip.bottom);
  mDeltaX = dx;
  mDeltaY = dy;
  mWheel = wheel;
  mPolled = true;
  return true;
}

// Null keeps the current bounds. The position is not moved at once; each axis is brought inside on
// its next movement.
void cMouse::SetClipRect(const RECT* bounds) {
  if (bounds) mClip = *bounds;
}

// Each axis is judged alone, and a value outside the bounds is ignored, not clamped, so one
// coordinate may change while the other stays.
void cMouse::SetPosition(int x, int y) {
  if (x >= mClip.left && x <= mClip.right) mX = x;
  if (y >= mClip.top && y <= mClip.bottom) mY = y;
}

void cMouse::ClearClicks() {
  if (!mPolled) return;
  for (ButtonState& b : mButtons) b.mClicked = b.mDoubleClicked = false;
}

unsigned cMouse::SetDoubleClickTime(unsigned ms) {
  mDoubleClickTime = std::clamp(ms, 10u, 1000u);
  return mDoubleClickTime;
}

// ---------------------------------------------------------------- keyboard

cKeyboard::~cKeyboard() {
  Release();
  DropUse();
}

bool cKeyboard::TakeUse() {
  if (mHasInput) return true;
  if (!TakeInputUse()) return false;
  mHasInput = true;
  return true;
}

void cKeyboard::DropUse() {
  if (!mHasInput) return;
  mHasInput = false;
  DropInputUse();
}

// The window is not used. Clearing the live arrays keeps keys seen before creation out of the
// first snapshot.
bool cKeyboard::Create(void*) {
  if (!mHasInput) return false;
  if (mCreated) return true;
  mCreated = true;
  mState = new uint8_t[256]();
  std::memset(mLive, 0, sizeof mLive);
  std::memset(mWentDown, 0, sizeof mWentDown);
  Acquire();
  return true;
}

void cKeyboard::Release() {
  if (!mCreated) return;
  delete[] mState;
  mState = nullptr;
  Unacquire();
  mCreated = false;
}

bool cKeyboard::Acquire() {
  if (!mCreated) return false;
  mAcquired = true;
  return true;
}

HRESULT cKeyboard::Unacquire() {
  if (!mAcquired) return 1;
  mAcquired = false;
  return S_OK;
}

// Keys are recorded even while the keyboard is not acquired; only creation matters here. Keys
// without a code in the table are ignored, which keeps entry 0 clear.
void cKeyboard::OnEvent(const SDL_Event& event) {
  if (!mCreated) return;
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    int key = KeyCodeOfScancode(event.key.keysym.scancode);
    if (!key) return;
    mLive[key] = event.type == SDL_KEYDOWN ? 0x80 : 0;
    if (event.type == SDL_KEYDOWN) mWentDown[key] = 0x80;
  } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
    // Keys held while the focus goes are not seen going up.
    std::memset(mLive, 0, sizeof mLive);
    std::memset(mWentDown, 0, sizeof mWentDown);
  }
}

bool cKeyboard::Poll() {
  if (!mCreated || !mState) return false;
  if (!mAcquired && !Acquire()) return false;
  // A key pressed and released between two polls is down in the snapshot
  // of the next one, so no press is lost to a slow frame.
  for (int key = 0; key < 256; ++key) mState[key] = uint8_t(mLive[key] | mWentDown[key]);
  // Cleared only after the merge, so a tap shows as down in one snapshot and as up in the next.
  std::memset(mWentDown, 0, sizeof mWentDown);
  mNextKey = 0;
  return true;
}

bool cKeyboard::IsKeyDown(int key) { return mState && key >= 0 && key < 256 && (mState[key] & 0x80); }

// Walks the snapshot in rising key code order, one held key per call, and returns 0 at the end. It
// keeps returning 0 until Poll restarts the walk.
int cKeyboard::GetNextPressedKey() {
  if (!mState) return 0;
  while (mNextKey < 256) {
    int key = mNextKey++;
    if (mState[key] & 0x80) return key;
  }
  return 0;
}

// Translates a key whether or not it is down; only the shift state comes from the snapshot. Caps
// lock has no effect. Returns 0 for keys without a character and before creation.
char cKeyboard::KeyToAscii(int key) {
  if (!mState || key <= 0 || key > 255) return 0;
  SDL_Scancode scancode = ScancodeOfKey(key);
  if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
  switch (scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return '\r';
    case SDL_SCANCODE_BACKSPACE: return '\b';
    case SDL_SCANCODE_TAB: return '\t';
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_SPACE: return ' ';
    default: break;
  }
  // With video running, the character follows the user's keyboard layout.
  SDL_Keycode code = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetKeyFromScancode(scancode) : SDLK_UNKNOWN;
  if (code == SDLK_UNKNOWN) {
    // Without a video subsystem: letters and digits of the US layout.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) code = 'a' + (scancode - SDL_SCANCODE_A);
    else if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) code = '1' + (scancode - SDL_SCANCODE_1);
    else if (scancode == SDL_SCANCODE_0) code = '0';
  }
  // Arrow, function and keypad digit keys have SDL key codes far above 126 and end here, as does
  // Delete with 127.
  if (code < 32 || code > 126) return 0;
  // 0x2A and 0x36 are the left and right shift keys in the table above.
  const bool shift = (mState[0x2A] & 0x80) || (mState[0x36] & 0x80);
  return shift ? Shifted(char(code)) : char(code);
}

// Only the snapshot is wiped. A key still held is down again after the next Poll.
void cKeyboard::ClearState() {
  if (mState) std::memset(mState, 0, 256);
}

}  // namespace quillonu
