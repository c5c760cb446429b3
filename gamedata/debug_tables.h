// The developer tables of data/debug_info (the flag and item lists of the
// debug menu, the flags applied after a load).
#pragma once

#include <string>

#include "app/files/csv_table.h"

namespace debug_tables {

inline constexpr const char16_t* kArchive = u"data/debug_info.pkg";
inline constexpr const char16_t* kFolder = u"data/debug_info/";

// A developer table from the archive, else the loose folder.
inline bool Load(cCsvTableW& table, const char16_t* name) {
  return table.LoadPacked(kArchive, name) || table.Load(std::u16string(kFolder) + name);
}

// Rows after the heading: ';' rows skipped, '*' or '"' ends the table. The
// callback gets each remaining row.
template <typename Row>
void ForEachRow(cCsvTableW& table, Row row) {
  while (table.NextRow()) {
    const std::u16string& first = table.GetCell(0);
    if (!first.empty() && (first[0] == u'*' || first[0] == u'"')) break;
    if (table.IsCommentRow() || (!first.empty() && first[0] == u';')) continue;
    row();
  }
}

}  // namespace debug_tables
