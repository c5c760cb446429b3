#include "app/files/csv_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "platform/text/text.h"

template <class Char>
cCsvTableT<Char>::cCsvTableT(const char16_t* path) {
  if (path && *path) Load(path);
}

template <class Char>
void cCsvTableT<Char>::Empty() {
  mColumns = 0;
  mRowCount = 0;
  mValid = false;
  mRows.clear();
  mCommentRows.clear();
  mCurrent = 0;
}

template <class Char>
bool cCsvTableT<Char>::LoadPacked(std::u16string_view archivePath, std::u16string_view entryName) {
  Empty();
  return ParseFile(GetFileManager().OpenPackedFile(archivePath, entryName));
}

template <class Char>
bool cCsvTableT<Char>::Load(std::u16string_view path) {
  Empty();
  return ParseFile(GetFileManager().OpenFile(path));
}

template <class Char>
bool cCsvTableT<Char>::ParseFile(iFile* file) {
  if (!file) return false;
  // Every file goes back to the manager, also one without data.
  const bool ok = file->GetData() && Parse(file->GetData(), file->GetSize());
  GetFileManager().CloseFile(file);
  return ok;
}

template <class Char>
bool cCsvTableT<Char>::Parse(const uint8_t* data, size_t bytes) {
  using View = std::basic_string_view<Char>;
  Empty();
  if (!data) return false;
  // The units of the file (a UTF-16 file with an odd size loses its last byte).
  String units(bytes / sizeof(Char), Char(0));
  if (!units.empty()) std::memcpy(units.data(), data, units.size() * sizeof(Char));
  const View text(units);

  auto isBreak = [](Char c) { return c == Char('\n') || c == Char('\r'); };
  size_t pos = 0;
  while (true) {
    // One line: up to the next line break; the breaks after it are passed over.
    const size_t start = pos;
    while (pos < text.size() && !isBreak(text[pos])) ++pos;
    View line = text.substr(start, pos - start);
    while (pos < text.size() && isBreak(text[pos])) ++pos;
    // A line ends at a NUL unit; an empty line ends the table.
    if (size_t nul = line.find(Char(0)); nul != View::npos) line = line.substr(0, nul);
    if (line.empty()) break;

    Row row;
    row.reserve(mRows.empty() ? 8 : mRows.back().size());
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == mSeparator) ++i;
      if (i >= line.size()) break;
      const size_t cellStart = i;
      while (i < line.size() && line[i] != mSeparator) ++i;
      View cell = line.substr(cellStart, i - cellStart);
      if (cell.front() == mQuote) cell.remove_prefix(1);
      if (!cell.empty() && (cell.back() == mQuote || cell.back() == Char('\n'))) cell.remove_suffix(1);
      row.emplace_back(cell);
    }
    mColumns = std::max(mColumns, static_cast<int>(row.size()));
    mRows.push_back(std::move(row));
    mCommentRows.push_back(line.front() == mSeparator);
  }
  mCurrent = 0;
  mRowCount = static_cast<int>(mRows.size());
  mValid = mRowCount > 0;
  return mValid;
}

template <class Char>
bool cCsvTableT<Char>::NextRow() {
  if (!mValid) return false;
  ++mCurrent;
  mValid = mCurrent < mRows.size();
  return mValid;
}

template <class Char>
const typename cCsvTableT<Char>::String& cCsvTableT<Char>::GetCell(int i) const {
  if (!mValid || i < 0 || i >= mColumns) return mEmpty;
  const Row& row = mRows[mCurrent];
  if (static_cast<size_t>(i) >= row.size()) return mEmpty;
  return row[static_cast<size_t>(i)];
}

template <class Char>
int cCsvTableT<Char>::GetInt(int i) const {
  return txt::ParseInt(std::basic_string_view<Char>(GetCell(i)));
}

template <class Char>
float cCsvTableT<Char>::GetFloat(int i) const {
  const double v = txt::ParseDouble(std::basic_string_view<Char>(GetCell(i)));
  // Beyond the range of a float the value stays at its largest.
  constexpr double kMax = std::numeric_limits<float>::max();
  return static_cast<float>(std::clamp(v, -kMax, kMax));
}

template class cCsvTableT<char>;
template class cCsvTableT<char16_t>;
