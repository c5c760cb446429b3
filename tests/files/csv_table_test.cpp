/*
 * Checks how semicolon-separated text becomes rows of cells, in an 8-bit table and a UTF-16 one
 * that must split alike. The first tests hand bytes in memory to Parse and walk the result with a
 * cursor that starts on the first row. The later ones write files into a temporary working
 * directory, read them through Load or LoadPacked, and check the result, the open files and the
 * log. The two routes differ in strictness: Parse drops an odd last byte of a wide table, while
 * Load refuses such a file as damaged.
 */
#include <gtest/gtest.h>

#include "app/files/csv_table.h"
#include "app/files/file_manager.h"
#include "files/log_folder.h"
#include "files/test_util.h"
#include "tools/pkgtool/pkg_writer.h"

using namespace files_test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Converts wide cells to UTF-8, so one expected Rows value serves both table types. A row is
// appended before its cells are visited, which keeps a row without cells visible in the
// comparison.
template <class Table>
Rows ToRows(const Table& t) {
  Rows rows;
  for (const auto& row : t.GetRows()) {
    rows.emplace_back();
    for (const auto& cell : row) {
      if constexpr (std::is_same_v<Table, cCsvTableW>) rows.back().push_back(txt::Utf16ToUtf8(cell));
      else rows.back().push_back(cell);
    }
  }
  return rows;
}

struct SplitCase {
  const char* name;
  std::string text;  // UTF-8; the wide table reads it as UTF-16LE
  Rows rows;
};

class CsvSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CsvSplitTest, EightBitAndWideTablesSplitAlike) {
  cCsvTable narrow;
  const std::string& text = GetParam().text;
  // Parse reports success only when it yields a row, so the expected result follows from the
  // case's rows and needs no field of its own.
  EXPECT_EQ(narrow.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()), !GetParam().rows.empty());
  EXPECT_EQ(ToRows(narrow), GetParam().rows);
  EXPECT_EQ(narrow.GetRowCount(), static_cast<int>(GetParam().rows.size()));

  cCsvTableW wide;
  const std::string bytes = Utf16Bytes(text, false);
  EXPECT_EQ(wide.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), !GetParam().rows.empty());
  EXPECT_EQ(ToRows(wide), GetParam().rows);
}

const std::string kLongCell(100000, 'w');

// Quotes don't protect a separator: "b;c" in quotes splits into two cells, and each then loses the
// one quote at its end, while the inner quote of f"g stays. A break at the very start empties the
// whole table, but blank lines further down are merely skipped. In the NUL case the first line
// ends at "a", the rest up to the line break is dropped, and a line that starts with NUL ends the
// table. Its strings carry explicit lengths because a plain literal would be cut at the first NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, CsvSplitTest,
    ::testing::Values(
        SplitCase{"RunOfSeparatorsIsOne", "a;;b\r\n", {{"a", "b"}}},
        SplitCase{"SeparatorsAtTheEndsGiveNoCells", ";a;b;;\n", {{"a", "b"}}},
        SplitCase{"QuotesAtTheEnds", "\"a\";\"b;c\";d\";\"e;f\"g\n", {{"a", "b", "c", "d", "e", "f\"g"}}},
        SplitCase{"LoneQuoteCellsBecomeEmpty", "\";\"\";x\n", {{"", "", "x"}}},
        SplitCase{"AllLineEndsAlike", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        SplitCase{"BlankLinesVanish", "1;2\r\n\r\n\n\r\n3;4;5\r\n\r\n", {{"1", "2"}, {"3", "4", "5"}}},
        SplitCase{"LeadingBreakMeansEmpty", "\r\na;b\r\n", {}},
        SplitCase{"NulEndsLineAndThenTable", std::string("a\0b;c\n", 6) + std::string("\0d\ne\n", 5), {{"a"}}},
        SplitCase{"SeparatorsOnlyLineIsARowWithoutCells", "x\n;;;\ny", {{"x"}, {}, {"y"}}},
        SplitCase{"Empty", "", {}},
        SplitCase{"HundredKilobyteLine", kLongCell + ";end\n", {{kLongCell, "end"}}},
        SplitCase{"Utf8Text", "Zoë;Łódź\n", {{"Zoë", "Łódź"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CsvTableTest, WideTableKeepsTheMarkAndDropsAnOddByte) {
  // Twelve characters and the mark make 26 bytes, and the added one makes 27. Parse has to ignore
  // the last byte and still deliver "x" as the final cell.
  const std::string bytes = Utf16Bytes("id;name\r\n1;x", true) + "!";
  cCsvTableW t;
  ASSERT_TRUE(t.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  // The mark stays part of the first cell, so a comparison of that cell with plain u"id" would not
  // match.
  EXPECT_EQ(t.GetCell(0), u"\xFEFFid");
  ASSERT_TRUE(t.NextRow());
  EXPECT_EQ(t.GetCell(1), u"x");
  EXPECT_EQ(t.GetInt(0), 1);
}

TEST(CsvTableTest, RowsWhoseLineBeginsWithTheSeparatorAreComments) {
  // The raw line decides what a comment is, not the cells. The second line loses its leading
  // separator and yields "note" as its first cell, yet counts as a comment. The last line has an
  // empty first cell but starts with a quote, so it is data.
  const std::string text = "id;x\n;note;here\n7;y\n\";\";z\n";
  cCsvTable t;
  ASSERT_TRUE(t.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  std::vector<bool> comments;
  std::vector<std::string> firsts;
  // The first row is already current after Parse, so the body must run before NextRow or that row
  // would be missed.
  do {
    comments.push_back(t.IsCommentRow());
    firsts.push_back(t.GetCell(0));
  } while (t.NextRow());
  EXPECT_EQ(comments, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(firsts, (std::vector<std::string>{"id", "note", "7", ""}));
  EXPECT_FALSE(t.IsCommentRow());  // past the end
}

TEST(CsvTableTest, CellsOutsideTheRowAreEmptyAndTheWalkStopsAtTheEnd) {
  const std::string text = "1;2;3\n4;5;6;7;8\n";
  cCsvTable t;
  ASSERT_TRUE(t.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // The count is 5, from the second row, although the current row has only three cells. A column
  // below the count can therefore still be absent from a row, as cells 3 and 4 are here.
  EXPECT_EQ(t.GetColumnCount(), 5);
  EXPECT_EQ(t.GetCell(2), "3");
  EXPECT_EQ(t.GetCell(3), "");
  EXPECT_EQ(t.GetCell(4), "");
  EXPECT_EQ(t.GetCell(5), "");
  EXPECT_EQ(t.GetCell(-1), "");
  EXPECT_EQ(t.GetInt(1), 2);
  ASSERT_TRUE(t.NextRow());
  EXPECT_EQ(t.GetCell(4), "8");
  EXPECT_FALSE(t.NextRow());
  // A further step past the end must fail again and not wrap round to the first row.
  EXPECT_FALSE(t.NextRow());
  EXPECT_FALSE(t.IsValid());
  EXPECT_EQ(t.GetCell(0), "");  // no current row: nothing to read, no crash
  EXPECT_EQ(t.GetInt(0), 0);

  // A counted loop of a loader ends with the table.
  ASSERT_TRUE(t.Parse(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  int seen = 0;
  // Parsing again puts the cursor back on the first row after the walk above ran off the end. If
  // IsValid stayed true there, the loop would run to its bound and seen would be 100.
  for (int i = 0; i < 100 && t.IsValid(); ++i, t.NextRow()) ++seen;
  EXPECT_EQ(seen, 2);
}

// Gives each test its own folder as working directory, so files written below mDir are found by
// relative paths. mDir must be declared before mCwd, which is built from its path and destroyed
// before it.
class CsvLoadTest : public ::testing::Test {
 protected:
  CsvLoadTest() : mCwd(mDir.Path()) {}
  TempDir mDir;
  ScopedCwd mCwd;
};

TEST_F(CsvLoadTest, LoadsLooseFilesAndArchiveEntriesAndGivesEveryFileBack) {
  WriteBytes(mDir / "data" / "csv_files" / "center.csv", "scene;l\n100;5\n");
  std::string pkg, error;
  ASSERT_TRUE(pkg::BuildArchive({{u"scene_names.csv", Utf16Bytes("a;b\r\nc;d\r\n"), true, false}}, pkg::Options{},
                                pkg, error));
  WriteBytes(mDir / "data" / "language.pkg", pkg);
  // Taken before the first load and compared at the end, while the tables are still alive: neither
  // a loaded table nor a failed load may keep a file open.
  const size_t open = GetFileManager().GetOpenFileCount();

  cCsvTable loose(u"data/csv_files/center.csv");
  ASSERT_TRUE(loose.IsValid());
  EXPECT_EQ(loose.GetCell(0), "scene");
  cCsvTable fallback;
  // The archive's path without its extension names the folder, so center.csv is read from
  // data/csv_files.
  ASSERT_TRUE(fallback.LoadPacked(u"data/csv_files.pkg", u"center.csv"));  // no archive: loose folder
  ASSERT_TRUE(fallback.NextRow());
  EXPECT_EQ(fallback.GetInt(0), 100);

  cCsvTableW wide;
  // The entry was stored as scene_names.csv, so the lookup must ignore case.
  ASSERT_TRUE(wide.LoadPacked(u"data/language.pkg", u"Scene_Names.CSV"));
  EXPECT_EQ(wide.GetRowCount(), 2);
  // LoadPacked must leave no archive mounted once the entry has been read.
  EXPECT_EQ(GetFileManager().GetMountCount(), 0u);

  EXPECT_FALSE(wide.Load(u"data/none.csv"));
  EXPECT_FALSE(wide.LoadPacked(u"data/language.pkg", u"none.csv"));
  // The two rows loaded earlier are gone: a failed load leaves an empty table, not the previous
  // content.
  EXPECT_EQ(wide.GetRowCount(), 0);
  cCsvTable emptyFile;
  WriteBytes(mDir / "e.csv", "");
  EXPECT_FALSE(emptyFile.Load(u"e.csv"));
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), open);
}

// A table in the other encoding is not read and its file is named in the log.
class CsvEncodingTest : public CsvLoadTest {
 protected:
  std::string Log() const { return mLog.Text(); }
  ScopedLogFolder mLog{mDir.Path()};
};

TEST_F(CsvEncodingTest, TablesInTheOtherEncodingAreNamedAndNotRead) {
  const std::string utf16 = Utf16Bytes("name;value\r\nlogo.png;1\r\n");
  const std::string utf16NoMark = utf16.substr(2);
  std::string utf16BigEndian = "\xFE\xFF";
  // Starts at 2 to skip the little-endian mark, then swaps each pair, so 'n' turns from 6E 00 into
  // 00 6E.
  for (size_t i = 2; i + 1 < utf16.size(); i += 2) utf16BigEndian += {utf16[i + 1], utf16[i]};
  const std::string eightBit = "name;value\r\nlogo.png;1\r\n";
  struct Case {
    const char* file;
    std::string bytes;
    bool wide;     // read as a UTF-16 table
    bool read;     // the table is read
    const char* line;  // the log line's end ("" when nothing is said)
  };
  // The mark is optional for both table types, so c and d, and likewise e and f, must give the
  // same result with and without it. Big-endian text is refused by the wide table and reported as
  // 8-bit.
  const Case cases[] = {
      {"a.csv", eightBit, false, true, ""},
      {"b.csv", "\xEF\xBB\xBF" + eightBit, false, true, ""},
      {"c.csv", utf16, false, false, "c.csv is not 8-bit text (it reads as UTF-16) and is not read"},
      {"d.csv", utf16NoMark, false, false, "d.csv is not 8-bit text (it reads as UTF-16) and is not read"},
      {"e.csv", utf16, true, true, ""},
      {"f.csv", utf16NoMark, true, true, ""},
      {"g.csv", eightBit, true, false, "g.csv is not UTF-16 text (it reads as 8-bit) and is not read"},
      {"h.csv", "\xEF\xBB\xBF" + eightBit, true, false, "h.csv is not UTF-16 text (it reads as 8-bit) and is not read"},
      {"i.csv", utf16BigEndian, true, false, "i.csv is not UTF-16 text (it reads as 8-bit) and is not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(mDir / c.file, c.bytes);
    const std::u16string path = txt::Utf8ToUtf16(c.file);
    bool read = false;
    int columns = 0;
    if (c.wide) {
      cCsvTableW t;
      read = t.Load(path);
      columns = t.GetColumnCount();
    } else {
      cCsvTable t;
      read = t.Load(path);
      columns = t.GetColumnCount();
    }
    EXPECT_EQ(read, c.read);
    // Both lines hold two cells. A refused table must report no columns, which shows that nothing
    // was split before the refusal.
    EXPECT_EQ(columns, c.read ? 2 : 0);
    const std::string log = Log();
    // One log serves all the cases of a test, so the search includes the file name, which differs
    // from case to case. Otherwise a line from an earlier case could match.
    const std::string named = std::string("Table ") + c.file + " is not";
    if (*c.line) {
      EXPECT_NE(log.find(std::string("Table ") + c.line), std::string::npos) << log;
    } else {
      EXPECT_EQ(log.find(named), std::string::npos) << log;
    }
  }
  // An archive entry is named by the archive and the entry.
  std::string pkg, error;
  ASSERT_TRUE(pkg::BuildArchive({{u"plain.csv", eightBit, true, false}}, pkg::Options{}, pkg, error));
  WriteBytes(mDir / "tables.pkg", pkg);
  cCsvTableW wide;
  EXPECT_FALSE(wide.LoadPacked(u"tables.pkg", u"plain.csv"));
  EXPECT_NE(Log().find("Table tables.pkg:plain.csv is not UTF-16 text"), std::string::npos) << Log();
}

// A table whose bytes are no text of its encoding (cut, overwritten, garbled)
// is not read, and the log names it with the reason.
TEST_F(CsvEncodingTest, DamagedTablesAreNamedWithTheReasonAndNotRead) {
  const std::string wide = Utf16Bytes("name;value\r\nlogo.png;1\r\n");  // with its mark
  // Overwrites bytes without changing the length, so offsets in the expected reasons count from
  // the start of the file, mark included. Offset 6 is the third character, the 'm' of "name": (6 -
  // 2) / 2 = 2.
  auto at = [](std::string bytes, size_t offset, std::string put) { return bytes.replace(offset, put.size(), put); };
  struct Case {
    const char* file;
    std::string bytes;
    bool wide;
    const char* reason;  // "" for a table that is read
  };
  // The 8-bit header line takes 12 bytes, so the control byte after "x" is at 13. A cut sequence
  // is reported where it starts, at 14, not where the data ends. The wide text has 24 characters
  // and a mark, 50 bytes in all, hence 51 with one more and byte 50 for a surrogate appended to
  // it. A tab and a proper surrogate pair must pass.
  const Case cases[] = {
      // Text of every kind the tables hold is read.
      {"good8.csv", "name;value\r\n\"caf\xC3\xA9\";\t1\r\n\xF0\x9F\x98\x80;2\r\n", false, ""},
      {"good16.csv", wide + std::string("\x3D\xD8\x00\xDE;\x00" "3\x00\r\x00\n\x00", 12), true, ""},
      // Damage in 8-bit tables.
      {"control8.csv", "name;value\r\nx\x01y;1\r\n", false, "control byte 0x01 at byte 13"},
      {"latin8.csv", "name;value\r\ncaf\xE9;1\r\n", false, "no UTF-8 text at byte 15"},
      {"cut8.csv", "name;value\r\nx;\xE2\x82", false, "no UTF-8 text at byte 14"},
      {"overlong8.csv", "a;\xC0\xAF\r\n", false, "no UTF-8 text at byte 2"},
      {"surrogate8.csv", "a;\xED\xA0\x80\r\n", false, "no UTF-8 text at byte 2"},
      // Damage in UTF-16 tables.
      {"odd16.csv", wide + "x", true, "an odd number of bytes (51)"},
      {"control16.csv", at(wide, 6, std::string("\x07\x00", 2)), true, "control character U+0007 at byte 6"},
      {"lone_high16.csv", at(wide, 8, std::string("\x00\xD8", 2)), true, "an unpaired surrogate at byte 8"},
      {"lone_low16.csv", at(wide, 8, std::string("\x00\xDC", 2)), true, "an unpaired surrogate at byte 8"},
      {"high_at_end16.csv", wide + "\x01\xD8", true, "an unpaired surrogate at byte 50"},
      {"nonchar16.csv", at(wide, 4, "\xFF\xFF"), true, "no character U+FFFF at byte 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    WriteBytes(mDir / c.file, c.bytes);
    const std::u16string path = txt::Utf8ToUtf16(c.file);
    bool read = false;
    if (c.wide) {
      cCsvTableW t;
      read = t.Load(path);
    } else {
      cCsvTable t;
      read = t.Load(path);
    }
    const std::string log = Log();
    const std::string line = std::string("Table ") + c.file + " is damaged (" + c.reason + ") and is not read";
    if (*c.reason) {
      EXPECT_FALSE(read);
      EXPECT_NE(log.find(line), std::string::npos) << log;
    } else {
      EXPECT_TRUE(read);
      // Stricter than searching for the damage line: a table that is read must not be named in the
      // log with any complaint.
      EXPECT_EQ(log.find(std::string("Table ") + c.file), std::string::npos) << log;
    }
  }
}

}  // namespace
