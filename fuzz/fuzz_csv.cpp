// CSV tables (8-bit and UTF-16) over arbitrary bytes, walked as the loaders do.
#include <cstdint>

#include "app/files/csv_table.h"

template <class Table>
static void Walk(const uint8_t* data, size_t size) {
  Table table;
  if (!table.Parse(data, size)) return;
  int guard = 0;
  do {
    for (int i = -1; i <= table.GetColumnCount(); ++i) {
      (void)table.GetCell(i);
      (void)table.GetInt(i);
    }
    (void)table.IsCommentRow();
  } while (table.NextRow() && ++guard < 100000);
  (void)table.NextRow();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Walk<cCsvTable>(data, size);
  Walk<cCsvTableW>(data, size);
  return 0;
}
