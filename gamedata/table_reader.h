// What every table loader of the game data shares: opening a table from its
// archive or its loose folder (and the "not found" line when neither has it),
// walking the data rows by the loaders' rules with a fixed capacity, and the
// choice of a language column with the English fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/files/csv_table.h"

namespace tables {

// The most rows any table keeps; further rows are ignored with one warning.
constexpr int kMaxRows = 4096;

// Where a table lives: the entry `name` of `archive`, else the loose file
// `looseFolder` + "/" + name. `missing` is the error line written when neither
// opens (it may hold one %s, filled with the loose path).
struct Source {
  const char16_t* archive;
  const char16_t* looseFolder;
  const char16_t* name;
  const char16_t* missing;
};

// Loads the table; false (after the error line) when neither copy opens.
template <class Table>
bool Open(Table& table, const Source& source);

// The row rules: `skip` heading rows are passed over, a first cell beginning
// with '*' ends the table, comment rows (';') are skipped, and with `dashSkips`
// a first cell beginning with '-' too.
struct Rules {
  int skip = 1;
  bool dashSkips = true;
};

// Calls fn(table) on the current row of every data row, at most `capacity`
// times; a table with more rows gets one warning naming `name`. Returns the
// number of rows handed to fn.
template <class Table, class Fn>
int ForEachRow(Table& table, const Rules& rules, std::u16string_view name, Fn&& fn, int capacity = kMaxRows);

// One language of a table: its code ("eng", ...) and the column of its text.
struct LanguageColumn {
  const char16_t* code;
  int column;
};

// The column of `language` among `columns`. A language the table has no column
// for gets the English ("eng") column, and one log line says so, naming the
// table. -1 only when the table has no English column either.
int SelectLanguageColumn(std::initializer_list<LanguageColumn> columns, std::u16string_view language,
                         std::u16string_view table);

// The configured language ("LANGUAGE" of config.cfg).
std::u16string_view ConfiguredLanguage();

// The scene number at the start of a name: its first three characters read as a
// decimal number (0 when they do not start with one).
int StringToInt(std::string_view text);

// 8-bit (UTF-8) and UTF-16 text of a cell.
std::string Narrow(std::u16string_view text);
std::u16string Wide(std::string_view text);

// A sound or music name from a table is used as a file stem: true when it is a
// plain name (no folder separators, no "..", no control characters).
bool IsPlainName(std::string_view name);

// A point in cells read from a table, truncated toward zero: whether it lies
// on the cell, and the cell (limited to the range of int32_t).
bool TruncatesTo(float value, int32_t cell);
int32_t TruncCell(float value);

// ---- implementation -------------------------------------------------------------------

void LogMissing(const Source& source);
void LogFull(std::u16string_view name, int capacity);

template <class Table>
bool Open(Table& table, const Source& source) {
  if (source.archive && table.LoadPacked(source.archive, source.name)) return true;
  if (table.Load(std::u16string(source.looseFolder) + u"/" + source.name)) return true;
  LogMissing(source);
  return false;
}

template <class Table, class Fn>
int ForEachRow(Table& table, const Rules& rules, std::u16string_view name, Fn&& fn, int capacity) {
  if (!table.IsValid()) return 0;
  bool more = true;
  for (int i = 0; i < rules.skip && more; ++i) more = table.NextRow();
  int count = 0;
  for (; more; more = table.NextRow()) {
    const auto& first = table.GetCell(0);
    const auto tag = first.empty() ? 0 : first[0];
    if (tag == '*') break;
    if (table.IsCommentRow() || tag == ';' || (rules.dashSkips && tag == '-')) continue;
    if (count >= capacity) {
      LogFull(name, capacity);
      break;
    }
    fn(table);
    ++count;
  }
  return count;
}

}  // namespace tables
