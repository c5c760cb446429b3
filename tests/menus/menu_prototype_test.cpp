// The menu base: fading, opening and closing, the mouse-over test, the
// delayed tooltip and the button functions.
#include "gui/menu_prototype.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/shell/config.h"
#include "menu_fixture.h"

namespace {

// Has no std::exception base, so a handler for that type cannot match it; Show must also hold back
// a thrown object that carries no message.
struct NotAStdException {};

// Counts Init and Release and can throw from either.
class ProbeMenu : public Scene::MenuPrototype {
 public:
  // The rectangle runs from (100, 50) to (300, 150); the hit tests below take their edge points
  // from these numbers.
  ProbeMenu() : MenuPrototype(100, 50, 200, 100) {}
  void Init() override {
    // Counted before the throw, so a call that fails still counts.
    ++mInits;
    Throw(mInitThrows);
  }
  void Release() override {
    ++mReleases;
    Throw(mReleaseThrows);
  }
  // Kind 0 matches neither line and returns, which is the default for both throw fields.
  static void Throw(int kind) {
    if (kind == 1) throw std::runtime_error("sheet broken");
    if (kind == 2) throw NotAStdException{};
  }
  int mInits = 0, mReleases = 0;
  int mInitThrows = 0, mReleaseThrows = 0;
};

// gtest builds a new fixture for each test, so mMenu starts closed with its counters at zero.
class MenuBaseTest : public menu_test::MenuTest {
 protected:
  // One menu frame: the clock moves on and the menu fades once.
  int Step(double seconds = 0.016) {
    // The clock has to move before the fade, which steps only when 0.015 s have passed. The
    // default 0.016 s is just enough for one step per call.
    mTime.Advance(seconds);
    mMenu.UpdateFade();
    return mMenu.GetAlpha();
  }
  ProbeMenu mMenu;
};

// A step is 32 and the ends are clamped: 225 + 32 = 257 becomes 255, and 31 - 32 becomes 0. The
// repeated last value in each list checks that the fade then rests there.
TEST_F(MenuBaseTest, FadesInAndOutInEightStepsOfAtMostOnePerFrame) {
  EXPECT_FALSE(mMenu.IsVisible());
  mMenu.Show(true);
  EXPECT_EQ(mMenu.GetAlpha(), 1);  // visible in the frame it opens
  EXPECT_TRUE(mMenu.IsVisible());
  EXPECT_EQ(Step(0.010), 1) << "less than 0.015 s since the last step";
  const int up[] = {33, 65, 97, 129, 161, 193, 225, 255, 255};
  for (int expected : up) EXPECT_EQ(Step(), expected);
  mMenu.Show(false);
  const int down[] = {223, 191, 159, 127, 95, 63, 31, 0, 0};
  for (int expected : down) EXPECT_EQ(Step(), expected);
  EXPECT_FALSE(mMenu.IsVisible());
  // A long pause between frames still gives one step.
  mMenu.Show(true);
  // The fade-out ended at 0, so Show starts again at 1 and the single step gives 33, though 5 s
  // would have room for hundreds of steps.
  EXPECT_EQ(Step(5.0), 33);
}

TEST_F(MenuBaseTest, ShowRunsInitAndReleaseOnlyOnChanges) {
  mMenu.Show(true);
  mMenu.Show(true);
  EXPECT_EQ(mMenu.mInits, 1);
  EXPECT_EQ(mMenu.mReleases, 0);
  mMenu.Show(false);
  mMenu.Show(false);
  EXPECT_EQ(mMenu.mReleases, 1);
  // Opening again during the fade-out runs Init again and fades up from there.
  mMenu.Show(true);
  // One step up and one down (1 + 32 = 33, 33 - 32 = 1) leave the menu closed but still visible
  // when it is opened for the third time.
  Step();
  mMenu.Show(false);
  EXPECT_EQ(Step(), 1);
  mMenu.Show(true);
  EXPECT_EQ(mMenu.mInits, 3);
  EXPECT_EQ(mMenu.GetAlpha(), 1);
  EXPECT_EQ(Step(), 33);
}

TEST_F(MenuBaseTest, DayNightChangeFadesAnOpenMenuOutAndBackIn) {
  mMenu.Show(true);
  // Seven steps reach 225 and the eighth is capped at 255, so the fade-in is complete before the
  // night flag is set.
  for (int i = 0; i < 8; ++i) Step();
  ASSERT_EQ(mMenu.GetAlpha(), 255);
  GetGameData().mNightFlag = 1;  // a day/night change runs
  GetGameData().mAmbientFading = 1;  // (an outdoor scene's light fades all day: no effect)
  for (int i = 0; i < 8; ++i) Step();
  EXPECT_EQ(mMenu.GetAlpha(), 0);
  EXPECT_EQ(mMenu.mOpen, 1);
  GetGameData().mNightFlag = 0;
  // 32 and not 33: the menu stayed open, so no Show lifted the alpha to 1 first. mAmbientFading is
  // still 1 here and does not hold the menu back.
  EXPECT_EQ(Step(), 32);
}

TEST_F(MenuBaseTest, ExceptionsOfInitAndReleaseAreLoggedAndKeptInShow) {
  struct Case {
    int initThrows, releaseThrows;
    const char* logLine;
  } cases[] = {
      {1, 0, "Exception[load textures]:sheet broken"},
      {2, 0, "Exception in modul load textures"},
      {0, 1, "Exception[free textures]:sheet broken"},
      {0, 2, "Exception in modul free textures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logLine);
    // A new menu for each case, so neither the open state nor the alpha of the last case carries
    // over.
    ProbeMenu menu;
    menu.mInitThrows = c.initThrows;
    menu.mReleaseThrows = c.releaseThrows;
    // Compared as a difference, so lines already in the log do not matter and the throwing call
    // must add exactly one.
    const int before = mLog.Count(c.logLine);
    EXPECT_NO_THROW(menu.Show(true));
    // The open flag follows the request even when Init has thrown; otherwise Show(false) would see
    // no change and never reach Release.
    EXPECT_EQ(menu.mOpen, 1);
    EXPECT_NO_THROW(menu.Show(false));
    EXPECT_EQ(menu.mOpen, 0);
    EXPECT_EQ(mLog.Count(c.logLine), before + 1);
  }
}

TEST_F(MenuBaseTest, HitTestCoversTheRectangleWithItsEdges) {
  mMenu.Show(true);
  struct Case {
    int x, y;
    bool hit;
  } cases[] = {{100, 50, true},  {300, 150, true}, {301, 150, false}, {300, 151, false},
               {99, 100, false}, {200, 49, false}, {200, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    GetGameData().mMouseOverMenu = 0;
    // Set before each test because a hit clears the scene's hover text, while a miss must leave it
    // alone.
    GetGameData().mHoverText = u"door";
    mEngine.mMouse.SetPosition(c.x, c.y);
    EXPECT_EQ(mMenu.HitTest(), c.hit);
    EXPECT_EQ(GetGameData().mMouseOverMenu, c.hit ? 1 : 0);
    EXPECT_EQ(GetGameData().mHoverText.empty(), c.hit);
  }
}

TEST_F(MenuBaseTest, UpdateCentredPlacesTheMenuOnTheScreenFadesAndTestsTheMouse) {
  const int w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
  ASSERT_GT(w, 200);
  ASSERT_GT(h, 100);
  struct Case {
    int dy;
    int mouseX, mouseY;
    bool over;
  } cases[] = {{0, w / 2, h / 2, true},
               {-10, w / 2, (h - 100) / 2 - 10, true},  // the top edge, moved up
               {-10, w / 2, (h + 100) / 2 - 9, false},  // just below the moved bottom edge
               {20, (w - 200) / 2 - 1, h / 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dy);
    // Closing and zeroing the alpha makes each case a fresh opening. Without it the alpha would go
    // on from 33 to 65 and the one-step check would fail.
    mMenu.Show(false);
    mMenu.SetAlpha(0);
    mMenu.Show(true);
    GetGameData().mMouseOverMenu = 0;
    mEngine.mMouse.SetPosition(c.mouseX, c.mouseY);
    mTime.Advance(0.016);
    // The menu must be moved before the mouse is tested. With a screen height of 768 and dy -10 it
    // spans y 324 to 424, so the mouse at 324 hits and at 425 misses.
    mMenu.UpdateCentred(c.dy);
    EXPECT_EQ(mMenu.mX, (w - 200) / 2);
    EXPECT_EQ(mMenu.mY, (h - 100) / 2 + c.dy);
    EXPECT_EQ(mMenu.GetAlpha(), 33) << "one fade step";
    EXPECT_EQ(GetGameData().mMouseOverMenu, c.over ? 1 : 0);
  }
}

TEST_F(MenuBaseTest, HitTestRefusesWhileInvisibleInConversationOrHelpMode) {
  // This point is well inside the rectangle, so each refusal below comes from the state alone;
  // each state is cleared before the next is set.
  mEngine.mMouse.SetPosition(150, 80);
  EXPECT_FALSE(mMenu.HitTest()) << "invisible";
  mMenu.Show(true);
  GetGameData().mDialogOpen = 1;
  EXPECT_FALSE(mMenu.HitTest()) << "conversation box open";
  GetGameData().mDialogOpen = 0;
  GetStory().SetFlagWithoutEvent("monch");
  EXPECT_FALSE(mMenu.HitTest()) << "help mini-dialog";
  GetStory().ClearFlags();
  EXPECT_TRUE(mMenu.HitTest());
  EXPECT_EQ(GetGameData().mMouseOverMenu, 1);
}

// One frame of a menu that asks for a tooltip when `pointing`.
void TooltipFrame(Scene::MenuPrototype& menu, bool pointing, const std::u16string& text = u"spot") {
  // SetTooltip has to come before the timer, which takes a frame without a request as a break and
  // starts the wait again.
  menu.UpdateFade();
  if (pointing) menu.SetTooltip(text, 0);
  menu.UpdateTooltipTimer();
}

TEST_F(MenuBaseTest, TooltipNeedsOnePointTwoSecondsOfUnbrokenPointing) {
  TooltipFrame(mMenu, false);  // the wait starts here
  mTime.Advance(0.6);
  TooltipFrame(mMenu, true, u"first");
  mTime.Advance(0.59);
  TooltipFrame(mMenu, true, u"second");  // 1.19 s: not yet
  // 0.6 + 0.59 = 1.19 s is short of 1.2 s; the next 0.02 s make 1.21 s. The change of text in
  // between does not restart the count.
  EXPECT_EQ(mMenu.mTooltipPending, 0);
  mTime.Advance(0.02);
  TooltipFrame(mMenu, true, u"second");  // another spot, no break: shows
  EXPECT_EQ(mMenu.mTooltipPending, 1);
  EXPECT_EQ(mMenu.mTooltipText, u"second");
  // A frame without a tooltip hides it and restarts the wait.
  mTime.Advance(0.016);
  TooltipFrame(mMenu, false);
  EXPECT_EQ(mMenu.mTooltipPending, 0);
  mTime.Advance(1.0);
  TooltipFrame(mMenu, true);
  // Counted from the break, 1.0 s is too short; 0.3 s more pass the limit.
  EXPECT_EQ(mMenu.mTooltipPending, 0);
  mTime.Advance(0.3);
  TooltipFrame(mMenu, true);
  EXPECT_EQ(mMenu.mTooltipPending, 1);
}

TEST_F(MenuBaseTest, TooltipBoxWidthAndPlacement) {
  // The box is the first filled shape DrawTooltip draws: its left edge and width.
  struct Case {
    // Character width times count is the measured text width. The box adds 10 to it, but the 260
    // px text gets a fixed bw of 250.
    int charWidth, chars;
    bool alignRight;
    int mouseX;
    // Normally the box ends left of the mouse: 500 - 257 = 243. At 200 that would be -57, so it
    // starts at the mouse instead. Right-aligned it starts 25 px after the mouse, unless it would
    // pass the 1024 px screen edge; then it goes left, to 503.
    int left, boxWidth;  // box width = bw + 5 + 13
  } cases[] = {
      {10, 24, false, 500, 500 - 255 - 2, 268},  // 240 px -> bw 250
      {5, 49, false, 500, 500 - 260 - 2, 273},   // 245 px -> bw 255
      {10, 26, false, 500, 500 - 255 - 2, 268},  // 260 px -> bw 250
      {10, 24, false, 200, 200, 268},            // no room on the left
      {10, 24, true, 500, 525, 268},             // room on the right
      {10, 24, true, 800, 800 - 255 - 42, 268},  // 800 + 255 + 27 >= 1024
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.charWidth * c.chars << " px at " << c.mouseX);
    mFont10Bold.mCharWidth = c.charWidth;
    mEngine.mMouse.SetPosition(c.mouseX, 400);
    mMenu.mTooltipText = std::u16string(size_t(c.chars), u'x');
    mMenu.mTooltipAlignRight = c.alignRight;
    mMenu.mTooltipPending = 1;
    // The recorder keeps earlier draws, so without this shapes[0] would still be the first case's
    // box.
    mEngine.mRenderer.mDraws.clear();
    mMenu.DrawTooltip();
    auto shapes = mEngine.mRenderer.Of(fake::Draw::kColorTriangles);
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(int(shapes[0].points[0].x), c.left);
    EXPECT_EQ(int(shapes[0].points[1].x - shapes[0].points[0].x), c.boxWidth);
    auto texts = mEngine.mRenderer.TextDraws();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].x, c.left + 10);
    EXPECT_EQ(texts[0].color, 0xFF37370Fu);  // opaque (55, 55, 15) whatever the fade
  }
}

TEST_F(MenuBaseTest, TooltipIsDroppedWhilePaused) {
  mMenu.mTooltipText = u"hint";
  mMenu.mTooltipPending = 1;
  GetGameData().mPaused = 1;
  mMenu.DrawTooltip();
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
  // Both the flag and the text are dropped, not merely left undrawn, so the old hint does not wait
  // for the end of the pause.
  EXPECT_EQ(mMenu.mTooltipPending, 0);
  EXPECT_TRUE(mMenu.mTooltipText.empty());
}

TEST_F(MenuBaseTest, OfTwoButtonsUnderOneClickTheFirstDrawnTakesIt) {
  mMenu.Show(true);
  // The point is in both buttons, 100..140 by 60..80 and 110..150 by 65..85. The first one clears
  // the click flags, so the second finds no click.
  Click(120, 70);
  EXPECT_TRUE(mMenu.PictureButton(u"a.png", u"a_over.png", 100, 60, 40, 20));
  EXPECT_FALSE(mMenu.PictureButton(u"b.png", u"b_over.png", 110, 65, 40, 20));
  EXPECT_EQ(GetGameData().mLeftClick, 0);
  EXPECT_EQ(GetGameData().mLeftDown, 0);
  // Every kind of button: hovered without a click is not clicked; clicked is.
  using Button = std::function<bool()>;
  iFont* font = &mFont13;
  const Button buttons[] = {
      [&] { return mMenu.PictureTextButton(font, u"p", u"h", u"Go", 100, 60, 40, 20); },
      [&] { return mMenu.PictureTextButtonColored(font, u"p", u"h", u"Go", 100, 60, 40, 20, 1, 2, 3, 4, 5, 6); },
      [&] { return mMenu.TextButton(font, u"Go", 100, 60, 40, 20, 1, 2, 3, 4, 5, 6); },
      [&] { return mMenu.FramedTextButton(true, font, u"Go", 100, 60, 40, 20, 1, 2, 3, 4, 5, 6); },
      [&] { return mMenu.PictureButton(u"p", u"h", 100, 60, 40, 20); },
  };
  for (size_t i = 0; i < std::size(buttons); ++i) {
    SCOPED_TRACE(i);
    mEngine.mMouse.SetPosition(140, 80);  // the bottom-right corner counts
    // The previous round ends with an unused click at (141, 80); left set, it would make the hover
    // check below count as a click.
    GetGameData().mLeftClick = 0;
    EXPECT_FALSE(buttons[i]());
    Click(140, 80);
    EXPECT_TRUE(buttons[i]());
    Click(141, 80);
    EXPECT_FALSE(buttons[i]());
    // One pixel past the right edge (100 + 40) the button leaves the click for whatever is drawn
    // after it.
    EXPECT_EQ(GetGameData().mLeftClick, 1);
  }
}

TEST_F(MenuBaseTest, CaptionOffsetsAndColoursFollowTheFontAndHover) {
  mMenu.Show(true);
  struct Case {
    iFont* font;
    int offset;
  } cases[] = {{&mFont16Bold, 2}, {&mFont16, 4}, {&mFont15Bold, 6}, {&mFont13, 3}};
  for (const Case& c : cases) {
    mEngine.mRenderer.mDraws.clear();
    // Away from the button, so the captions get their unhovered colour.
    mEngine.mMouse.SetPosition(0, 0);
    mMenu.PictureTextButton(c.font, u"p", u"h", u"Go", 100, 60, 40, 20);
    auto texts = mEngine.mRenderer.TextDraws();
    ASSERT_EQ(texts.size(), 2u);
    // The shadow lies one pixel right of and below the caption: for mFont16Bold the caption is at
    // y 62 and the shadow at 63.
    EXPECT_EQ(texts[0].y, 60 + c.offset + 1);  // shadow first
    EXPECT_EQ(texts[1].y, 60 + c.offset);
    EXPECT_EQ(texts[1].x + 1, texts[0].x);
    EXPECT_EQ(texts[1].color & 0xFFFFFFu, 0xFFFFD2u);  // not hovered
    EXPECT_EQ(texts[1].color >> 24, 1u);               // the menu's alpha
  }
  mEngine.mRenderer.mDraws.clear();
  mEngine.mMouse.SetPosition(110, 70);
  // The mouse is now over the button, so the second colour triple applies: 40, 50, 60 is 0x28323C.
  // TextButton places this font 4 px above its y, where the picture button puts it 2 px below.
  mMenu.TextButton(&mFont16Bold, u"Go", 100, 60, 40, 20, 1, 2, 3, 40, 50, 60);
  auto texts = mEngine.mRenderer.TextDraws();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].y, 56);
  EXPECT_EQ(texts[1].color & 0xFFFFFFu, 0x28323Cu);
  EXPECT_EQ(texts[0].color & 0xFFFFFFu, 0x00001Eu);
}

TEST_F(MenuBaseTest, FramedTextButtonWithoutSizeUsesTheMeasuredText) {
  mMenu.Show(true);
  // "Continue" in the 7-pixel font: 56 x 15.
  Click(100 + 56, 60 + 15);
  // Width and height 0 make the text size the click area, edges included: x 156 still hits and 157
  // does not. This holds without the frame as well.
  EXPECT_TRUE(mMenu.FramedTextButton(false, &mFont13, u"Continue", 100, 60, 0, 0, 1, 1, 1, 2, 2, 2));
  Click(100 + 57, 60 + 15);
  EXPECT_FALSE(mMenu.FramedTextButton(false, &mFont13, u"Continue", 100, 60, 0, 0, 1, 1, 1, 2, 2, 2));
  mEngine.mRenderer.mDraws.clear();
  mMenu.FramedTextButton(true, &mFont13, u"Continue", 100, 60, 0, 0, 1, 1, 1, 2, 2, 2);
  // Two outlines of four lines each; the outer one spans x - 8 .. x + w + 12.
  auto lines = mEngine.mRenderer.Of(fake::Draw::kLines);
  ASSERT_EQ(lines.size(), 8u);
  // Start values beyond any drawn coordinate, so the first point replaces both.
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& l : lines)
    for (const auto& p : l.points) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  // 100 - 8 = 92 on the left and 100 + 56 + 12 = 168 on the right, so the frame is wider than the
  // area that takes clicks.
  EXPECT_EQ(int(minX), 92);
  EXPECT_EQ(int(maxX), 168);
}

}  // namespace
