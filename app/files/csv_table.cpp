#include "app/files/csv_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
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
  std::u16string name(archivePath);
  name += u":";
  name += entryName;
  return ParseFile(GetFileManager().OpenPackedFile(archivePath, entryName), name);
}

template <class Char>
bool cCsvTableT<Char>::Load(std::u16string_view path) {
  Empty();
  return ParseFile(GetFileManager().OpenFile(path), path);
}

template <class Char>
bool cCsvTableT<Char>::IsOwnEncoding(const uint8_t* data, size_t bytes) {
  if (!data) return false;
  const bool utf16Mark = bytes >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF));
  const size_t look = std::min<size_t>(bytes, 128);
  if constexpr (sizeof(Char) == 1) {
    return !utf16Mark && std::find(data, data + look, uint8_t(0)) == data + look;
  } else {
    if (bytes >= 2 && data[0] == 0xFF && data[1] == 0xFE) return true;
    if (utf16Mark || (bytes >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)) return false;
    // Without a mark: text of ours is mostly Latin, so most high bytes are 0.
    size_t units = look / 2, zeroHigh = 0;
    for (size_t i = 0; i < units; ++i) zeroHigh += data[2 * i + 1] == 0;
    return units == 0 || zeroHigh * 2 > units;
  }
}

template <class Char>
bool cCsvTableT<Char>::ParseFile(iFile* file, std::u16string_view name) {
  if (!file) return false;
  // Every file goes back to the manager, also one without data.
  const uint8_t* data = file->GetData();
  const size_t size = file->GetSize();
  bool ok = false;
  if (data && !IsOwnEncoding(data, size)) {
    const std::u16string path(name);
    GetLog().Error(sizeof(Char) == 1 ? u"Table %s is not 8-bit text (it reads as UTF-16) and is not read"
                                     : u"Table %s is not UTF-16 text (it reads as 8-bit) and is not read",
                   path.c_str());
  } else {
    ok = data && Parse(data, size);
  }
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
