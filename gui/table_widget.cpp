/*
 * Paints a list and takes its mouse input in the same pass, so Draw can also change the selection
 * and the scroll position. Init or Setup comes first; until then Draw returns at once. The scroll
 * bar is handled before the cells because it may move the first visible row they are painted from.
 * DrawCell notes a hint for a cut text under the mouse, and Draw shows it last so that no cell
 * covers it. Scrolling takes its row count from column 1.
 */
#include "gui/table_widget.h"

#include <algorithm>

#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "quillonu/font.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"

namespace {

constexpr int32_t kTitleBar = 25;
constexpr int32_t kBarWidth = 25;
constexpr double kArrowRepeat = 0.01;

int32_t TextWidth(const std::u16string& text) {
  int size[2] = {0, 0};
  gFont12->MeasureText(text.c_str(), size);
  return size[0];
}

bool ValidColumn(int32_t column) { return column >= 1 && column <= cTableWidget::kColumns; }

}  // namespace

cTableWidget::cTableWidget() { mRepeatWatch.Start(); }

bool cTableWidget::Init(int32_t x, int32_t y, int32_t width, int32_t height) {
  for (auto& title : mTitles) title.clear();
  mColumnCount = 1;
  mX = x;
  mY = y;
  mWidth = width;
  mHeight = height;
  int size[2] = {0, 0};
  gFont12->MeasureText(u"Test", size);
  mRowHeight = size[1] + 4;
  // Whole rows that fit under the title bar: with a text height of 16 a row is 20 high, and a list
  // 225 high shows (225 - 25) / 20 = 10 rows. A row height of zero gives no rows instead of a
  // division by zero.
  mVisibleRows = mRowHeight > 0 ? (height - kTitleBar) / mRowHeight : 0;
  mFirstVisibleRow = 0;
  mInitialised = true;
  mSelectedRow = -1;
  mTextColor = {255, 255, 255};
  mRepeatWatch.Restart();
  return true;
}

void cTableWidget::SetColumn(int32_t column, int32_t xOffset, int32_t width) {
  // The count starts at 1 and so stays one past the last column: two calls make it 3, and Draw's
  // loop covers columns 1 and 2.
  ++mColumnCount;
  if (!ValidColumn(column)) return;
  mColumnX[size_t(column - 1)] = xOffset;
  mColumnWidth[size_t(column - 1)] = width;
}

void cTableWidget::SetColumnTitle(int32_t column, const std::u16string& text) {
  if (ValidColumn(column)) mTitles[size_t(column - 1)] = text;
}

// Columns fill independently and a row is the same index in each, so a row needs a cell in column
// 1 to count for scrolling.
void cTableWidget::AddCell(int32_t column, const std::u16string& text) {
  if (ValidColumn(column)) mCells[size_t(column - 1)].push_back(text);
}

void cTableWidget::Setup(int32_t x, int32_t y, int32_t width, int32_t height, const std::vector<TableColumn>& columns,
                         int32_t r, int32_t g, int32_t b) {
  Init(x, y, width, height);
  for (size_t i = 0; i < columns.size(); ++i) {
    const int32_t column = int32_t(i) + 1;
    if (!columns[i].title.empty()) SetColumnTitle(column, columns[i].title);
    SetColumn(column, columns[i].offset, columns[i].width);
  }
  SetTextColor(r, g, b);
}

std::u16string cTableWidget::GetCell(int32_t column, int32_t row) const {
  if (!ValidColumn(column) || row < 0 || size_t(row) >= mCells[size_t(column - 1)].size()) return {};
  return mCells[size_t(column - 1)][size_t(row)];
}

void cTableWidget::SetCell(int32_t column, int32_t row, const std::u16string& text) {
  if (!ValidColumn(column) || row < 0 || size_t(row) >= mCells[size_t(column - 1)].size()) return;
  mCells[size_t(column - 1)][size_t(row)] = text;
}

void cTableWidget::Clear() {
  for (auto& cells : mCells) cells.clear();
}

uint32_t cTableWidget::TextColor(int32_t alpha) const {
  return MakeColor(alpha, mTextColor[0], mTextColor[1], mTextColor[2]);
}

std::u16string cTableWidget::ShortenToColumn(const std::u16string& text, int32_t colWidth) {
  if (text.size() <= 10) return text;
  std::u16string working = text;
  std::u16string shown = text;
  // Ten characters go at a time: 25 become 15 plus dots, then 5 plus dots, then the dots alone,
  // which are returned even when they are too wide. The 10 added to the width is a margin.
  while (TextWidth(shown) + 10 >= colWidth && !working.empty()) {
    working.resize(working.size() >= 10 ? working.size() - 10 : 0);
    shown = working + u"...";
  }
  return shown;
}

void cTableWidget::Draw(int32_t x, int32_t y, int32_t alpha, int32_t r, int32_t g, int32_t b) {
  if (!mInitialised) return;
  mX = x;
  mY = y;
  FillRect(float(x), float(y), mWidth, mHeight, alpha / 2, r, g, b);
  gRenderer2D->SetColor(MakeColor(alpha, r, g, b));
  DrawRectFrame(RECT{x, y, x + mWidth, y + mHeight});
  DrawLine(x, y + kTitleBar, x + mWidth, y + kTitleBar);
  DrawScrollBar(alpha, r, g, b);
  mHintShown = false;
  for (int32_t c = 1; c < mColumnCount && c <= kColumns; ++c) {
    const auto& cells = mCells[size_t(c - 1)];
    // A column can hold fewer cells than the first, so its own size ends the loop; the max covers
    // a negative row from SetFirstVisibleRow.
    for (int32_t i = std::max(mFirstVisibleRow, 0); i < int32_t(cells.size()) && i < mFirstVisibleRow + mVisibleRows;
         ++i) {
      DrawCell(c, i, i - mFirstVisibleRow, mColumnX[size_t(c - 1)], mColumnWidth[size_t(c - 1)], cells[size_t(i)],
               alpha, r, g, b);
    }
  }
  if (mHintShown) GetCursor().DrawHint(mHintText.c_str(), 250);
}

void cTableWidget::DrawCell(int32_t column, int32_t row, int32_t k, int32_t offset, int32_t colWidth,
                            const std::u16string& text, int32_t alpha, int32_t r, int32_t g, int32_t b) {
  gRenderer2D->SetColor(TextColor(alpha));
  gRenderer2D->DrawFontText(gFont12, mX + offset, mY + 3, mTitles[size_t(column - 1)].c_str(), TextAlign::Left);
  const std::u16string shown = ShortenToColumn(text, colWidth);
  // Rows are 20 pixels high from the first painted cell on.
  mRowHeight = 20;
  const RECT box{mX + 1, mY + 31 + k * mRowHeight, mX + 1 + mWidth - 2, mY + 31 + k * mRowHeight + mRowHeight - 2};
  if (row == mSelectedRow) {
    // The box spans the whole list, so only column 1 fills it; a fill from every column would
    // stack the translucent colour.
    if (column == 1) FillRect(float(box.left), float(box.top), mWidth - 2, mRowHeight - 2, alpha / 2, r, g / 2, b / 2);
    gRenderer2D->SetColor(MakeColor(alpha, 255, 0, 0));
    DrawRectFrame(box);
  }
  // Row 0 takes the mouse from 30 to 49 below the list's top and row 1 from 50 to 69, so
  // neighbouring rows share no edge.
  if (IsMouseInRect(mX + offset, mY + 30 + k * mRowHeight, mX + offset + colWidth, mY + 29 + (k + 1) * mRowHeight)) {
    gRenderer2D->SetColor(MakeColor(alpha, 255, 255, 255));
    DrawRectFrame(box);
    cGameData& game = GetGameData();
    if (game.mLeftClick) {
      game.ClearClicks();
      mSelectedRow = row;
    }
    // The same width test as in ShortenToColumn, but without its length limit: a too wide text of
    // ten characters or fewer is drawn whole and still gets the hint.
    if (TextWidth(text) + 10 >= colWidth) {
      mHintShown = true;
      mHintText = text;
    }
  }
  gRenderer2D->SetColor(TextColor(alpha));
  gRenderer2D->DrawFontText(gFont12, mX + offset, int(box.top), shown.c_str(), TextAlign::Left);
}

// Only the sign of step counts, one row a call. With 12 rows and 10 visible, the first visible row
// stops at 2.
void cTableWidget::ScrollBy(int32_t step) {
  const int32_t n = GetRowCount();
  if (step < 0 && mFirstVisibleRow > 0) --mFirstVisibleRow;
  if (step > 0 && mFirstVisibleRow + mVisibleRows < n) ++mFirstVisibleRow;
}

void cTableWidget::DrawScrollBar(int32_t alpha, int32_t r, int32_t g, int32_t b) {
  const int32_t n = GetRowCount();
  const int32_t v = mVisibleRows;
  if (n <= v) return;
  const int32_t barX = mX + mWidth;
  // With 40 rows, 10 visible, each 20 high, in a list 225 high, the thumb is 10 * 20 * 10 / 40 =
  // 50 long, the track 225 - 52 - 50 = 123 and the largest first row 30. First row 15 then puts
  // the thumb at 62.5. The early return above keeps the largest first row, a divisor below, at 1
  // or more.
  mThumbLength = std::max<int32_t>((v * mRowHeight * v) / n, 26);
  mTrackLength = (mHeight - 52) - int32_t(mThumbLength);
  mLargestFirstRow = n - v;
  mThumbOffset = double(mFirstVisibleRow) * mTrackLength / mLargestFirstRow + 1;

  FillRect(float(barX), float(mY), kBarWidth, mHeight, alpha / 2, r, g, b);
  FillRect(float(barX + 2), float(mY + 2), 22, 23, alpha / 2, r / 2, g / 2, b / 2);
  FillRect(float(barX + 2), float(mY + mHeight - 24), 22, 23, alpha / 2, r / 2, g / 2, b / 2);
  gRenderer2D->SetColor(MakeColor(alpha, r, g, b));
  DrawRectFrame(RECT{barX, mY + 25, barX + 25, mY + mHeight - 25});

  cGameData& game = GetGameData();
  if (IsMouseInRect(mX, mY, mX + mWidth, mY + mHeight)) {
    if (game.mWheelUp) {
      game.mWheelUp = 0;
      ScrollBy(-1);
    }
    if (game.mWheelDown) {
      game.mWheelDown = 0;
      ScrollBy(1);
    }
  }

  // A track too short for its thumb (a tall thumb in a low list) has no thumb
  // to draw and no position to click: the arrows and the wheel still scroll.
  if (mTrackLength > 0) {
    const bool inTrack = IsMouseInRect(barX + 2, mY + 26, barX + 26, mY + mHeight - 25);
    FillRect(float(barX + 2), float(mY + 26 + int32_t(mThumbOffset)), 22, int32_t(mThumbLength - 2),
             inTrack ? alpha : alpha / 2, mTextColor[0], mTextColor[1], mTextColor[2]);
    if (inTrack && game.mLeftClick) {
      game.mLeftClick = 0;
      mClickY = gMouse->GetY();
      // The click is measured from the thumb's middle at the top of the track. With the thumb of
      // 50 and mY 0 that is 51, so a click at 112 gives 61 and row 61 * 30 / 123 = 14. A click
      // above that middle gives a negative offset, which clamps to row 0.
      mThumbGrabY = mY + 26 + int32_t(mThumbLength / 2);
      mThumbOffset = std::min<double>(mClickY - mThumbGrabY, mTrackLength);
      mFirstVisibleRow = std::clamp(int32_t(mThumbOffset) * mLargestFirstRow / mTrackLength, 0, mLargestFirstRow);
      mThumbOffset = double(mFirstVisibleRow) * mTrackLength / mLargestFirstRow + 1;
    }
  }

  const uint32_t normal = TextColor(alpha / 2), hover = TextColor(alpha);
  // The button call stands first because it also draws the arrow; a click within the repeat time
  // is used up without scrolling.
  if (DrawArrowButton(true, barX + 4, mY + 5, 18, 18, normal, hover) &&
      mRepeatWatch.TimeSinceStart() > kArrowRepeat) {
    ScrollBy(-1);
    mRepeatWatch.Restart();
  }
  if (DrawArrowButton(false, barX + 4, mY + mHeight - 20, 18, 18, normal, hover) &&
      mRepeatWatch.TimeSinceStart() > kArrowRepeat) {
    ScrollBy(1);
    mRepeatWatch.Restart();
  }
}

bool cTableWidget::DrawArrowButton(bool up, int32_t bx, int32_t by, int32_t bw, int32_t bh, uint32_t normal,
                                   uint32_t hover) {
  int32_t xs[3], ys[3];
  if (up) {
    xs[0] = bx + bw / 2, ys[0] = by;
    xs[1] = bx + bw, ys[1] = by + bh;
    xs[2] = bx, ys[2] = by + bh;
  } else {
    xs[0] = bx, ys[0] = by;
    xs[1] = bx + bw, ys[1] = by;
    xs[2] = bx + bw / 2, ys[2] = by + bh;
  }
  auto fill = [&](uint32_t c) {
    FillTriangle(xs, ys, int32_t(c >> 24), int32_t((c >> 16) & 0xFF), int32_t((c >> 8) & 0xFF), int32_t(c & 0xFF));
  };
  if (IsMouseInRect(bx - 4, by - 4, bx + bw + 4, by + bh + 4)) {
    fill(hover);
    cGameData& game = GetGameData();
    if (game.mLeftClick) {
      game.ClearClicks();
      return true;
    }
    return false;
  }
  fill(normal);
  return false;
}
