/*
 * Loads a table through the file manager, checks that its bytes are undamaged text of the table's
 * encoding, and splits it into rows of cells. Load and LoadPacked both end in ParseFile, which
 * runs the checks, calls Parse and gives the file back. Parse copies the text into mRows and makes
 * the first row current, so a caller reads cells first and calls NextRow afterwards. mValid says
 * whether there is a current row, and the cell getters depend on it.
 */
#include "app/files/csv_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "platform/text/text.h"

template <class Char>
cCsvTableT<Char>::cCsvTableT(const char16_t* path) {
  // A constructor returns nothing, so a failed load shows only in IsValid.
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
  // The joined name serves only for messages in the log.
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
    // An empty file passes, as there is no zero byte to find.
    return !utf16Mark && std::find(data, data + look, uint8_t(0)) == data + look;
  } else {
    if (bytes >= 2 && data[0] == 0xFF && data[1] == 0xFE) return true;
    if (utf16Mark || (bytes >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)) return false;
    // Without a mark: text of ours is mostly Latin, so most high bytes are 0.
    size_t units = look / 2, zeroHigh = 0;
    // In little-endian units the high byte is the odd one. Of 64 units at least 33 must have it
    // zero; plain 8-bit text has none and is refused.
    for (size_t i = 0; i < units; ++i) zeroHigh += data[2 * i + 1] == 0;
    return units == 0 || zeroHigh * 2 > units;
  }
}

namespace {

template <class... Args>
std::string Say(const char* format, Args... args) {
  // Longer messages are cut to 95 characters; the arguments must match the format as for printf.
  char text[96];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

// Why a table's content is not text of its encoding, or "" when it is: tables
// are written by people and tools, so control characters (other than tab and
// line breaks), broken UTF-8 and unpaired UTF-16 surrogates mean the file was
// damaged (cut, overwritten, garbled) on the way.
std::string DamageIn8Bit(const uint8_t* data, size_t bytes) {
  size_t i = 0;
  while (i < bytes) {
    const uint8_t c = data[i];
    // NUL is let through because Parse gives it a meaning: it ends the line.
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != 0)
      return Say("control byte 0x%02x at byte %zu", unsigned(c), i);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // A UTF-8 sequence: lead byte, then continuation bytes.
    const size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // Length 0 marks a byte that cannot lead a sequence (0x80 to 0xC1, 0xF5 and up). A sequence
    // cut off by the end of the file counts as damage too.
    bool good = length != 0 && i + length <= bytes;
    for (size_t k = 1; good && k < length; ++k) good = (data[i + k] & 0xC0) == 0x80;
    if (good && length == 3) {
      const uint8_t n = data[i + 1];
      // The second byte decides: ED A0 80 would give U+D800, which is a surrogate and no
      // character.
      good = !(c == 0xE0 && n < 0xA0) && !(c == 0xED && n >= 0xA0);  // overlong, surrogate
    }
    if (good && length == 4) {
      const uint8_t n = data[i + 1];
      good = !(c == 0xF0 && n < 0x90) && !(c == 0xF4 && n >= 0x90);  // overlong, beyond U+10FFFF
    }
    if (!good) return Say("no UTF-8 text at byte %zu", i);
    i += length;
  }
  return {};
}

std::string DamageIn16Bit(const uint8_t* data, size_t bytes) {
  // Parse would quietly drop the last byte; on the way through ParseFile such a file is refused
  // instead.
  if (bytes % 2 != 0) return Say("an odd number of bytes (%zu)", bytes);
  const size_t units = bytes / 2;
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != 0)
      return Say("control character U+%04X at byte %zu", unsigned(c), 2 * i);
    if (c == 0xFFFE || c == 0xFFFF) return Say("no character U+%04X at byte %zu", unsigned(c), 2 * i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      // At the end of the text `next` becomes 0, which is no low surrogate, so a lone high one is
      // reported. A good pair such as D83D DE00 is passed over as a whole by the extra step below.
      const char16_t next = i + 1 < units ? char16_t(data[2 * i + 2] | (data[2 * i + 3] << 8)) : 0;
      if (next < 0xDC00 || next > 0xDFFF) return Say("an unpaired surrogate at byte %zu", 2 * i);
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return Say("an unpaired surrogate at byte %zu", 2 * i);
    }
  }
  return {};
}

}  // namespace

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
  } else if (const std::string damage = data ? (sizeof(Char) == 1 ? DamageIn8Bit(data, size)
                                                                   : DamageIn16Bit(data, size))
                                             : std::string();
             !damage.empty()) {
    const std::u16string path(name);
    GetLog().Error(u"Table %s is damaged (%hs) and is not read", path.c_str(), damage.c_str());
  } else {
    // A file without data skips both checks above and fails here without a message.
    ok = data && Parse(data, size);
  }
  // Parse has copied the text, so no cell points into the file any more.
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
  // Copied rather than cast, so the data needs no alignment for 16-bit units.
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
    // Runs of line breaks are passed over, so blank lines between rows do no harm. An empty line
    // arises at the end of the text, which is how the loop stops, from a break at the very start,
    // or from a line that begins with NUL.
    if (line.empty()) break;

    Row row;
    row.reserve(mRows.empty() ? 8 : mRows.back().size());
    size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && line[i] == mSeparator) ++i;
      // Trailing separators add no cell: ;a;;"b"; gives the cells a and b. A line of separators
      // alone still makes a row, with no cells.
      if (i >= line.size()) break;
      const size_t cellStart = i;
      while (i < line.size() && line[i] != mSeparator) ++i;
      View cell = line.substr(cellStart, i - cellStart);
      // The cell has at least one unit here, but may be empty after this, hence the test below.
      // Quotes do not protect a separator: "a;b" in quotes becomes the two cells a and b.
      if (cell.front() == mQuote) cell.remove_prefix(1);
      if (!cell.empty() && (cell.back() == mQuote || cell.back() == Char('\n'))) cell.remove_suffix(1);
      row.emplace_back(cell);
    }
    mColumns = std::max(mColumns, static_cast<int>(row.size()));
    mRows.push_back(std::move(row));
    // Kept in step with mRows, since IsCommentRow uses the same index for both.
    mCommentRows.push_back(line.front() == mSeparator);
  }
  mCurrent = 0;
  mRowCount = static_cast<int>(mRows.size());
  mValid = mRowCount > 0;
  return mValid;
}

template <class Char>
bool cCsvTableT<Char>::NextRow() {
  // Once past the end mValid stays false until the next load, while GetRows and GetRowCount still
  // answer.
  if (!mValid) return false;
  ++mCurrent;
  mValid = mCurrent < mRows.size();
  return mValid;
}

template <class Char>
const typename cCsvTableT<Char>::String& cCsvTableT<Char>::GetCell(int i) const {
  if (!mValid || i < 0 || i >= mColumns) return mEmpty;
  const Row& row = mRows[mCurrent];
  // mColumns is the width of the widest row, so a shorter row needs its own check. The reference
  // holds until the table is loaded again or destroyed.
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
  // Clamped before the cast, because converting a double beyond the range of float is undefined:
  // 1e300 becomes about 3.4e38.
  return static_cast<float>(std::clamp(v, -kMax, kMax));
}

// The members are defined in this source file, so a table of another character type needs its own
// line here.
template class cCsvTableT<char>;
template class cCsvTableT<char16_t>;
