// The table widget: cutting texts to their column, selection by click, the
// scroll bar with wheel, arrows and track, and a track too short for its thumb.
#include "gui/table_widget.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "menu_fixture.h"

namespace {

constexpr int kX = 100, kY = 100, kW = 300;

class TableWidgetTest : public menu_test::MenuTest {
 protected:
  // A table of n rows ("row 0" ...) in two columns, `height` high.
  void Fill(int n, int height) {
    mTable.Clear();
    for (int i = 0; i < n; ++i) {
      mTable.AddCell(1, u"row " + Number(i));
      mTable.AddCell(2, u"b" + Number(i));
    }
    mTable.Init(kX, kY, kW, height);
    mTable.SetColumnTitle(1, u"Name");
    mTable.SetColumn(1, 5, 120);
    mTable.SetColumnTitle(2, u"Place");
    mTable.SetColumn(2, 150, 120);
  }
  static std::u16string Number(int i) {
    std::u16string s;
    for (char c : std::to_string(i)) s.push_back(char16_t(c));
    return s;
  }
  void Frame() {
    mTime.Advance(0.016);
    mEngine.mRenderer.mDraws.clear();
    mTable.Draw(kX, kY, 255, 55, 55, 100);
  }
  // Shapes filled right of the list: the scroll bar.
  int BarShapes() const {
    int count = 0;
    for (const auto& d : mEngine.mRenderer.Of(fake::Draw::kColorTriangles))
      if (d.points[0].x >= kX + kW) ++count;
    return count;
  }
  bool TextDrawn(const std::u16string& text) const {
    for (const auto& d : mEngine.mRenderer.TextDraws())
      if (d.text == text) return true;
    return false;
  }
  cTableWidget mTable;
};

TEST_F(TableWidgetTest, LongTextsAreCutInStepsOfTenCharacters) {
  const std::u16string t25 = u"abcdefghijklmnopqrstuvwxy";  // 25 x 7 = 175 px
  struct Case {
    std::u16string text;
    int colWidth;
    std::u16string shown;
  } cases[] = {
      {t25, 200, t25},
      {t25, 185, u"abcdefghijklmno..."},  // 175 + 10 is not below 185
      {t25, 150, u"abcdefghijklmno..."},
      {t25, 100, u"abcde..."},
      {t25, 50, u"..."},
      {u"abcdefghij", 20, u"abcdefghij"},  // ten characters are never cut
      {u"abcdefghijk", 20, u"..."},
      {u"", 10, u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cTableWidget::ShortenToColumn(c.text, c.colWidth), c.shown) << c.colWidth;
  }
}

TEST_F(TableWidgetTest, ScrollBarOnlyWhenRowsExceedTheVisibleOnes) {
  Fill(7, 160);  // "Test" is 15 high: (160 - 25) / 19 = 7 rows
  ASSERT_EQ(mTable.GetVisibleRows(), 7);
  Frame();
  EXPECT_EQ(BarShapes(), 0);
  EXPECT_TRUE(TextDrawn(u"row 6"));
  Fill(8, 160);
  Frame();
  EXPECT_GT(BarShapes(), 0);
  EXPECT_TRUE(TextDrawn(u"row 6"));
  EXPECT_FALSE(TextDrawn(u"row 7"));
}

TEST_F(TableWidgetTest, UninitialisedOrEmptyTables) {
  cTableWidget fresh;
  fresh.AddCell(1, u"x");
  fresh.Draw(kX, kY, 255, 1, 2, 3);
  EXPECT_TRUE(mEngine.mRenderer.mDraws.empty()) << "not initialised";
  Fill(0, 160);
  mTable.AddCell(2, u"only in column 2");
  Frame();
  EXPECT_FALSE(TextDrawn(u"Name")) << "a column without cells shows no title";
  EXPECT_TRUE(TextDrawn(u"Place"));
  EXPECT_EQ(BarShapes(), 0) << "the row count is column 1's";
  // A scroll position at or past the rows shows no cells.
  Fill(3, 160);
  mTable.SetFirstVisibleRow(3);
  Frame();
  EXPECT_FALSE(TextDrawn(u"row 2"));
}

TEST_F(TableWidgetTest, ClickOnACellSelectsItsRowAndTakesTheClick) {
  Fill(5, 160);
  Frame();  // rows are 20 high from here on
  // Row 2 on the page: y from kY + 30 + 40 to kY + 29 + 60.
  Click(kX + 10, kY + 75);
  Frame();
  EXPECT_EQ(mTable.GetSelectedRow(), 2);
  EXPECT_EQ(GetGameData().mLeftClick, 0);
  EXPECT_EQ(GetGameData().mLeftDown, 0);
  Frame();
  // The selection fill in column 1 (half alpha, r, g/2, b/2) and red frames.
  int fills = 0;
  for (const auto& d : mEngine.mRenderer.Of(fake::Draw::kColorTriangles))
    if (d.points[0].color == 0x7F371B32u) ++fills;
  EXPECT_EQ(fills, 1);
  int red = 0;
  for (const auto& d : mEngine.mRenderer.Of(fake::Draw::kLines))
    if (d.color == 0xFFFF0000u) ++red;
  EXPECT_EQ(red, 8) << "one frame of four lines per column";
  // Between columns (x 125..155 lies in neither) nothing is selected.
  Click(kX + 140, kY + 95);
  Frame();
  EXPECT_EQ(mTable.GetSelectedRow(), 2);
  EXPECT_EQ(GetGameData().mLeftClick, 1);
}

TEST_F(TableWidgetTest, WheelScrollsOnlyOverTheListAndNeverPastTheLastPage) {
  Fill(10, 160);
  Frame();
  mEngine.mMouse.SetPosition(kX + 50, kY + 50);
  for (int i = 0; i < 6; ++i) {
    GetGameData().mWheelDown = 1;
    Frame();
    EXPECT_EQ(GetGameData().mWheelDown, 0);
  }
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 3);
  GetGameData().mWheelUp = 1;
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 2);
  mEngine.mMouse.SetPosition(kX + kW + 10, kY + 50);  // over the bar
  GetGameData().mWheelUp = 1;
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 2);
  EXPECT_EQ(GetGameData().mWheelUp, 1);
}

TEST_F(TableWidgetTest, ArrowsScrollAtMostOncePerHundredthOfASecond) {
  Fill(10, 160);
  Frame();
  const int downX = kX + kW + 10, downY = kY + 160 - 12, upY = kY + 10;
  Click(downX, downY);
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 1);
  Click(downX, downY);
  mTime.Advance(0.005);  // the next frame comes 0.005 s later
  mTable.Draw(kX, kY, 255, 55, 55, 100);
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 1);
  for (int i = 0; i < 5; ++i) {
    Click(downX, downY);
    Frame();
  }
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 3);
  Click(downX, upY);
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 2);
}

TEST_F(TableWidgetTest, TrackClickPutsTheThumbMiddleUnderTheMouse) {
  Fill(40, 300);  // 14 visible rows
  Frame();
  // Thumb 14 * 20 * 14 / 40 = 98, track 248 - 98 = 150, largest first row 26.
  EXPECT_EQ(BarShapes(), 6) << "bar, two button fields, thumb and two arrows";
  Click(kX + kW + 10, kY + 26 + 49 + 75);
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 75 * 26 / 150);
  Click(kX + kW + 10, kY + 300 - 26);  // far below: the last page
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 26);
  Click(kX + kW + 10, kY + 27);  // above the middle of a thumb at the top
  Frame();
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 0);
}

TEST_F(TableWidgetTest, TrackWithoutRoomForItsThumbTakesNoClicksButArrowsWork) {
  // 160 high, 7 visible: with 9 rows the thumb is 7 * 20 * 7 / 9 = 108 of a
  // 108-pixel track (length 0), with 8 rows 122 (length -14).
  for (int rows : {9, 8}) {
    SCOPED_TRACE(rows);
    Fill(rows, 160);
    Frame();
    Frame();
    Click(kX + kW + 10, kY + 80);
    Frame();
    EXPECT_EQ(mTable.GetFirstVisibleRow(), 0);
    EXPECT_EQ(GetGameData().mLeftClick, 1) << "the track took no click";
    Click(kX + kW + 10, kY + 160 - 12);
    Frame();
    EXPECT_EQ(mTable.GetFirstVisibleRow(), 1);
    EXPECT_EQ(BarShapes(), 5) << "bar, two button fields and two arrows; no thumb";
  }
}

TEST_F(TableWidgetTest, HintShowsTheWholeTextOfACutCell) {
  mTable.Clear();
  mTable.AddCell(1, u"a rather long person name");  // 25 characters
  mTable.AddCell(1, u"short");
  mTable.Init(kX, kY, kW, 160);
  mTable.SetColumn(1, 5, 100);
  Frame();
  mEngine.mMouse.SetPosition(kX + 10, kY + 35);
  Frame();
  EXPECT_TRUE(TextDrawn(u"a rat..."));
  EXPECT_TRUE(TextDrawn(u"a rather long person name")) << "the hint";
  mEngine.mMouse.SetPosition(kX + 10, kY + 55);
  Frame();
  EXPECT_FALSE(TextDrawn(u"a rather long person name"));
}

TEST_F(TableWidgetTest, InitResetsViewButKeepsCellsAndClearKeepsTheView) {
  Fill(10, 160);
  mTable.SetSelectedRow(4);
  mTable.SetFirstVisibleRow(2);
  mTable.Clear();
  mTable.AddCell(1, u"new");
  EXPECT_EQ(mTable.GetSelectedRow(), 4);
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 2);
  mTable.Init(kX, kY, kW, 160);
  EXPECT_EQ(mTable.GetSelectedRow(), -1);
  EXPECT_EQ(mTable.GetFirstVisibleRow(), 0);
  EXPECT_EQ(mTable.GetRowCount(), 1);
  // Columns outside 1..7 are counted but hold nothing.
  mTable.SetColumn(1, 5, 100);
  mTable.SetColumn(9, 0, 50);
  mTable.AddCell(9, u"lost");
  mTable.SetColumnTitle(9, u"lost");
  Frame();
  EXPECT_TRUE(TextDrawn(u"new"));
  EXPECT_FALSE(TextDrawn(u"lost"));
}

TEST_F(TableWidgetTest, CellsAreReadAndReplacedOnlyWhereTheyExist) {
  Fill(3, 200);
  struct Case {
    int column, row;
    const char16_t* before;  // "" for a cell that does not exist
  };
  for (const Case& c : std::vector<Case>{{1, 0, u"row 0"}, {2, 2, u"b2"}, {2, 3, u""}, {3, 0, u""}, {0, 0, u""},
                                         {8, 0, u""}, {1, -1, u""}}) {
    SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row));
    EXPECT_EQ(mTable.GetCell(c.column, c.row), c.before);
    mTable.SetCell(c.column, c.row, u"new");
    EXPECT_EQ(mTable.GetCell(c.column, c.row), std::u16string(c.before).empty() ? u"" : u"new");
  }
  EXPECT_EQ(mTable.GetRowCount(), 3);
  Frame();
  EXPECT_TRUE(std::any_of(mEngine.mRenderer.mDraws.begin(), mEngine.mRenderer.mDraws.end(),
                          [](const fake::Draw& d) { return d.text == u"new"; }));
}

}  // namespace
