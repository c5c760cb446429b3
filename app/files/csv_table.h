// CSV tables read whole and walked row by row: cells separated by ';' (a run of
// separators counts as one, so empty cells vanish), a '"' stripped at either
// end of a cell. cCsvTable holds 8-bit text, cCsvTableW UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class iFile;

template <class Char>
class cCsvTableT {
 public:
  using String = std::basic_string<Char>;
  using Row = std::vector<String>;

  // A non-empty path is loaded at once as a loose file.
  explicit cCsvTableT(const char16_t* path = nullptr);

  // An entry of an archive (or its loose fallback), through the file manager.
  bool LoadPacked(std::u16string_view archivePath, std::u16string_view entryName);
  // A loose file, through the file manager.
  bool Load(std::u16string_view path);
  // Parses a file's content (8-bit or UTF-16LE units); the table is emptied first.
  bool Parse(const uint8_t* data, size_t bytes);
  // Whether a file's content is text of this table's encoding: a UTF-16LE
  // table has the mark FF FE or, without it, mostly zero high bytes in its
  // first units; an 8-bit table has no UTF-16 mark and no zero byte among its
  // first bytes.
  static bool IsOwnEncoding(const uint8_t* data, size_t bytes);

  // Moves to the next row; false (for good) once past the last row.
  bool NextRow();
  // Cell i of the current row; empty when there is no such cell or no row.
  const String& GetCell(int i) const;
  int GetInt(int i) const;
  // Number of cells of the current row; 0 when there is no row.
  int GetCellCount() const { return mValid ? static_cast<int>(mRows[mCurrent].size()) : 0; }
  // The cell as a single-precision number; 0 for a missing cell or no number.
  float GetFloat(int i) const;
  // True when the current row's line begins with the separator: a comment row
  // of the tables. (Its first cell cannot show it: leading separators give no
  // cell.)
  bool IsCommentRow() const { return mValid && mCommentRows[mCurrent]; }

  bool IsValid() const { return mValid; }
  int GetColumnCount() const { return mColumns; }
  int GetRowCount() const { return mRowCount; }
  const std::vector<Row>& GetRows() const { return mRows; }

 private:
  void Empty();
  // Parses a file that Load or LoadPacked opened; `name` names it in the log
  // when its text is in the other encoding (then the table stays empty).
  bool ParseFile(iFile* file, std::u16string_view name);

  int mColumns = 0;
  int mRowCount = 0;
  std::vector<Row> mRows;
  std::vector<bool> mCommentRows;
  size_t mCurrent = 0;
  bool mValid = false;
  Char mSeparator = Char(';');
  Char mQuote = Char('"');
  String mEmpty;
};

using cCsvTable = cCsvTableT<char>;
using cCsvTableW = cCsvTableT<char16_t>;

extern template class cCsvTableT<char>;
extern template class cCsvTableT<char16_t>;

// A number read from a table or a settings file before it goes into
// arithmetic: kept within [low, high]. A value outside (or not a number) takes
// the nearest bound (low for not a number) and sets `moved`; a value inside
// leaves `moved` as it was, so one flag can gather a whole row.
template <class T>
T WithinRange(T value, T low, T high, bool& moved) {
  if (value >= low && value <= high) return value;
  moved = true;
  return value > high ? high : low;
}
