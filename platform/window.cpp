/*
 * SDL events become Windows-style messages in one queue, which the program takes from the front
 * and dispatches to window procedures. An event finds its window by SDL id in gWindows, which each
 * Window joins when constructed and leaves when destroyed. PostMessage appends to the queue, while
 * SendMessage calls the procedure directly and so overtakes whatever is queued. The queue, window
 * list and cursor count are shared without a lock, so all of this belongs on the one thread that
 * started SDL's video.
 */
#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/keep_drivers.h"
#include "platform/keys.h"
#include "platform/text/text.h"

namespace plat {

namespace {

bool gVideoStarted = false;
std::deque<Message> gQueue;
std::vector<Window*> gWindows;
int gCursorCount = 0;

// Null when the window is already gone; events SDL still holds for it are then dropped by the
// callers.
Window* FindWindow(uint32_t sdlId) {
  for (Window* w : gWindows)
    if (w->GetId() == sdlId) return w;
  return nullptr;
}

// Width goes in the low 16 bits, height in the next 16: 800 x 600 gives 0x02580320. Button
// positions are packed the same way, so a coordinate of -1 arrives as 0xFFFF and a reader must
// sign-extend each half.
intptr_t PackSize(int width, int height) {
  return intptr_t((uint32_t(width) & 0xFFFF) | ((uint32_t(height) & 0xFFFF) << 16));
}

intptr_t ClientSizeParam(Window* w) {
  int width = 0, height = 0;
  w->GetClientSize(width, height);
  return PackSize(width, height);
}

bool AltDown() { return GetKeyState(vk::kMenu) < 0; }
bool ControlDown() { return GetKeyState(vk::kControl) < 0; }

void TranslateWindowEvent(const SDL_WindowEvent& e) {
  Window* w = FindWindow(e.windowID);
  if (!w) return;
  switch (e.event) {
    case SDL_WINDOWEVENT_SHOWN:
      PostMessage(w, msg::kShowWindow, 1, 0);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      PostMessage(w, msg::kShowWindow, 0, 0);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      PostMessage(w, msg::kPaint, 0, 0);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      PostMessage(w, msg::kSize, msg::kSizeMinimized, 0);
      break;
    case SDL_WINDOWEVENT_MAXIMIZED:
      // SDL gives no size with this event, so the window is asked for its current one.
      PostMessage(w, msg::kSize, msg::kSizeMaximized, ClientSizeParam(w));
      break;
    case SDL_WINDOWEVENT_RESTORED:
      PostMessage(w, msg::kSize, msg::kSizeRestored, ClientSizeParam(w));
      break;
    // SDL sends this for size changes made by the user and by the program alike. Handling
    // SDL_WINDOWEVENT_RESIZED as well would report a user's resize twice.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      PostMessage(w, msg::kSize, msg::kSizeRestored, PackSize(e.data1, e.data2));
      break;
    // Activation arrives in the order the shell expects: application, frame, window.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      PostMessage(w, msg::kActivateApp, 1, 0);
      PostMessage(w, msg::kNcActivate, 1, 0);
      PostMessage(w, msg::kActivate, 1, 0);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      PostMessage(w, msg::kActivateApp, 0, 0);
      PostMessage(w, msg::kNcActivate, 0, 0);
      PostMessage(w, msg::kActivate, 0, 0);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PostMessage(w, msg::kClose, 0, 0);
      break;
    default:
      break;
  }
}

void TranslateKeyEvent(const SDL_KeyboardEvent& e) {
  const int key = VirtualKeyFromScancode(e.keysym.scancode);
  if (key == 0) return;
  const bool down = e.type == SDL_KEYDOWN;
  // The state changes first, so a procedure asking about the key sees it.
  const bool altBefore = AltDown();
  SetKeyDown(key, down);
  Window* w = FindWindow(e.windowID);
  // A key event without a known window goes to the only window there is; with several, the target
  // would be ambiguous and the message is dropped. The key state has been updated either way.
  if (!w && gWindows.size() == 1) w = gWindows.front();
  if (!w) return;

  const int code = MessageKeyCode(key);
  // A press looks at the state after it. A release looks at the state before it, or at the key
  // itself, so letting go of Alt still counts as an Alt message.
  const bool alt = down ? AltDown() : (altBefore || code == vk::kMenu);
  // Ctrl and Alt together give ordinary key messages, except for F10 and Alt itself, which are
  // system keys whatever else is held.
  const bool sys = code == vk::kF10 || code == vk::kMenu || (alt && !ControlDown());
  uint32_t message;
  if (down)
    message = sys ? msg::kSysKeyDown : msg::kKeyDown;
  else
    message = sys ? msg::kSysKeyUp : msg::kKeyUp;
  // lParam: repeat count 1, scancode in bits 16-23, Alt in bit 29, previous
  // state (auto-repeat) in bit 30, release in bit 31.
  uint32_t lParam = 1u | ((uint32_t(e.keysym.scancode) & 0xFF) << 16);
  if (alt) lParam |= 1u << 29;
  if (!down || e.repeat) lParam |= 1u << 30;
  if (!down) lParam |= 1u << 31;
  // The first press of F4 with Alt held (SDL scancode 0x3D) gives 0x203D0001 and its release
  // 0xE03D0001. The cast through int32_t makes a release negative in a 64-bit intptr_t too, so a
  // sign test works.
  PostMessage(w, message, uintptr_t(code), intptr_t(int32_t(lParam)));
}

void TranslateButtonEvent(const SDL_MouseButtonEvent& e) {
  if (e.button != SDL_BUTTON_LEFT || e.type != SDL_MOUSEBUTTONDOWN) return;
  Window* w = FindWindow(e.windowID);
  if (!w) return;
  PostMessage(w, msg::kLButtonDown, 1, PackSize(e.x, e.y));
}

// Empties SDL's queue completely, for DiscardMessages; normal reading goes through
// PumpUntilMessage to keep the key state in step.
void Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) TranslateEvent(e);
}

// Translates SDL's events one at a time until a message is queued. The key
// state then stands as it was when the message's key went down or up, as a
// procedure asking about a modifier (Shift for a capital) expects, even when
// a slow frame left a whole typed word waiting.
void PumpUntilMessage() {
  SDL_Event e;
  while (gQueue.empty() && SDL_PollEvent(&e)) TranslateEvent(e);
}

}  // namespace

bool InitVideo() {
  if (gVideoStarted) return true;
  // SDL_QUIT then comes only from signals (Ctrl+C, kill); closing the window
  // is a window event.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // On failure gVideoStarted stays false, so a later call tries again.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  gVideoStarted = true;
  return true;
}

void ShutdownVideo() {
  if (!gVideoStarted) return;
  // Messages without a window, such as kQuit, outlive the windows and would otherwise be read
  // after a later InitVideo.
  gQueue.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  gVideoStarted = false;
}

// ---- Window ----------------------------------------------------------------------

std::unique_ptr<Window> Window::Create(std::u16string_view title, uint32_t windowStyle, int x, int y,
                                       int width, int height, WindowProc proc) {
  if (!InitVideo()) return nullptr;
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL;
  // kCaption is two bits, one of them kBorder, so the whole mask is compared: a style with kBorder
  // alone stays borderless.
  if ((windowStyle & style::kCaption) != style::kCaption) flags |= SDL_WINDOW_BORDERLESS;
  if (windowStyle & style::kThickFrame) flags |= SDL_WINDOW_RESIZABLE;
  const std::string utf8 = txt::Utf16ToUtf8(title);
  SDL_Window* sdl = SDL_CreateWindow(utf8.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
  if (!sdl) return nullptr;
  KeepDriversLoaded();
  return std::unique_ptr<Window>(new Window(sdl, proc));
}

std::string Window::LastError() { return SDL_GetError(); }

Window::Window(SDL_Window* sdl, WindowProc proc) : mSdl(sdl), mProc(proc), mId(SDL_GetWindowID(sdl)) {
  gWindows.push_back(this);
}

Window::~Window() {
  gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
  // Queued messages hold a raw pointer to this window; one left behind would make DispatchMessage
  // call through a destroyed object.
  gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(), [this](const Message& m) { return m.window == this; }),
               gQueue.end());
  SDL_DestroyWindow(mSdl);
}

void Window::Show() { SDL_ShowWindow(mSdl); }

void Window::SetTitle(std::u16string_view title) {
  const std::string utf8 = txt::Utf16ToUtf8(title);
  SDL_SetWindowTitle(mSdl, utf8.c_str());
}

void Window::Move(int x, int y, int width, int height) {
  SDL_SetWindowSize(mSdl, std::max(width, 1), std::max(height, 1));
  SDL_SetWindowPosition(mSdl, x, y);
}

void Window::SetClientSize(int width, int height) { SDL_SetWindowSize(mSdl, std::max(width, 1), std::max(height, 1)); }

void Window::GetClientSize(int& width, int& height) const { SDL_GetWindowSize(mSdl, &width, &height); }

void Window::GetPosition(int& x, int& y) const { SDL_GetWindowPosition(mSdl, &x, &y); }

void Window::GetDesktopSize(int& width, int& height) const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(mSdl);
  if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
    // A size of 0 x 0 tells the caller that the display is unknown.
    width = height = 0;
    return;
  }
  width = mode.w;
  height = mode.h;
}

void Window::Close() { PostMessage(this, msg::kClose, 0, 0); }

// ---- messages --------------------------------------------------------------------

void TranslateEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      // A signal asks the program to end: every window is asked to close.
      for (Window* w : gWindows) PostMessage(w, msg::kClose, 0, 0);
      break;
    case SDL_WINDOWEVENT:
      TranslateWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      TranslateKeyEvent(e.key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      TranslateButtonEvent(e.button);
      break;
    default:
      break;
  }
}

bool PeekMessage(Message& out, bool remove) {
  // Nothing is read from SDL while a message is still queued, so peeking without removal returns
  // the same message each time.
  PumpUntilMessage();
  if (gQueue.empty()) return false;
  out = gQueue.front();
  if (remove) gQueue.pop_front();
  return true;
}

bool GetMessage(Message& out) {
  // One event may give no message or several (gaining focus gives three), so the wait repeats
  // until the queue has something.
  while (gQueue.empty()) {
    SDL_Event e;
    if (!SDL_WaitEvent(&e)) {
      // The event system failed: report it as the end of the program.
      out = Message{nullptr, msg::kQuit, 0, 0};
      return false;
    }
    TranslateEvent(e);
  }
  out = gQueue.front();
  gQueue.pop_front();
  return out.message != msg::kQuit;
}

void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gQueue.push_back(Message{window, message, wParam, lParam});
}

// kQuit takes its place at the back, so messages posted earlier are still delivered first.
void PostQuitMessage(int exitCode) { PostMessage(nullptr, msg::kQuit, uintptr_t(exitCode), 0); }

intptr_t DispatchMessage(const Message& m) {
  if (!m.window || !m.window->GetProc()) return 0;
  return m.window->GetProc()(m.window, m.message, m.wParam, m.lParam);
}

intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DispatchMessage(Message{window, message, wParam, lParam});
}

// Each step goes back through the window's own procedure: Alt+F4 sends kSysCommand, and if that
// comes here too, kClose is sent. The procedure can stop the chain at either step; kClose itself
// does nothing here.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == msg::kSysKeyDown && wParam == vk::kF4 && (lParam & (1 << 29)))
    return SendMessage(window, msg::kSysCommand, msg::kScClose, 0);
  // The low four bits of the command are ignored, so 0xF063 counts as kScClose.
  if (message == msg::kSysCommand && (wParam & 0xFFF0) == msg::kScClose) return SendMessage(window, msg::kClose, 0, 0);
  return 0;
}

void DiscardMessages() {
  // Pending events are translated rather than thrown away, so keys pressed or released meanwhile
  // still update the key state.
  Pump();
  gQueue.clear();
}

int ShowCursor(bool show) {
  // Calls must balance: after two hides the count is -2, one show leaves it at -1 and still
  // hidden, and the second brings the cursor back.
  gCursorCount += show ? 1 : -1;
  SDL_ShowCursor(gCursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return gCursorCount;
}

}  // namespace plat
