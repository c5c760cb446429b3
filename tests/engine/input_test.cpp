// Mouse and keyboard fed with SDL events through the engine's event layer.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <ostream>

#include "engine_state.h"
#include "input.h"
#include "quillonu/engine.h"

namespace {

// Feeds hand-made SDL events to the engine and checks what the mouse and keyboard report
// afterwards. Send passes an event straight to the engine's handler with a chosen timestamp, so
// tests of double-click timing need not wait. Events are buffered as they arrive, and what the
// getters return changes only when Poll takes them in, so most tests send, poll and then compare.
// The mouse takes in movement only while it is acquired, which needs the window's focus. Both
// devices are shared objects of the engine, so SetUp opens them and TearDown closes them around
// each test.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("input test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(InitInput(nullptr, &mouse, &keyboard));
    ASSERT_TRUE(mouse->CreateEx(window, true));
    // The focus has to come before Acquire, which fails without it. The window is hidden, so the
    // test reports the focus itself.
    Focus(true);
    ASSERT_TRUE(mouse->Acquire());
    // Wide enough that no movement in these tests is clipped unless a test sets its own rectangle.
    RECT wide{-100000, -100000, 100000, 100000};
    mouse->SetClipRect(&wide);
  }
  void TearDown() override {
    CloseInput();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Send(SDL_Event e, uint32_t time) {
    e.common.timestamp = time;
    quillonu::HandleInputEvent(e);
  }
  void Focus(bool gained) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(window);
    e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Send(e, 0);
  }
  void Move(int dx, int dy, uint32_t time = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = SDL_GetWindowID(window);
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    Send(e, time);
  }
  void Button(int sdlButton, bool down, uint32_t time) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window);
    e.button.button = uint8_t(sdlButton);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    Send(e, time);
  }
  void Click(uint32_t time) {
    Button(SDL_BUTTON_LEFT, true, time);
    Button(SDL_BUTTON_LEFT, false, time);
  }
  void Wheel(int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = SDL_GetWindowID(window);
    e.wheel.y = steps;
    Send(e, 0);
  }
  void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    Send(e, 0);
  }

  // The left button and the pointer as one poll leaves them.
  struct Left {
    // The defaulted comparison and the stream operator let EXPECT_EQ compare a whole poll at once
    // and print it readably when it fails.
    bool down, clicked;
    int x, y;
    bool operator==(const Left&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Left& l) {
      return out << (l.down ? "down" : "up") << (l.clicked ? " clicked" : "") << " at " << l.x << "," << l.y;
    }
  };
  // Each call is one poll, so consecutive calls show how buffered events are divided between
  // polls.
  Left PollLeft() {
    EXPECT_TRUE(mouse->Poll());
    return {mouse->IsButtonDown(0), mouse->IsButtonClicked(0), mouse->GetX(), mouse->GetY()};
  }

  SDL_Window* window = nullptr;
  iMouse* mouse = nullptr;
  iKeyboard* keyboard = nullptr;
};

TEST_F(InputTest, DoubleClickNeedsTwoReleasesFromFiveMsToTheDoubleClickTime) {
  // Both ends of the range count: 5 and 500 ms are double clicks, 4 and 501 ms are not.
  struct Case {
    unsigned apart;
    bool doubleClick;
  } cases[] = {{4, false}, {5, true}, {250, true}, {500, true}, {501, false}};
  uint32_t t = 1000;
  for (const Case& c : cases) {
    // Five seconds exceed the double-click time, so the first click of a case cannot pair with the
    // last one of the case before.
    t += 5000;
    Click(t);
    ASSERT_TRUE(mouse->Poll());
    EXPECT_TRUE(mouse->IsButtonClicked(0));
    EXPECT_FALSE(mouse->IsButtonDoubleClicked(0));
    Click(t + c.apart);
    ASSERT_TRUE(mouse->Poll());
    EXPECT_EQ(mouse->IsButtonDoubleClicked(0), c.doubleClick) << c.apart << " ms";
    // Start the next case afresh: a lone release far later.
    if (!c.doubleClick) {
      t += 5000;
      Click(t);
      mouse->Poll();
      Click(t + 100);
      mouse->Poll();
      EXPECT_TRUE(mouse->IsButtonDoubleClicked(0));
    }
  }
}

TEST_F(InputTest, ReleaseTooSoonBecomesTheNewFirstRelease) {
  Click(1000);
  Click(1004);  // 4 ms: no double click, this one counts as the first
  Click(1010);  // 6 ms after it
  // No movement lies between the clicks, so a single poll takes in all six button events.
  ASSERT_TRUE(mouse->Poll());
  EXPECT_TRUE(mouse->IsButtonDoubleClicked(0));
}

TEST_F(InputTest, PressAndReleaseInOnePoll) {
  // The engine numbers the buttons left 0, right 1, middle 2, while SDL has middle 2 and right 3.
  Button(SDL_BUTTON_RIGHT, true, 10);
  Button(SDL_BUTTON_RIGHT, false, 20);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_TRUE(mouse->IsButtonClicked(1));
  EXPECT_FALSE(mouse->IsButtonDown(1));
  // The same two events in the other order leave the button down, and then the release is not
  // reported as a click: what counts is the state at the end of the poll.
  Button(SDL_BUTTON_RIGHT, false, 30);
  Button(SDL_BUTTON_RIGHT, true, 40);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_FALSE(mouse->IsButtonClicked(1));
  EXPECT_TRUE(mouse->IsButtonDown(1));
  // The next poll without events clears the click but keeps the button down.
  Button(SDL_BUTTON_MIDDLE, true, 50);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_TRUE(mouse->IsButtonDown(2));
  EXPECT_TRUE(mouse->IsButtonDown(1));
}

// A button is reported where it went down or up: the movement buffered after
// it waits for the next poll (a release and a quick move away within one frame
// made a click where the pointer went, not where it was released).
TEST_F(InputTest, AButtonIsReadWhereItWentDownOrUp) {
  mouse->SetPosition(100, 100);
  Move(10, 5);
  Button(SDL_BUTTON_LEFT, false, 10);
  Move(176, 226);
  // The first poll applies the move before the release, 100 + 10 and 100 + 5, and stops there. The
  // second applies the move that waited: 110 + 176 = 286 and 105 + 226 = 331.
  EXPECT_EQ(PollLeft(), (Left{false, true, 110, 105}));
  EXPECT_EQ(PollLeft(), (Left{false, false, 286, 331}));
  EXPECT_EQ(mouse->GetDeltaX(), 176);

  // Pressed, dragged and released: the press where it began, the release (the
  // click) where the drag ended; wheel steps after a button are read with it.
  Button(SDL_BUTTON_LEFT, true, 5000);
  Move(-50, 0);
  Button(SDL_BUTTON_LEFT, false, 9000);
  Wheel(1);
  // One poll per stretch: the press is read at 286, then the drag to 286 - 50 = 236 together with
  // the release and the wheel step. The third poll finds nothing, so the click is gone.
  EXPECT_EQ(PollLeft(), (Left{true, false, 286, 331}));
  EXPECT_EQ(PollLeft(), (Left{false, true, 236, 331}));
  EXPECT_EQ(mouse->GetWheel(), 120);
  EXPECT_EQ(PollLeft(), (Left{false, false, 236, 331}));
}

TEST_F(InputTest, ButtonsOutsideZeroToSevenAreNeverSet) {
  // SDL counts buttons from 1, so its 1 to 8 fill the engine's 0 to 7.
  for (int b : {1, 2, 3, 4, 5, 6, 7, 8}) Button(b, true, 0);
  ASSERT_TRUE(mouse->Poll());
  for (int b = 0; b < 8; ++b) EXPECT_TRUE(mouse->IsButtonDown(b)) << b;
  // Indexes outside that range must answer false without being used to look up a button.
  for (int b : {-1, 8, 100, -100000})
    EXPECT_FALSE(mouse->IsButtonDown(b) || mouse->IsButtonClicked(b) || mouse->IsButtonDoubleClicked(b)) << b;
}

TEST_F(InputTest, PositionStaysInTheClipRectangle) {
  RECT screen{0, 0, 1023, 767};
  mouse->SetClipRect(&screen);
  mouse->SetPosition(20, 100);
  Move(-50, 0);
  ASSERT_TRUE(mouse->Poll());
  // 20 - 50 would be -30, so the position stops at 0. The delta still reports the full -50,
  // because clipping affects only the position.
  EXPECT_EQ(mouse->GetX(), 0);
  EXPECT_EQ(mouse->GetDeltaX(), -50);
  Move(5000, 5000);
  ASSERT_TRUE(mouse->Poll());
  // The right and bottom edges of the clip are themselves reachable, unlike the usual exclusive
  // edges of a RECT.
  EXPECT_EQ(mouse->GetX(), 1023);
  EXPECT_EQ(mouse->GetY(), 767);
  // The axes are judged separately: x = 2000 is refused and keeps its old value, while y = 100 is
  // accepted.
  mouse->SetPosition(2000, 100);
  EXPECT_EQ(mouse->GetX(), 1023) << "outside the clip: x unchanged";
  EXPECT_EQ(mouse->GetY(), 100);
  // A new, smaller clip takes hold only at the next movement on that axis.
  RECT small{0, 0, 99, 99};
  mouse->SetClipRect(&small);
  Move(0, 1);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetX(), 1023);
  // y moved from 100 to 101 and was pulled in to 99, whereas x had no movement and keeps its 1023.
  EXPECT_EQ(mouse->GetY(), 99);
}

TEST_F(InputTest, AxisLockDropsMovementInLockedDirections) {
  // Each bit blocks one direction: 1 left, 2 right, 4 up, 8 down. With 8 set, moving down by 10 is
  // dropped but moving up by 10 still works.
  struct Case {
    int lock, dx, dy, expectX, expectY;
  } cases[] = {{1, -10, 0, 0, 0}, {1, 10, 0, 10, 0}, {2, 10, 0, 0, 0}, {4, 0, -10, 0, 0},
               {8, 0, 10, 0, 0},   {8, 0, -10, 0, -10}, {0, -3, 4, -3, 4}};
  for (const Case& c : cases) {
    mouse->SetPosition(0, 0);
    mouse->SetAxisLock(c.lock);
    Move(c.dx, c.dy);
    ASSERT_TRUE(mouse->Poll());
    EXPECT_EQ(mouse->GetX(), c.expectX) << "lock " << c.lock;
    EXPECT_EQ(mouse->GetY(), c.expectY) << "lock " << c.lock;
    // A locked movement is missing from the delta too, unlike a clipped one, which still counts in
    // full there.
    EXPECT_EQ(mouse->GetDeltaX(), c.expectX);
  }
}

TEST_F(InputTest, WheelCountsInStepsOf120) {
  Wheel(2);
  ASSERT_TRUE(mouse->Poll());
  // Two steps of 120 each. The value belongs to one poll and does not add up: the next gives -120,
  // and a poll without wheel events gives 0.
  EXPECT_EQ(mouse->GetWheel(), 240);
  Wheel(-1);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetWheel(), -120);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetWheel(), 0);
}

TEST_F(InputTest, AtMostThirtyTwoEventsPerPoll) {
  // The first poll takes 32 of the 40 events and leaves 8 for the second. None is lost, so the
  // position ends at 40.
  for (int i = 0; i < 40; ++i) Move(1, 0);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetDeltaX(), 32);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetDeltaX(), 8);
  EXPECT_EQ(mouse->GetX(), 40);
}

TEST_F(InputTest, DoubleClickTimeIsClamped) {
  // The value returned is the one stored, held between 10 and 1000 ms.
  struct Case {
    unsigned asked, stored;
  } cases[] = {{5, 10}, {10, 10}, {300, 300}, {1000, 1000}, {5000, 1000}};
  for (const Case& c : cases) EXPECT_EQ(mouse->SetDoubleClickTime(c.asked), c.stored);
  // The clicks below are 150 ms apart, which the usual 500 ms would accept, so the shorter time
  // must be in force.
  mouse->SetDoubleClickTime(100);
  Click(1000);
  Click(1150);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_FALSE(mouse->IsButtonDoubleClicked(0));
}

TEST_F(InputTest, ClearClicksForgetsClicksOfTheLastPoll) {
  Click(100);
  Click(200);
  ASSERT_TRUE(mouse->Poll());
  ASSERT_TRUE(mouse->IsButtonClicked(0));
  mouse->ClearClicks();
  EXPECT_FALSE(mouse->IsButtonClicked(0));
  EXPECT_FALSE(mouse->IsButtonDoubleClicked(0));
}

TEST_F(InputTest, InputIsLostWithTheFocusAndTakenBackWhenItReturns) {
  Move(5, 0);
  ASSERT_TRUE(mouse->Poll());
  Focus(false);
  EXPECT_FALSE(static_cast<quillonu::cMouse*>(mouse)->IsAcquired());
  Move(7, 0);  // not seen: the device has no input
  EXPECT_FALSE(mouse->Poll()) << "cannot acquire without the focus";
  EXPECT_EQ(mouse->GetX(), 5);
  Focus(true);
  Move(3, 0);  // still not acquired when this arrives
  // This poll acquires the mouse again, but the 7 and the 3 sent before it were never buffered.
  // Only the later 2 counts: 5 + 2 = 7.
  ASSERT_TRUE(mouse->Poll());
  EXPECT_TRUE(static_cast<quillonu::cMouse*>(mouse)->IsAcquired());
  Move(2, 0);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_EQ(mouse->GetX(), 7);
}

TEST_F(InputTest, UnacquiredMouseBuffersNothing) {
  EXPECT_EQ(mouse->Unacquire(), S_OK);
  Move(10, 10);
  Click(10);
  // A mouse given up on purpose polls successfully and reports nothing, while one that lost the
  // focus fails its poll until the focus is back.
  ASSERT_TRUE(mouse->Poll());  // never lost, just not acquired: no events
  EXPECT_EQ(mouse->GetX(), 0);
  EXPECT_FALSE(mouse->IsButtonClicked(0));
  EXPECT_TRUE(mouse->Acquire());
  EXPECT_TRUE(mouse->Acquire()) << "acquiring twice is fine";
}

TEST_F(InputTest, EventsPushedIntoSdlReachTheMouseThroughTheWatch) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(window);
  e.button.button = SDL_BUTTON_LEFT;
  // Takes SDL's own route instead of Send. SDL calls event watches as an event is added, so the
  // mouse has it without any event loop running.
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  e.type = SDL_MOUSEBUTTONUP;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  ASSERT_TRUE(mouse->Poll());
  EXPECT_TRUE(mouse->IsButtonClicked(0));
  CloseInput();
  EXPECT_EQ(quillonu::InputUsers(), 0);
  e.type = SDL_MOUSEBUTTONDOWN;
  SDL_PushEvent(&e);
  // With input closed the engine no longer listens, so the event stays in SDL's queue and never
  // reaches the mouse's buffer.
  EXPECT_EQ(static_cast<quillonu::cMouse*>(mouse)->Pending(), 0u);
  // A watch only looks on and removes nothing, so the pushed events are cleared here to keep them
  // from later tests.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

TEST_F(InputTest, InitInputTakesOneUsePerDevice) {
  // Mouse and keyboard each hold one use. A second InitInput hands out the same two objects and
  // leaves the count at 2.
  EXPECT_EQ(quillonu::InputUsers(), 2);
  iMouse* m2 = nullptr;
  iKeyboard* k2 = nullptr;
  EXPECT_TRUE(InitInput(nullptr, &m2, &k2));
  EXPECT_EQ(m2, mouse);
  EXPECT_EQ(k2, keyboard);
  EXPECT_EQ(quillonu::InputUsers(), 2);
  CloseInput();
  EXPECT_EQ(quillonu::InputUsers(), 0);
  EXPECT_FALSE(mouse->IsReady());
  EXPECT_FALSE(mouse->CreateEx(window, true)) << "no use held";
  // Closing again with no use held leaves the count at 0 instead of taking it below.
  CloseInput();
  EXPECT_EQ(quillonu::InputUsers(), 0);
}

TEST_F(InputTest, KeyboardSnapshotAndPressedKeys) {
  ASSERT_TRUE(keyboard->Create(window));
  EXPECT_TRUE(keyboard->IsReady());
  // Z is sent before A, yet the pressed keys come back in order of key code, A as 30 and then Z as
  // 44. A 0 ends the list.
  Key(SDL_SCANCODE_Z, true);
  Key(SDL_SCANCODE_A, true);
  EXPECT_FALSE(keyboard->IsKeyDown(30)) << "not before the poll";
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_TRUE(keyboard->IsKeyDown(30));
  EXPECT_TRUE(keyboard->IsKeyDown(44));
  EXPECT_FALSE(keyboard->IsKeyDown(-1));
  EXPECT_FALSE(keyboard->IsKeyDown(256));
  EXPECT_EQ(keyboard->GetNextPressedKey(), 30);
  EXPECT_EQ(keyboard->GetNextPressedKey(), 44);
  EXPECT_EQ(keyboard->GetNextPressedKey(), 0);
  // A new poll starts the walk over the pressed keys from the beginning, so the keys still held
  // are listed again.
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_EQ(keyboard->GetNextPressedAscii(), 'a');
  EXPECT_EQ(keyboard->GetNextPressedAscii(), 'z');
  Key(SDL_SCANCODE_LSHIFT, true);
  Key(SDL_SCANCODE_Z, false);
  Key(SDL_SCANCODE_1, true);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_FALSE(keyboard->IsKeyDown(44));
  // The character depends on Shift in the current snapshot: key 30 gives 'A' instead of 'a', and
  // key 2 gives '!' instead of '1'.
  EXPECT_EQ(keyboard->KeyToAscii(30), 'A');
  EXPECT_EQ(keyboard->KeyToAscii(2), '!');
  EXPECT_EQ(keyboard->KeyToAscii(0x1C), '\r');
  EXPECT_EQ(keyboard->KeyToAscii(0x3B), 0) << "F1 gives no character";
  keyboard->ClearState();
  EXPECT_FALSE(keyboard->IsKeyDown(30));
  EXPECT_EQ(keyboard->GetNextPressedKey(), 0);
  // Keys held when the focus goes are released.
  Focus(false);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_FALSE(keyboard->IsKeyDown(2));
}

// A key pressed and released between two polls (a quick tap, or a slow
// frame) is down in the next snapshot and up in the one after; a key that was
// already down at the last poll and goes up is up.
TEST_F(InputTest, AKeyTappedBetweenPollsIsDownInTheNextSnapshot) {
  ASSERT_TRUE(keyboard->Create(window));
  // Takes a snapshot with nothing pressed, so that both taps below fall entirely between two
  // polls.
  ASSERT_TRUE(keyboard->Poll());
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, false);
  Key(SDL_SCANCODE_B, true);
  Key(SDL_SCANCODE_B, false);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_TRUE(keyboard->IsKeyDown(30));
  EXPECT_TRUE(keyboard->IsKeyDown(48));
  EXPECT_EQ(keyboard->GetNextPressedKey(), 30);
  EXPECT_EQ(keyboard->GetNextPressedKey(), 48);
  EXPECT_EQ(keyboard->GetNextPressedKey(), 0);
  // No event arrives in between. The taps last for exactly one snapshot and then end by
  // themselves.
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_FALSE(keyboard->IsKeyDown(30));
  EXPECT_FALSE(keyboard->IsKeyDown(48));
  // Held across a poll, then let go: up at the next poll.
  Key(SDL_SCANCODE_Z, true);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_TRUE(keyboard->IsKeyDown(44));
  Key(SDL_SCANCODE_Z, false);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_FALSE(keyboard->IsKeyDown(44));
  // A tap before the focus went is gone with it.
  Key(SDL_SCANCODE_A, true);
  Key(SDL_SCANCODE_A, false);
  // Losing the focus also drops the taps that are waiting to be shown, so the next snapshot has
  // the key up.
  Focus(false);
  ASSERT_TRUE(keyboard->Poll());
  EXPECT_FALSE(keyboard->IsKeyDown(30));
}

// InitInput is not called here, and the fixture's TearDown has closed input after any earlier
// test, so no use is held and both devices must refuse to be created or polled.
TEST(InputWithoutInit, DevicesNeedTheirUse) {
  EXPECT_FALSE(quillonu::Mouse().CreateEx(nullptr, false));
  EXPECT_FALSE(quillonu::Keyboard().Create(nullptr));
  EXPECT_FALSE(quillonu::Mouse().Poll());
  EXPECT_FALSE(quillonu::Keyboard().Poll());
}

}  // namespace
