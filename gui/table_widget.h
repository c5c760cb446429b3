// The menus' list control: up to seven columns of single-line texts under a
// 25-pixel title bar, a scroll bar right of it, one selected row, texts cut
// with "..." to their column and a hint with the whole text of a cut cell.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shell/process.h"

// One column of a list: its offset and width in the list, and its title.
struct TableColumn {
  int32_t offset;
  int32_t width;
  std::u16string title;
};

class cTableWidget {
 public:
  static constexpr int32_t kColumns = 7;

  cTableWidget();

  // Resets titles, columns, scroll position, selection and colour; keeps the
  // cells. Always true.
  bool Init(int32_t x, int32_t y, int32_t width, int32_t height);
  // Counts one more column (also for a number outside 1..7) and stores the
  // offset and width of a column in 1..7.
  void SetColumn(int32_t column, int32_t xOffset, int32_t width);
  void SetColumnTitle(int32_t column, const std::u16string& text);
  // Init, then columns 1, 2, ... as given with their titles, then the text colour.
  void Setup(int32_t x, int32_t y, int32_t width, int32_t height, const std::vector<TableColumn>& columns, int32_t r,
             int32_t g, int32_t b);
  void AddCell(int32_t column, const std::u16string& text);
  // The text of a cell; empty for a column or row that does not exist.
  std::u16string GetCell(int32_t column, int32_t row) const;
  // Replaces the text of an existing cell; nothing for any other.
  void SetCell(int32_t column, int32_t row, const std::u16string& text);
  // Empties the cells; titles, columns, selection and scroll position stay.
  void Clear();
  // Draws the list at (x, y) with the menu's alpha and list colour and takes
  // the mouse: a click on a row selects it, the wheel, arrows and track scroll.
  void Draw(int32_t x, int32_t y, int32_t alpha, int32_t r, int32_t g, int32_t b);

  int32_t GetSelectedRow() const { return mSelectedRow; }
  void SetSelectedRow(int32_t row) { mSelectedRow = row; }
  void ClearSelection() { SetSelectedRow(-1); }
  void SetTextColor(int32_t r, int32_t g, int32_t b) { mTextColor = {r, g, b}; }
  int32_t GetFirstVisibleRow() const { return mFirstVisibleRow; }
  void SetFirstVisibleRow(int32_t row) { mFirstVisibleRow = row; }
  int32_t GetVisibleRows() const { return mVisibleRows; }
  int32_t GetRowCount() const { return int32_t(mCells[0].size()); }
  // The text a cell shows in a column of that width ("..." cuts).
  static std::u16string ShortenToColumn(const std::u16string& text, int32_t colWidth);

 private:
  void DrawScrollBar(int32_t alpha, int32_t r, int32_t g, int32_t b);
  void DrawCell(int32_t column, int32_t row, int32_t k, int32_t offset, int32_t colWidth, const std::u16string& text,
                int32_t alpha, int32_t r, int32_t g, int32_t b);
  // An arrow of the scroll bar; true when clicked.
  bool DrawArrowButton(bool up, int32_t bx, int32_t by, int32_t bw, int32_t bh, uint32_t normal, uint32_t hover);
  void ScrollBy(int32_t step);
  uint32_t TextColor(int32_t alpha) const;

  nUtil::cTimer mRepeatWatch;
  int32_t mThumbGrabY = 0;
  int32_t mClickY = 0;
  int32_t mTrackLength = 0;
  int32_t mLargestFirstRow = 0;
  double mThumbOffset = 0.0;
  double mThumbLength = 0.0;
  std::array<std::u16string, kColumns> mTitles;
  int32_t mSelectedRow = -1;
  int32_t mFirstVisibleRow = 0;
  std::array<int32_t, kColumns> mColumnX = {};
  std::array<int32_t, kColumns> mColumnWidth = {};
  int32_t mVisibleRows = 0;
  int32_t mRowHeight = 0;
  std::u16string mHintText;
  bool mHintShown = false;
  bool mInitialised = false;
  int32_t mX = 0, mY = 0, mWidth = 0, mHeight = 0;
  int32_t mColumnCount = 1;
  std::array<std::vector<std::u16string>, kColumns> mCells;
  std::array<int32_t, 3> mTextColor = {255, 255, 255};
};
