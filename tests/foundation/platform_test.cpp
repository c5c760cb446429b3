// The clock, the key codes and key state, and the window with its message pump
// (SDL offscreen driver).
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/window.h"

namespace {

namespace msg = plat::msg;
namespace vk = plat::vk;

// ---- clock -----------------------------------------------------------------------------

TEST(ClockTest, SteadyClockNeverGoesBackAndSleepWaits) {
  // Only the difference of two readings is checked, so the test does not depend on where the
  // clock's zero lies. Sleep must last at least the 2 ms asked for; there is no upper limit,
  // because a busy system may wake the thread later.
  plat::cSteadyClock clock;
  const double a = clock.Milliseconds();
  clock.Sleep(2.0);
  const double b = clock.Milliseconds();
  EXPECT_GE(b - a, 2.0);
}

TEST(ClockTest, ScopedClockInstallsAndRestores) {
  // The address is kept so the last check can tell that the very same clock object is back, not
  // just another clock of the same kind.
  plat::iClock* steady = &plat::GetClock();
  // Declared outside the inner block, so it outlives the scoped clock that is given its address.
  plat::cFakeClock fake(100.0);
  {
    plat::cScopedClock use(&fake);
    EXPECT_EQ(&plat::GetClock(), &fake);
    plat::GetClock().Sleep(25.0);  // a fake clock's sleep moves its time
    EXPECT_EQ(plat::GetClock().Milliseconds(), 125.0);
    // A negative sleep must not turn time back: 100 + 25 gives 125, and it stays 125 instead of
    // becoming 120.
    plat::GetClock().Sleep(-5.0);
    EXPECT_EQ(fake.Milliseconds(), 125.0);
  }
  EXPECT_EQ(&plat::GetClock(), steady);
}

// ---- key codes ---------------------------------------------------------------------------

struct KeyCase {
  SDL_Scancode scancode;
  // The expected code, with 0 for a key that has none.
  int virtualKey;
};

class ScancodeTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ScancodeTest, MapsByUsPosition) {
  EXPECT_EQ(plat::VirtualKeyFromScancode(GetParam().scancode), GetParam().virtualKey)
      << SDL_GetScancodeName(GetParam().scancode);
}

// Letters and digits map to the ASCII codes of their capitals and figures, such as A to 65 and 9
// to 57. The two Enter keys share 13 and cannot be told apart afterwards, while the left and right
// modifiers keep codes of their own, 160 to 165. The last two entries are keys without a code.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScancodeTest,
    ::testing::Values(KeyCase{SDL_SCANCODE_A, 65}, KeyCase{SDL_SCANCODE_M, 77}, KeyCase{SDL_SCANCODE_Z, 90},
                      KeyCase{SDL_SCANCODE_0, 48}, KeyCase{SDL_SCANCODE_1, 49}, KeyCase{SDL_SCANCODE_9, 57},
                      KeyCase{SDL_SCANCODE_F1, 112}, KeyCase{SDL_SCANCODE_F6, 117}, KeyCase{SDL_SCANCODE_F12, 123},
                      KeyCase{SDL_SCANCODE_BACKSPACE, 8}, KeyCase{SDL_SCANCODE_TAB, 9},
                      KeyCase{SDL_SCANCODE_RETURN, 13}, KeyCase{SDL_SCANCODE_KP_ENTER, 13},
                      KeyCase{SDL_SCANCODE_ESCAPE, 27}, KeyCase{SDL_SCANCODE_SPACE, 32},
                      KeyCase{SDL_SCANCODE_PAGEUP, 33}, KeyCase{SDL_SCANCODE_PAGEDOWN, 34},
                      KeyCase{SDL_SCANCODE_LEFT, 37}, KeyCase{SDL_SCANCODE_UP, 38}, KeyCase{SDL_SCANCODE_RIGHT, 39},
                      KeyCase{SDL_SCANCODE_DOWN, 40}, KeyCase{SDL_SCANCODE_PRINTSCREEN, 44},
                      KeyCase{SDL_SCANCODE_DELETE, 46}, KeyCase{SDL_SCANCODE_KP_PLUS, 107},
                      KeyCase{SDL_SCANCODE_KP_MINUS, 109}, KeyCase{SDL_SCANCODE_LSHIFT, 160},
                      KeyCase{SDL_SCANCODE_RSHIFT, 161}, KeyCase{SDL_SCANCODE_LCTRL, 162},
                      KeyCase{SDL_SCANCODE_RCTRL, 163}, KeyCase{SDL_SCANCODE_LALT, 164},
                      KeyCase{SDL_SCANCODE_RALT, 165}, KeyCase{SDL_SCANCODE_SEMICOLON, 186},
                      KeyCase{SDL_SCANCODE_EQUALS, 187}, KeyCase{SDL_SCANCODE_COMMA, 188},
                      KeyCase{SDL_SCANCODE_MINUS, 189}, KeyCase{SDL_SCANCODE_PERIOD, 190},
                      KeyCase{SDL_SCANCODE_SLASH, 191}, KeyCase{SDL_SCANCODE_GRAVE, 192},
                      KeyCase{SDL_SCANCODE_LEFTBRACKET, 219}, KeyCase{SDL_SCANCODE_BACKSLASH, 220},
                      KeyCase{SDL_SCANCODE_RIGHTBRACKET, 221}, KeyCase{SDL_SCANCODE_APOSTROPHE, 222},
                      KeyCase{SDL_SCANCODE_UNKNOWN, 0}, KeyCase{SDL_SCANCODE_MUTE, 0}));

// The two values lie directly outside the valid range of 0 to SDL_NUM_SCANCODES - 1, one on each
// side. Both must give 0, the same answer as a key without a code.
TEST(KeyCodeTest, OutOfRangeScancodesHaveNoCode) {
  EXPECT_EQ(plat::VirtualKeyFromScancode(-1), 0);
  EXPECT_EQ(plat::VirtualKeyFromScancode(SDL_NUM_SCANCODES), 0);
}

TEST(KeyCodeTest, MessagesCarryTheSideLessModifierCodes) {
  // Left and right fold together in pairs, so 160 and 161 both become 16. The last two pairs show
  // that a code which is no sided modifier passes through unchanged.
  const std::vector<std::pair<int, int>> cases = {{160, 16}, {161, 16}, {162, 17}, {163, 17},
                                                  {164, 18}, {165, 18}, {65, 65},  {13, 13}};
  for (auto [key, code] : cases) EXPECT_EQ(plat::MessageKeyCode(key), code) << key;
}

TEST(KeyStateTest, HighBitWhileDownAndModifiersAnswerForEitherSide) {
  // The key state is kept by the platform layer and not by an object of this test, so keys left
  // down by an earlier test would show here without the reset.
  plat::ResetKeyState();
  EXPECT_EQ(plat::GetKeyState(vk::kShift), 0);
  // Only the right Shift goes down: the side-less code and the right one must report it, the left
  // one must not.
  plat::SetKeyDown(vk::kRShift, true);
  EXPECT_TRUE(plat::GetKeyState(vk::kShift) & 0x8000);
  EXPECT_TRUE(plat::GetKeyState(vk::kRShift) & 0x8000);
  EXPECT_FALSE(plat::GetKeyState(vk::kLShift) & 0x8000);
  EXPECT_LT(plat::GetKeyState(vk::kShift), 0);  // "negative means down" callers work too
  plat::SetKeyDown(vk::kLControl, true);
  EXPECT_TRUE(plat::GetKeyState(vk::kControl) & 0x8000);
  EXPECT_FALSE(plat::GetKeyState(vk::kMenu) & 0x8000);
  // The right Shift was the only one held, so the side-less code has to drop to exactly 0 with it.
  plat::SetKeyDown(vk::kRShift, false);
  EXPECT_EQ(plat::GetKeyState(vk::kShift), 0);
  // Codes directly outside 0 to 255 are answered as keys that are up.
  EXPECT_EQ(plat::GetKeyState(-1), 0);
  EXPECT_EQ(plat::GetKeyState(256), 0);
  // The left Control is still down from above, so the reset has something to clear.
  plat::ResetKeyState();
  EXPECT_EQ(plat::GetKeyState(vk::kLControl), 0);
}

// ---- window and messages --------------------------------------------------------------------

// Collects what the window procedure gets.
std::vector<plat::Message> gReceived;
// Records first and calls the default procedure afterwards. Messages which that procedure sends
// back to the window while it handles this one therefore land behind it in gReceived, and the
// Alt+F4 test depends on that order. The list is global because a free function has no fixture to
// write to.
intptr_t RecordingProc(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  gReceived.push_back(plat::Message{window, message, wParam, lParam});
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a new window, an empty message queue, no key held and an empty gReceived, so
// that tests can compare exact message counts.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT in SetUp keeps the test body from running, so the bodies can use mWindow
    // without checking it for null.
    ASSERT_TRUE(plat::InitVideo()) << SDL_GetError();
    mWindow = plat::Window::Create(u"Test window", plat::style::kOverlappedWindow, 10, 20, 320, 200, RecordingProc);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    // Has to come after Create, since making a window can itself cause messages. Left in the queue
    // or in gReceived, they would upset the exact counts the tests compare.
    plat::DiscardMessages();
    plat::ResetKeyState();
    gReceived.clear();
  }
  void TearDown() override {
    // The window goes first, so that whatever its destruction leaves in the queue is discarded as
    // well and does not reach the next test.
    mWindow.reset();
    plat::DiscardMessages();
    plat::ResetKeyState();
  }

  // Takes every queued message (SDL's pending events included).
  std::vector<plat::Message> Drain() {
    std::vector<plat::Message> out;
    plat::Message m;
    while (plat::PeekMessage(m, true)) out.push_back(m);
    return out;
  }

  // Hands the event straight to TranslateEvent without passing through SDL's queue; the resulting
  // messages are then picked up by Drain. The window's real id is needed, because events of
  // unknown windows are dropped.
  void PushWindowEvent(Uint8 event, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = mWindow->GetId();
    e.window.event = event;
    e.window.data1 = data1;
    e.window.data2 = data2;
    plat::TranslateEvent(e);
  }

  // Works like PushWindowEvent. The key state changes during this call and not when the message is
  // taken later, so after several calls only the state left by the last one can be read.
  void PushKey(SDL_Scancode scancode, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = mWindow->GetId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    plat::TranslateEvent(e);
  }

  // Owns the window. Messages carry only a plain pointer to it, which must not be followed once
  // this has been reset.
  std::unique_ptr<plat::Window> mWindow;
};

TEST_F(WindowTest, CreatedWithTheClientSizeAndResizedKeepingItsCorner) {
  int w = 0, h = 0;
  mWindow->GetClientSize(w, h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  // Sets the corner and the client size in one call; both are read back.
  mWindow->Move(40, 50, 640, 480);
  int x = 0, y = 0;
  mWindow->GetPosition(x, y);
  mWindow->GetClientSize(w, h);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // No position is given here, so the corner must still be at 40, 50 after the client area grows
  // from 640 x 480 to 800 x 600.
  mWindow->SetClientSize(800, 600);
  mWindow->GetClientSize(w, h);
  mWindow->GetPosition(x, y);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 50);
}

TEST_F(WindowTest, ZeroSizeBecomesOnePixel) {
  // The lower limit of one pixel holds both at creation and on a later resize, and for negative
  // sizes too: 0 x -3 becomes 1 x 1.
  auto tiny = plat::Window::Create(u"tiny", plat::style::kPopup, 0, 0, 0, 0, RecordingProc);
  ASSERT_NE(tiny, nullptr);
  int w = 0, h = 0;
  tiny->GetClientSize(w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  tiny->SetClientSize(0, -3);
  tiny->GetClientSize(w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST_F(WindowTest, TitleIsSetAsUtf8) {
  // U+00E9 is a single UTF-16 unit but two bytes in UTF-8, C3 A9, so the three letters after the
  // space become five bytes. Cutting each unit down to one byte would not pass.
  mWindow->SetTitle(u"Velmora \u00e9t\u00e9");
  EXPECT_EQ(std::string(SDL_GetWindowTitle(mWindow->GetSdlWindow())), "Velmora \xc3\xa9t\xc3\xa9");
}

TEST_F(WindowTest, DesktopSizeIsTheDisplayMode) {
  int w = 0, h = 0;
  mWindow->GetDesktopSize(w, h);
  SDL_DisplayMode mode{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0);
  EXPECT_EQ(w, mode.w);
  EXPECT_EQ(h, mode.h);
  // The comparisons above would also hold if both sides were 0, so the width is checked by itself.
  EXPECT_GT(w, 0);
}

TEST_F(WindowTest, ShowingTheWindowSendsItAMessage) {
  mWindow->Show();
  plat::Message m;
  // Looks without removing, so that Drain below still finds this message.
  ASSERT_TRUE(plat::PeekMessage(m, false));
  EXPECT_EQ(m.window, mWindow.get());
  // Showing a window may queue other messages as well, so the loop searches for the one that
  // matters instead of comparing the whole list.
  bool shown = false;
  for (const plat::Message& each : Drain())
    if (each.message == msg::kShowWindow && each.wParam == 1 && each.window == mWindow.get()) shown = true;
  EXPECT_TRUE(shown);
}

// One SDL window event and the complete list of messages it must turn into, in order. An empty
// list means that the event is swallowed. The name becomes part of the test's name, so it has to
// be unique and made of letters and digits.
struct WindowEventCase {
  const char* name;
  Uint8 event;
  std::vector<std::pair<uint32_t, uintptr_t>> messages;  // message, wParam
};

// WindowTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class WindowEventTest : public WindowTest, public ::testing::WithParamInterface<WindowEventCase> {};

TEST_P(WindowEventTest, BecomesTheShellsMessages) {
  // Each event gets the same two data values. What becomes of them in lParam is not compared here
  // but in SizeChangeCarriesTheNewSize.
  PushWindowEvent(GetParam().event, 300, 100);
  std::vector<std::pair<uint32_t, uintptr_t>> got;
  for (const plat::Message& m : Drain()) {
    EXPECT_EQ(m.window, mWindow.get());
    got.emplace_back(m.message, m.wParam);
  }
  EXPECT_EQ(got, GetParam().messages);
}

// A plain size change is reported with the same wParam as a restore. A focus change gives three
// messages in a fixed order, with wParam 1 on gaining and 0 on losing the focus. Moving the window
// gives none.
INSTANTIATE_TEST_SUITE_P(
    Events, WindowEventTest,
    ::testing::Values(
        WindowEventCase{"Close", SDL_WINDOWEVENT_CLOSE, {{msg::kClose, 0}}},
        WindowEventCase{"Minimized", SDL_WINDOWEVENT_MINIMIZED, {{msg::kSize, msg::kSizeMinimized}}},
        WindowEventCase{"Maximized", SDL_WINDOWEVENT_MAXIMIZED, {{msg::kSize, msg::kSizeMaximized}}},
        WindowEventCase{"Restored", SDL_WINDOWEVENT_RESTORED, {{msg::kSize, msg::kSizeRestored}}},
        WindowEventCase{"SizeChanged", SDL_WINDOWEVENT_SIZE_CHANGED, {{msg::kSize, msg::kSizeRestored}}},
        WindowEventCase{"FocusGained",
                        SDL_WINDOWEVENT_FOCUS_GAINED,
                        {{msg::kActivateApp, 1}, {msg::kNcActivate, 1}, {msg::kActivate, 1}}},
        WindowEventCase{"FocusLost",
                        SDL_WINDOWEVENT_FOCUS_LOST,
                        {{msg::kActivateApp, 0}, {msg::kNcActivate, 0}, {msg::kActivate, 0}}},
        WindowEventCase{"Exposed", SDL_WINDOWEVENT_EXPOSED, {{msg::kPaint, 0}}},
        WindowEventCase{"Moved", SDL_WINDOWEVENT_MOVED, {}}),
    [](const ::testing::TestParamInfo<WindowEventCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, SizeChangeCarriesTheNewSize) {
  PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768);
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  // The width sits in the low 16 bits and the height in the next 16: 1024 | (768 << 16) is
  // 50332672, which splits back into 1024 and 768.
  EXPECT_EQ(got[0].lParam & 0xFFFF, 1024);
  EXPECT_EQ((got[0].lParam >> 16) & 0xFFFF, 768);
}

TEST_F(WindowTest, EventsOfUnknownWindowsAreDropped) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  // An id that differs from the test window's. With the right id a close event gives exactly one
  // message, so an empty queue shows that the id decided and not the kind of event.
  e.window.windowID = mWindow->GetId() + 1000;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  plat::TranslateEvent(e);
  EXPECT_TRUE(Drain().empty());
}

TEST_F(WindowTest, QuitSignalAsksTheWindowToClose) {
  SDL_Event e{};
  // SDL_QUIT names no window, yet the result must be a close request addressed to this one and not
  // a kQuit message, which would end a GetMessage loop at once.
  e.type = SDL_QUIT;
  plat::TranslateEvent(e);
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, msg::kClose);
  EXPECT_EQ(got[0].window, mWindow.get());
}

TEST_F(WindowTest, KeysArriveAsVirtualKeyCodesAndKeepTheKeyState) {
  PushKey(SDL_SCANCODE_A, true);
  // The key already counts as down although its message still waits in the queue, since
  // translating the event is what sets the state.
  EXPECT_LT(plat::GetKeyState('A'), 0);
  PushKey(SDL_SCANCODE_A, true, true);  // auto-repeat
  PushKey(SDL_SCANCODE_A, false);
  EXPECT_EQ(plat::GetKeyState('A'), 0);
  PushKey(SDL_SCANCODE_MUTE, true);  // no code: nothing arrives

  auto got = Drain();
  // Four events went in and three messages come out; the mute key leaves no trace.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].message, msg::kKeyDown);
  EXPECT_EQ(got[0].wParam, 65u);
  // Bit 30 of lParam tells whether the key was down before this message: clear for the first
  // press, set for the repeat.
  EXPECT_EQ(got[0].lParam & (1 << 30), 0);
  EXPECT_EQ(got[1].message, msg::kKeyDown);
  EXPECT_NE(got[1].lParam & (1 << 30), 0);  // repeat: the key was already down
  EXPECT_EQ(got[2].message, msg::kKeyUp);
  EXPECT_EQ(got[2].wParam, 65u);
}

// A word typed while the program was busy waits in SDL's queue; taken one
// message at a time, each key message finds the key state of its own moment
// (Shift still down for the capital, up again for the next letter).
TEST_F(WindowTest, EachKeyMessageFindsTheKeyStateOfItsMoment) {
  // Puts the event into SDL's own queue. PushKey would not do here: it translates at once, so all
  // five changes would be over before the first message was read.
  auto queue = [&](SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = mWindow->GetId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  queue(SDL_SCANCODE_LSHIFT, true);
  queue(SDL_SCANCODE_F, true);
  queue(SDL_SCANCODE_F, false);
  queue(SDL_SCANCODE_LSHIFT, false);
  queue(SDL_SCANCODE_I, true);
  struct Seen {
    uint32_t message;
    uintptr_t key;
    bool shift;
  };
  std::vector<Seen> seen;
  plat::Message m;
  // The Shift state is read directly after each message is taken. If a peek translated all waiting
  // events in one go, Shift would already read as up at the first F.
  while (plat::PeekMessage(m, true)) {
    if (m.message == msg::kKeyDown || m.message == msg::kKeyUp)
      seen.push_back({m.message, m.wParam, plat::GetKeyState(vk::kShift) < 0});
  }
  ASSERT_EQ(seen.size(), 5u);
  // A modifier's own message finds its new state: Shift is down at its key-down and already up at
  // its key-up. The codes are the side-less ones although the left Shift was pressed.
  const Seen want[] = {{msg::kKeyDown, vk::kShift, true}, {msg::kKeyDown, 'F', true}, {msg::kKeyUp, 'F', true},
                       {msg::kKeyUp, vk::kShift, false}, {msg::kKeyDown, 'I', false}};
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].message, want[i].message);
    EXPECT_EQ(seen[i].key, want[i].key);
    EXPECT_EQ(seen[i].shift, want[i].shift);
  }
}

TEST_F(WindowTest, ModifierMessagesCarrySideLessCodesWhileStateKnowsTheSide) {
  // One key from each side, so that neither side can be taken for the default.
  PushKey(SDL_SCANCODE_RSHIFT, true);
  PushKey(SDL_SCANCODE_LCTRL, true);
  EXPECT_LT(plat::GetKeyState(vk::kRShift), 0);
  EXPECT_EQ(plat::GetKeyState(vk::kLShift), 0);
  EXPECT_LT(plat::GetKeyState(vk::kShift), 0);
  EXPECT_LT(plat::GetKeyState(vk::kLControl), 0);
  auto got = Drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, msg::kKeyDown);
  EXPECT_EQ(got[0].wParam, uintptr_t(vk::kShift));
  EXPECT_EQ(got[1].wParam, uintptr_t(vk::kControl));
}

TEST_F(WindowTest, AltKeysAreSystemKeysAndAltF4ClosesTheWindow) {
  // While Alt is held, its own messages and those of F4 are system keys, including the release of
  // Alt. F10 is a system key even by itself, which the last press shows.
  PushKey(SDL_SCANCODE_LALT, true);
  PushKey(SDL_SCANCODE_F4, true);
  PushKey(SDL_SCANCODE_F4, false);
  PushKey(SDL_SCANCODE_LALT, false);
  PushKey(SDL_SCANCODE_F10, true);
  auto got = Drain();
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].message, msg::kSysKeyDown);
  EXPECT_EQ(got[0].wParam, uintptr_t(vk::kMenu));
  EXPECT_EQ(got[1].message, msg::kSysKeyDown);
  EXPECT_EQ(got[1].wParam, uintptr_t(vk::kF4));
  EXPECT_EQ(got[2].message, msg::kSysKeyUp);
  EXPECT_EQ(got[3].message, msg::kSysKeyUp);
  EXPECT_EQ(got[4].message, msg::kSysKeyDown);

  // The default procedure turns Alt+F4 into a close command, then a close.
  gReceived.clear();
  // Alt was released before this call, and the key state says so. The default procedure must
  // therefore recognise Alt+F4 from the message itself, not from the keys held now.
  plat::DispatchMessage(got[1]);
  // The three are the F4 message, the system command and the close, each recorded as it passes
  // through RecordingProc.
  ASSERT_EQ(gReceived.size(), 3u);
  EXPECT_EQ(gReceived[1].message, msg::kSysCommand);
  EXPECT_EQ(gReceived[1].wParam, msg::kScClose);
  EXPECT_EQ(gReceived[2].message, msg::kClose);

  // F4 without Alt is a plain key and closes nothing.
  gReceived.clear();
  // F10 is still held from above. Its release is the first of the two messages, so F4 is at index
  // 1.
  PushKey(SDL_SCANCODE_F10, false);
  PushKey(SDL_SCANCODE_F4, true);
  auto plain = Drain();
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[1].message, msg::kKeyDown);
  plat::DispatchMessage(plain[1]);
  // Only the key message itself was recorded, so no system command or close followed it.
  EXPECT_EQ(gReceived.size(), 1u);
}

TEST_F(WindowTest, AltWithCtrlHeldGivesPlainKeys) {
  // Alt together with Ctrl does not make system keys. Windows reports AltGr as that pair, and
  // characters typed with it have to arrive as ordinary keys.
  PushKey(SDL_SCANCODE_RCTRL, true);
  PushKey(SDL_SCANCODE_RALT, true);
  PushKey(SDL_SCANCODE_Q, true);
  auto got = Drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].message, msg::kKeyDown);
  EXPECT_EQ(got[2].wParam, uintptr_t('Q'));
}

TEST_F(WindowTest, OnlyTheLeftButtonDownArrivesWithItsPosition) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = mWindow->GetId();
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 5;
  e.button.y = 6;
  plat::TranslateEvent(e);
  // The same event is changed and sent again. The right press before it and the left release after
  // it must both be dropped, which leaves one message out of three events.
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 123;
  e.button.y = 45;
  plat::TranslateEvent(e);
  e.type = SDL_MOUSEBUTTONUP;
  plat::TranslateEvent(e);
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, msg::kLButtonDown);
  // Packed like a size, x low and y high: 123 + 45 * 65536 = 2949243.
  EXPECT_EQ(got[0].lParam, 123 | (45 << 16));
}

TEST_F(WindowTest, PeekLeavesTheMessageUnlessRemovingAndLeavesOutputAloneWhenEmpty) {
  plat::PostMessage(mWindow.get(), msg::kPaint, 7, 8);
  plat::Message m;
  ASSERT_TRUE(plat::PeekMessage(m, false));
  EXPECT_EQ(m.message, msg::kPaint);
  ASSERT_TRUE(plat::PeekMessage(m, true));
  EXPECT_EQ(m.wParam, 7u);
  // Filled with recognisable values, so a failed peek that wrote to its output would be noticed.
  plat::Message untouched{mWindow.get(), 0x1234, 1, 2};
  EXPECT_FALSE(plat::PeekMessage(untouched, true));
  EXPECT_EQ(untouched.message, 0x1234u);
}

TEST_F(WindowTest, GetMessageReturnsFalseForQuitAndDispatchReachesTheProcedure) {
  // Order counts: the paint message was posted first and must be delivered before the quit ends
  // the loop.
  plat::PostMessage(mWindow.get(), msg::kPaint, 0, 0);
  plat::PostQuitMessage(3);
  plat::Message m;
  ASSERT_TRUE(plat::GetMessage(m));
  plat::DispatchMessage(m);
  ASSERT_EQ(gReceived.size(), 1u);
  EXPECT_EQ(gReceived[0].message, msg::kPaint);
  // False is the signal to leave the loop, but the message is filled in all the same: its wParam
  // holds the exit code 3 given to PostQuitMessage.
  EXPECT_FALSE(plat::GetMessage(m));
  EXPECT_EQ(m.message, msg::kQuit);
  EXPECT_EQ(m.window, nullptr);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(plat::DispatchMessage(m), 0);  // no window: nobody to call
  EXPECT_EQ(gReceived.size(), 1u);
}

TEST_F(WindowTest, GetMessageWaitsForAnEvent) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = mWindow->GetId();
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  // Nothing is posted to the message queue itself. GetMessage has to fetch this event from SDL and
  // translate it before it can return.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  plat::Message m;
  ASSERT_TRUE(plat::GetMessage(m));
  EXPECT_EQ(m.message, msg::kClose);
}

TEST_F(WindowTest, CloseQueuesACloseRequest) {
  // Close only asks: the window still exists afterwards, and what happens next is up to whoever
  // handles the message.
  mWindow->Close();
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, msg::kClose);
  EXPECT_EQ(got[0].window, mWindow.get());
}

TEST_F(WindowTest, DestroyingAWindowDropsItsQueuedMessages) {
  auto other = plat::Window::Create(u"other", plat::style::kPopup, 0, 0, 10, 10, RecordingProc);
  ASSERT_NE(other, nullptr);
  // One message for each window; the one for mWindow must survive. A message left behind for the
  // destroyed window would hold a dangling pointer.
  plat::PostMessage(other.get(), msg::kPaint, 0, 0);
  plat::PostMessage(mWindow.get(), msg::kPaint, 1, 0);
  other.reset();
  auto got = Drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].window, mWindow.get());
}

TEST(CursorTest, DisplayCounterHidesBelowZero) {
  ASSERT_TRUE(plat::InitVideo());
  // ShowCursor returns the counter after the change, so showing once and subtracting 1 gives the
  // value before the test. The first hide below brings the counter back to it.
  const int start = plat::ShowCursor(true) - 1;
  EXPECT_EQ(plat::ShowCursor(false), start);
  EXPECT_EQ(plat::ShowCursor(false), start - 1);
  EXPECT_EQ(plat::ShowCursor(false), start - 2);
  // With a start of 0 the counter is now -2 and the cursor hidden; two more shows bring it back to
  // 0 and the cursor returns. The three shows and three hides balance, so later tests find the
  // counter unchanged.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), start - 2 >= 0 ? SDL_ENABLE : SDL_DISABLE);
  EXPECT_EQ(plat::ShowCursor(true), start - 1);
  EXPECT_EQ(plat::ShowCursor(true), start);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), start >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace
