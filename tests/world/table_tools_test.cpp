// The table converter: the game's CSV conventions kept (no empty cell, the end
// mark untouched, authors' notes left out), the encodings, and tables the
// game's own CSV reader reads cell for cell as they were written.
#include <gtest/gtest.h>

#include "app/files/csv_table.h"
#include "platform/text/text.h"
#include "tools/tablemaker/table_convert.h"

using tablemaker::Convert;
using tablemaker::Options;

namespace {

std::string Converted(const std::string& in, Options o) {
  std::string error;
  std::string out = Convert(in, o, &error);
  EXPECT_EQ(error, "") << in;
  return out;
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

TEST(TableConverter, KeepsTheGamesCsvConventions) {
  Options csv;
  csv.csv = true;
  Options padded = csv;
  padded.columns = 5;
  Options filled = padded;
  filled.fillFrom = 2;
  struct Case {
    const char* name;
    std::string in;
    Options options;
    std::string want;
  } cases[] = {
      {"empty cells become -", "a;;b;\n", csv, "a;-;b\r\n"},
      {"a leading empty cell too", "x;;\n", csv, "x;-\r\n"},
      {"cells of blanks count as empty", "a; ;b\n", csv, "a;-;b\r\n"},
      {"notes are left out, the end mark stays", "; a;;note\na;b\n*;;end\n", csv, "a;b\r\n*;;end\r\n"},
      {"blank lines go", "\n\na;b\n\n   \nc;d", csv, "a;b\r\nc;d\r\n"},
      {"CR LF read as LF", "a;b\r\nc;d\r\n", csv, "a;b\r\nc;d\r\n"},
      {"a UTF-8 mark goes", "\xEF\xBB\xBF" "a;b\n", csv, "a;b\r\n"},
      {"rows padded to the columns", "a;b\n", padded, "a;b;-;-;-\r\n"},
      {"empty cells filled from a column", "k;note;Hello;;Hallo\n", filled, "k;note;Hello;Hello;Hallo\r\n"},
      {"the fill column itself empty", "k;n;;;x\n", filled, "k;n;-;-;x\r\n"},
      {"quotes and text stay", "\"q\";Gr\xC3\xBC\xC3\x9F" "e;Place: \n", csv, "\"q\";Gr\xC3\xBC\xC3\x9F" "e;Place: \r\n"},
      {"plain text keeps blank lines", "[key]\n\n   0.80000\n", Options{}, "[key]\r\n\r\n   0.80000\r\n"},
      {"plain text gets a last line end", "[CREDITS]\nline\n#", Options{}, "[CREDITS]\r\nline\r\n#\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.in, c.options), c.want) << c.name;
}

TEST(TableConverter, WritesUtf16WithItsMark) {
  Options o;
  o.utf16 = true;
  std::string out = Converted("\xC3\x84h\n", o);  // "Äh"
  ASSERT_EQ(out.size(), 2u + 4u * 2u);
  EXPECT_EQ(out.substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(txt::DecodeUtf16LE(out.data(), out.size()), u"\u00C4h\r\n");
}

TEST(TableConverter, RefusesWhatTheGameCannotRead) {
  struct Case {
    const char* name;
    std::string in;
    Options options;
  } cases[] = {
      {"broken UTF-8", "a;\xC3(;b\n", Options{}},
      {"a lone carriage return", "a\rb\n", Options{}},
      {"more cells than columns", "a;b;c\n", Options{false, true, -1, 2}},
      {"a line longer than the reader's buffer", std::string(16384, 'x') + "\n", Options{}},
      // 9,000 letters of two bytes each: short enough in UTF-16 units, too long
      // for the 8-bit reader, whose buffer counts bytes.
      {"an 8-bit line longer than the reader's buffer in bytes", Repeat("\xC3\xA4", 9000) + "\n", Options{}},
      {"an 8-bit table row longer than the buffer", Repeat("\xC3\xA4;", 6000) + "\n", Options{false, true, -1, 0}},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Convert(c.in, c.options, &error), "") << c.name;
    EXPECT_NE(error, "") << c.name;
  }
}

TEST(TableConverter, LongLinesMeasuredAsTheReaderStoresThem) {
  // The same text of 9,000 two-byte letters: 9,000 units in UTF-16, which the
  // UTF-16 reader holds, but 18,000 bytes in an 8-bit file.
  const std::string text = Repeat("\xC3\xA4", 9000) + "\n";
  Options wide;
  wide.utf16 = true;
  std::string error;
  std::string out = Convert(text, wide, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(out.size(), 2u + (9000u + 2u) * 2u);
  // The longest 8-bit line the reader holds, 16,383 bytes, passes.
  EXPECT_EQ(Converted(std::string(16383, 'x') + "\n", Options{}), std::string(16383, 'x') + "\r\n");
}

TEST(TableConverter, TablesReadByTheGameCellForCell) {
  const std::string source =
      "tag;note;rus;eng;esp;fra;ger\n"
      "; a note\n"
      "0;start;;New game;;;Neues Spiel\n"
      "1;quit;;Quit\n"
      "*\n";
  Options o;
  o.csv = true;
  o.utf16 = true;
  o.columns = 7;
  o.fillFrom = 3;
  std::string bytes = Converted(source, o);
  cCsvTableW t;
  ASSERT_TRUE(t.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_EQ(t.GetRowCount(), 4);  // the note is gone: the reader would see " a note" as a row
  EXPECT_EQ(t.GetCell(1), u"note");  // the heading
  ASSERT_TRUE(t.NextRow());
  const std::u16string want0[] = {u"0", u"start", u"New game", u"New game", u"New game", u"New game", u"Neues Spiel"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t.GetCell(i), want0[i]) << i;
  ASSERT_TRUE(t.NextRow());
  EXPECT_EQ(t.GetCell(3), u"Quit");
  EXPECT_EQ(t.GetCell(6), u"Quit");  // no column was lost to an empty cell
  ASSERT_TRUE(t.NextRow());
  EXPECT_EQ(t.GetCell(0), u"*");

  // The 8-bit form is read by the 8-bit reader the same way.
  o.utf16 = false;
  bytes = Converted(source, o);
  cCsvTable n;
  ASSERT_TRUE(n.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  n.NextRow();
  EXPECT_EQ(n.GetCell(6), "Neues Spiel");
  EXPECT_EQ(n.GetColumnCount(), 7);
}
