// The main window and its message pump on SDL2.
//
// SDL events are turned into window messages with the Windows meanings the
// application shell handles (close, size, activation, keys as virtual-key
// codes, left button), queued, and handed to the window's procedure by
// DispatchMessage. Only this file's .cpp sees SDL; the engine library gets the
// SDL_Window through GetSdlWindow() to create its OpenGL context on it.
#pragma once

#include <string>
#include <cstdint>
#include <memory>
#include <string_view>

struct SDL_Window;
union SDL_Event;

namespace plat {

class Window;

// A window procedure: gets every message dispatched to its window.
using WindowProc = intptr_t (*)(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Message codes (Windows values).
namespace msg {
constexpr uint32_t kDestroy = 0x0002;
constexpr uint32_t kSize = 0x0005;        // wParam: a kSize* value; lParam: width | height << 16
constexpr uint32_t kActivate = 0x0006;    // wParam: 0 inactive, 1 active
constexpr uint32_t kPaint = 0x000F;
constexpr uint32_t kClose = 0x0010;
constexpr uint32_t kQuit = 0x0012;        // no window; wParam: exit code
constexpr uint32_t kShowWindow = 0x0018;  // wParam: 1 shown, 0 hidden
constexpr uint32_t kActivateApp = 0x001C; // wParam: 1 gained, 0 lost
constexpr uint32_t kNcActivate = 0x0086;  // wParam: 1 active, 0 inactive
constexpr uint32_t kKeyDown = 0x0100;     // wParam: virtual-key code; lParam bit 30: auto-repeat
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kSysKeyDown = 0x0104;  // a key with Alt held (no Ctrl), Alt itself, or F10
constexpr uint32_t kSysKeyUp = 0x0105;
constexpr uint32_t kSysCommand = 0x0112;  // wParam: a kSc* value
constexpr uint32_t kLButtonDown = 0x0201; // lParam: x | y << 16 (client pixels)

constexpr uintptr_t kSizeRestored = 0;
constexpr uintptr_t kSizeMinimized = 1;
constexpr uintptr_t kSizeMaximized = 2;
constexpr uintptr_t kSizeMaxHide = 4;

constexpr uintptr_t kScSize = 0xF000;
constexpr uintptr_t kScMove = 0xF010;
constexpr uintptr_t kScClose = 0xF060;
constexpr uintptr_t kScKeyMenu = 0xF100;
constexpr uintptr_t kScTaskList = 0xF130;
constexpr uintptr_t kScScreenSave = 0xF140;
constexpr uintptr_t kScMonitorPower = 0xF170;
}  // namespace msg

// Window style bits (Windows values). A style with a caption gets a decorated
// window, a thick frame a resizable one; anything else is borderless.
namespace style {
constexpr uint32_t kPopup = 0x80000000;
constexpr uint32_t kVisible = 0x10000000;
constexpr uint32_t kCaption = 0x00C00000;
constexpr uint32_t kBorder = 0x00800000;
constexpr uint32_t kSysMenu = 0x00080000;
constexpr uint32_t kThickFrame = 0x00040000;
constexpr uint32_t kOverlappedWindow = 0x00CF0000;
}  // namespace style

struct Message {
  Window* window = nullptr;
  uint32_t message = 0;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// Starts SDL's video and event subsystems; later calls only report the result.
bool InitVideo();
// Stops what InitVideo started. Windows must be gone by then.
void ShutdownVideo();

class Window {
 public:
  // A hidden window whose client area is width x height (at least 1 x 1) at
  // (x, y), set up for OpenGL. Null when SDL cannot make one.
  static std::unique_ptr<Window> Create(std::u16string_view title, uint32_t style, int x, int y, int width,
                                        int height, WindowProc proc);
  // Why the last Create failed (the video system's own words).
  static std::string LastError();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the window; a kShowWindow message follows.
  void Show();
  void SetTitle(std::u16string_view title);
  // Places the client area's top-left corner at (x, y) and gives it the size.
  void Move(int x, int y, int width, int height);
  // Resizes the client area; the top-left corner stays.
  void SetClientSize(int width, int height);
  void GetClientSize(int& width, int& height) const;
  void GetPosition(int& x, int& y) const;
  // Size of the desktop the window is on.
  void GetDesktopSize(int& width, int& height) const;
  // Asks the window to close, as the user does: queues kClose for it.
  void Close();

  WindowProc GetProc() const { return mProc; }
  SDL_Window* GetSdlWindow() const { return mSdl; }
  uint32_t GetId() const { return mId; }

 private:
  Window(SDL_Window* sdl, WindowProc proc);

  SDL_Window* mSdl;
  WindowProc mProc;
  uint32_t mId;
};

// Takes the oldest message (removing it when `remove` is set); SDL's pending
// events are read one at a time until one gives a message, so the key state
// (GetKeyState) is that of the moment the message was made. False, with `out`
// unchanged, when there is none.
bool PeekMessage(Message& out, bool remove);
// Waits for a message and removes it. False when it is kQuit.
bool GetMessage(Message& out);
void PostMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Queues kQuit (no window) with the exit code.
void PostQuitMessage(int exitCode);
// Calls the procedure of the message's window; 0 for messages without one.
intptr_t DispatchMessage(const Message& message);
// Calls the window's procedure at once.
intptr_t SendMessage(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// What happens to messages a procedure does not take: Alt+F4 becomes a close
// command and the close command becomes kClose; everything else gives 0.
intptr_t DefWindowProc(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Drops every queued message (SDL's pending events included).
void DiscardMessages();
// Turns one SDL event into queued messages (the pump does this for every
// event; tests feed events through it).
void TranslateEvent(const SDL_Event& event);

// The system cursor's display counter: each call raises (show) or lowers it by
// one and the cursor is visible while it is 0 or more. Returns the new count.
int ShowCursor(bool show);

}  // namespace plat
