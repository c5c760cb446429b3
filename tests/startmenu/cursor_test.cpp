// The game's cursor: frame cycling of a kind on the fake clock, the fallback
// picture, hot spots, the wait animation, exit arrows and the hint box.
#include "app/shell/cursor.h"

#include <gtest/gtest.h>

#include "app/shell/game_app.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// Every picture of the test sheet is one 8x8 part on page 0; its x on the
// page tells which picture was drawn.
const char* const kPictures[] = {"arrow0000.png", "arrow0001.png", "arrow0002.png", "standard0000.png",
                                 "ga0000.png",    "ga0001.png",    "ga0002.png",    "ga0003.png",
                                 "ga0004.png",    "ga0005.png",    "raum_51.png",   "raum_53.png",
                                 "raum_57.png",   "raum_59.png"};

// Gives each test its own sheet, hot spot table and hint font on top of the fake engine. The tests
// then move the mouse or the clock, call the cursor and judge it by the draws the fake renderer
// recorded.
class CursorTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    std::vector<SheetImage> images;
    int x = 0;
    // The pictures lie side by side in the order of kPictures, 8 pixels apart, so source.left / 8
    // gives the index back: a draw from x 16 is number 2, "arrow0002.png". A new picture only has
    // to be added to that array.
    for (const char* name : kPictures) {
      images.push_back({name, "", 8, 8, {{0, x, 0, 8, 8, 0, 0}}});
      x += 8;
    }
    WriteSheet(mDir.Path() / "data/gui/cursor", 1, images);
    // Hot spots: row i (counted without header and comments) is (i, 2 * i).
    std::string csv = "index;x;y\n";
    // The comment line after row 3 must not take a number, so row 5 is still (5, 10). The table
    // has rows 0 to 29.
    for (int i = 0; i < 30; ++i) {
      csv += std::to_string(i) + ";" + std::to_string(i) + ";" + std::to_string(2 * i) + "\n";
      if (i == 3) csv += ";comment;99;99\n";
    }
    // The "*" line ends the table, so the 99 row behind it would show up as a wrong count if it
    // were read.
    csv += "*;end\n99;99;99\n";
    WriteBytes(mDir.Path() / "data/gui/cursor/cursor.csv", csv);
    mFont.mCharWidth = 7;
    mFont.mHeight = 15;
    // The global points at a member of this fixture, so TearDown has to clear it before the
    // fixture is destroyed.
    gFont10Bold = &mFont;
    // The game data is global and outlives a test, so both flags that suppress the cursor are
    // cleared here.
    GetGameData().mTransitRunning = 0;
    GetGameData().mCursorBusy = 0;
  }
  void TearDown() override { gFont10Bold = nullptr; }

  // Name of the picture a texture draw showed, by its x on the page.
  std::string Shown(const fake::Draw& d) const { return kPictures[d.source.left / 8]; }
  std::vector<fake::Draw> Draws() const { return mEngine.mRenderer.Of(fake::Draw::kTexture); }
  // Old draws are dropped first, so the result describes this one call. Anything but a single
  // texture draw comes back as a count such as "(0 draws)", which tests can compare like a picture
  // name.
  std::string DrawOnce(CCursor& cursor) {
    mEngine.mRenderer.mDraws.clear();
    cursor.Draw(16);
    auto draws = Draws();
    return draws.size() == 1 ? Shown(draws[0]) : "(" + std::to_string(draws.size()) + " draws)";
  }

  fake::Font mFont{10, 1};
};

TEST_F(CursorTest, LoadReadsTheSheetAndTheHotSpots) {
  CCursor cursor;
  // An unusual colour is set beforehand so that the next check proves Load leaves the renderer at
  // opaque white.
  mEngine.mRenderer.mColor = 0x11223344u;
  ASSERT_TRUE(cursor.Load());
  EXPECT_EQ(mEngine.mRenderer.mColor, 0xFFFFFFFFu);
  EXPECT_EQ(cursor.GetHotSpotCount(), 30u);  // the comment and the rows after '*' are not read
  EXPECT_EQ(cursor.GetActionCode(), 115);
  for (fake::Texture* t : mEngine.mRenderer.mLoaded) EXPECT_EQ(t->mColorKey, 0u);
}

TEST_F(CursorTest, MissingTableIsLoggedAndMissingSheetFailsTheLoad) {
  // Only the table is removed here while the sheet stays, so Load still succeeds with no hot
  // spots. Removing the whole folder further down takes the sheet away too, and that makes Load
  // fail.
  std::filesystem::remove(mDir.Path() / "data/gui/cursor/cursor.csv");
  CCursor cursor;
  EXPECT_TRUE(cursor.Load());
  EXPECT_EQ(mLog.Count("CCursor::Load - file not find: "), 1);
  EXPECT_EQ(cursor.GetHotSpotCount(), 0u);
  std::filesystem::remove_all(mDir.Path() / "data/gui/cursor");
  CCursor none;
  EXPECT_FALSE(none.Load());
}

TEST_F(CursorTest, AnimatedKindCyclesOneStepPerTwentiethOfASecond) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  cursor.SetCursor(u"arrow", 0);
  struct Step {
    double wait;  // seconds passed before the input update
    const char* shown;
  };
  // The first draw may advance at once; afterwards a frame is due only when
  // more than 0.05 s have passed at an input update.
  const Step steps[] = {
      {0.0, "arrow0000.png"},  {0.0, "arrow0001.png"},  {0.04, "arrow0001.png"}, {0.02, "arrow0001.png"},
      {0.0, "arrow0002.png"},  {0.06, "arrow0002.png"}, {0.0, "arrow0000.png"},  {0.06, "arrow0000.png"},
      {0.0, "arrow0001.png"},
  };
  // A draw shows the current picture and then moves on if a frame is due. The third step has
  // waited 0.04 s, which is too little; the fourth brings it to 0.06 s, still shows arrow0001 and
  // moves on, so the fifth shows arrow0002. After the third picture the cycle wraps to arrow0000.
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    // The time has to pass before Update, because the cursor judges whether a frame is due by the
    // time of the input update, not of the draw.
    if (s.wait > 0) mTime.Advance(s.wait);
    cursor.Update();
    EXPECT_EQ(DrawOnce(cursor), s.shown);
  }
}

TEST_F(CursorTest, KindWithoutPicturesFallsBackToStandard) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  cursor.SetCursor(u"Nothing", 0);
  EXPECT_EQ(DrawOnce(cursor), "standard0000.png");
  EXPECT_EQ(cursor.GetFrame(), 0);
  cursor.SetCursor(u"ARROW", 0);  // names ignore case
  EXPECT_EQ(DrawOnce(cursor), "arrow0000.png");
}

TEST_F(CursorTest, PictureStandsAtTheMouseLessTheHotSpot) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  mEngine.mMouse.mX = 300;
  mEngine.mMouse.mY = 200;
  // Update takes over the mouse position; without it the draws below would not stand at 300, 200.
  cursor.Update();
  struct Case {
    int hotSpot, x, y, blend;
  };
  // Row 5 is (5, 10), so the picture stands at 300 - 5 = 295 and 200 - 10 = 190; row 29 is (29,
  // 58) and gives 271 and 142. The numbers 30 and -1 lie just outside the table and mean no offset
  // at all.
  for (Case c : {Case{0, 300, 200, 9}, Case{5, 295, 190, 9}, Case{29, 271, 142, 9}, Case{30, 300, 200, 9},
                 Case{-1, 300, 200, 9}}) {
    SCOPED_TRACE(c.hotSpot);
    cursor.SetCursor(u"standard", c.hotSpot);
    mEngine.mRenderer.mDraws.clear();
    cursor.Draw(16);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].dest.left, c.x);
    EXPECT_EQ(draws[0].dest.top, c.y);
    EXPECT_EQ(draws[0].blend, c.blend);
    EXPECT_EQ(draws[0].color, 0xFFFFFFFFu);
  }
  mEngine.mRenderer.mDraws.clear();
  cursor.Draw(8);  // below the opaque step: (8 >> 4) * 255 = 0
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].color, 0x00FFFFFFu);
}

TEST_F(CursorTest, HotSpotsOutsideAPictureAreMovedOntoItWithALogLine) {
  struct Row {
    const char* cells;  // x;y as written in cursor.csv
    int x, y;           // the hot spot kept
    bool warned;
  };
  // Each coordinate is limited to 0..255 on its own: "300;256" becomes 255, 255, while
  // "7;-99999999999" keeps its 7. Numbers too large for 32 bits must end at the near limit and not
  // wrap. A cell that is no number counts as 0 without a warning, and 255 itself is still allowed.
  const Row rows[] = {
      {"-2147483648;2", 0, 2, true},  {"2147483647;-1", 255, 0, true}, {"300;256", 255, 255, true},
      {"99999999999;5", 255, 5, true}, {"7;-99999999999", 7, 0, true}, {"abc;7", 0, 7, false},
      {"255;0", 255, 0, false},        {"10;20", 10, 20, false},
  };
  std::string csv = "index;x;y\n";
  for (size_t i = 0; i < std::size(rows); ++i) csv += std::to_string(i) + ";" + rows[i].cells + "\n";
  // This replaces the table from SetUp, so it has to happen before Load.
  WriteBytes(mDir.Path() / "data/gui/cursor/cursor.csv", csv);
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  ASSERT_EQ(cursor.GetHotSpotCount(), std::size(rows));
  mEngine.mMouse.mX = 300;
  mEngine.mMouse.mY = 200;
  cursor.Update();
  int warnings = 0;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& r = rows[i];
    SCOPED_TRACE(r.cells);
    cursor.SetCursor(u"standard", int(i));
    mEngine.mRenderer.mDraws.clear();
    cursor.Draw(16);
    auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].dest.left, 300 - r.x);
    EXPECT_EQ(draws[0].dest.top, 200 - r.y);
    // The row number in the prefix ties each warning to its row, so a line logged for the wrong
    // row is caught as well.
    const std::string prefix = "CCursor::Load - hot spot " + std::to_string(i) + " of cursor.csv (";
    EXPECT_EQ(mLog.Count(prefix), r.warned ? 1 : 0);
    if (r.warned) {
      ++warnings;
      EXPECT_EQ(mLog.Count(") lies outside 0..255; taken as " + std::to_string(r.x) + ", " + std::to_string(r.y)), 1);
    }
  }
  EXPECT_EQ(mLog.Count("CCursor::Load - hot spot 0 of cursor.csv (-2147483648, 2) lies outside 0..255; taken as 0, 2"), 1);
  // The total must equal the warnings counted row by row, five here, which rules out extra lines
  // for rows that were in range.
  EXPECT_EQ(mLog.Count("lies outside 0..255"), warnings);
}

TEST_F(CursorTest, NothingIsDrawnDuringATransitOrTheWaitAnimation) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  cursor.SetCursor(u"arrow", 0);
  GetGameData().mTransitRunning = 1;
  EXPECT_EQ(DrawOnce(cursor), "(0 draws)");
  GetGameData().mTransitRunning = 0;
  cursor.StartWaitAnimation();
  EXPECT_EQ(GetGameData().mCursorBusy, 1);
  EXPECT_EQ(DrawOnce(cursor), "(0 draws)");
  // Nothing here plays the animation to its end, which is what would clear the flag, so the test
  // clears it itself.
  GetGameData().mCursorBusy = 0;
}

TEST_F(CursorTest, WaitAnimationShowsSixPicturesOnceAndEnds) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  GetGameData().mScrollX = 100;
  GetGameData().mScrollY = 60;
  cursor.StartWaitAnimation();
  std::vector<std::string> shown;
  // The animation clears mCursorBusy when it is over, and that ends the loop. The limit of 20
  // frames keeps the test from hanging should the flag stay set.
  for (int frame = 0; frame < 20 && GetGameData().mCursorBusy; ++frame) {
    mTime.Advance(0.018);
    mEngine.mRenderer.mDraws.clear();
    cursor.DrawWaitAnimation(16);
    for (const fake::Draw& d : Draws()) {
      shown.push_back(Shown(d));
      // With the scroll position at 100, 60 every picture is expected at 75, 35, which is 25 less
      // on both axes.
      EXPECT_EQ(d.dest.left, 75);
      EXPECT_EQ(d.dest.top, 35);
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"ga0000.png", "ga0001.png", "ga0002.png", "ga0003.png", "ga0004.png"}));
  EXPECT_EQ(GetGameData().mCursorBusy, 0);
  // Without time passing the same picture stays.
  cursor.StartWaitAnimation();
  // Starting again must begin at the first picture. Two draws without an advance between them then
  // have to show the same one.
  mEngine.mRenderer.mDraws.clear();
  cursor.DrawWaitAnimation(16);
  cursor.DrawWaitAnimation(16);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(Shown(draws[1]), "ga0000.png");
}

TEST_F(CursorTest, ExitArrowsByDirection) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  struct Case {
    int direction;
    const char* picture;  // null: nothing drawn
  };
  // Only the four diagonal directions of a number pad, 1, 3, 7 and 9, have an arrow; 2 and 0 stand
  // for the values that must draw nothing.
  for (Case c : {Case{1, "raum_51.png"}, Case{3, "raum_53.png"}, Case{7, "raum_57.png"}, Case{9, "raum_59.png"},
                 Case{2, nullptr}, Case{0, nullptr}}) {
    SCOPED_TRACE(c.direction);
    mEngine.mRenderer.mDraws.clear();
    cursor.DrawExitArrow(500, 400, 128, c.direction);
    auto draws = Draws();
    if (!c.picture) {
      EXPECT_TRUE(draws.empty());
      continue;
    }
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(Shown(draws[0]), c.picture);
    // Hot spot 26 is (26, 52).
    EXPECT_EQ(draws[0].dest.left, 500 - 26 + 40);
    // The vertical place is 400 - 52 = 348, with no extra shift like the 40 pixels added to x,
    // where the result is 500 - 26 + 40 = 514.
    EXPECT_EQ(draws[0].dest.top, 400 - 52);
    // The opacity 128 goes into the top byte as 0x80, and the colour itself stays white.
    EXPECT_EQ(draws[0].color, 0x80FFFFFFu);
    EXPECT_EQ(draws[0].blend, 9);
  }
}

TEST_F(CursorTest, HintBoxStandsAboveTheMouseAndStaysOnScreen) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  struct Case {
    int mouseX, mouseY;
    const char16_t* text;
    int lines;
    int boxX;  // left edge of the box
  };
  // Characters are 7 pixels wide; the screen is 1024 wide.
  const Case cases[] = {
      {100, 300, u"Open the door", 1, 130},   // 91 wide: box 96 starts 30 right of the mouse
      {900, 300, u"Open the door", 1, 928},   // would end at 1026: pushed left to end at 1024
      {1000, 500, u"Look#Take it", 2, 1024 - (7 * 7 + 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mouseX);
    mEngine.mMouse.mX = c.mouseX;
    mEngine.mMouse.mY = c.mouseY;
    cursor.Update();
    mEngine.mRenderer.mDraws.clear();
    cursor.DrawHint(c.text, 250);
    auto fill = mEngine.mRenderer.Of(fake::Draw::kColorTriangles);
    ASSERT_EQ(fill.size(), 1u);
    // Each line takes 16 pixels and the box grows upwards from the mouse: one line at mouse height
    // 300 starts at 284 and ends 5 pixels below the mouse, at 305.
    const int top = c.mouseY - 16 * c.lines;
    EXPECT_EQ(fill[0].points[0].x, float(c.boxX));
    EXPECT_EQ(fill[0].points[0].y, float(top));
    EXPECT_EQ(fill[0].points[5].y, float(top + 16 * c.lines + 5));
    auto texts = mEngine.mRenderer.TextDraws();
    ASSERT_EQ(int(texts.size()), c.lines);
    // Every line is its own text draw, 5 pixels in from the left edge and 2 below the top of its
    // row, in opaque black.
    for (int i = 0; i < c.lines; ++i) {
      EXPECT_EQ(texts[size_t(i)].x, c.boxX + 5);
      EXPECT_EQ(texts[size_t(i)].y, top + 16 * i + 2);
      EXPECT_EQ(texts[size_t(i)].color, 0xFF000000u);
      EXPECT_EQ(texts[size_t(i)].font, &mFont);
    }
    // The box is 13 pixels wider than the widest line plus 5.
    int widest = 0;
    // The factor 7 has to match mCharWidth from SetUp. "Open the door" is 13 * 7 = 91 wide, so the
    // filled box measures 91 + 5 + 13 = 109.
    for (const fake::Draw& t : texts) widest = std::max(widest, int(t.text.size()) * 7);
    EXPECT_EQ(fill[0].points[1].x - fill[0].points[0].x, float(widest + 5 + 13));
  }
}

TEST_F(CursorTest, ReleaseFreesTheSheetAndTheTables) {
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  // Textures must be alive before the release, or the empty list afterwards would prove nothing.
  EXPECT_FALSE(mEngine.mRenderer.mLiveTextures.empty());
  cursor.Release();
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  EXPECT_EQ(cursor.GetHotSpotCount(), 0u);
  // A released cursor must still accept a new kind and a draw call; it has no pictures left, not
  // even the standard one to fall back on, so nothing appears.
  cursor.SetCursor(u"arrow", 0);
  EXPECT_EQ(DrawOnce(cursor), "(0 draws)");
}

}  // namespace

namespace {

TEST_F(CursorTest, WithoutItsFontNoHintIsDrawn) {
  // SetUp has installed the fake font, so it is taken away again before the hint is drawn.
  gFont10Bold = nullptr;
  CCursor cursor;
  ASSERT_TRUE(cursor.Load());
  mEngine.mMouse.mX = 100;
  mEngine.mMouse.mY = 300;
  cursor.Update();
  mEngine.mRenderer.mDraws.clear();
  cursor.DrawHint(u"Open the door", 250);
  // The whole draw list is checked, not only the texts, because without a font the box must not
  // appear either.
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty());
}

}  // namespace
