/*
 * Checks PropertyFile in three stages: parsing text from memory in its three formats, reading and
 * changing values by key, and saving to and loading from disk. Keys are held in lower case and
 * values as text, which the typed getters convert on each request. The disk tests also count the
 * file manager's open files, because Load and LoadText differ in who has to close the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "app/files/property_file.h"
#include "files/test_util.h"

using namespace files_test;

namespace {

using Table = std::map<std::string, std::string>;

// Turns keys and values into UTF-8 so that the expected tables can be written as plain literals.
// The map sorts by key, so the order of GetValues does not matter.
Table ToTable(const PropertyFile& p) {
  Table t;
  for (const auto& [k, v] : p.GetValues()) t[txt::Utf16ToUtf8(k)] = txt::Utf16ToUtf8(v);
  return t;
}

struct ParseCase {
  const char* name;
  std::string bytes;  // UTF-16LE
  // kLines takes one line as key and the next as value. In kText a value runs to the next '#' or
  // the end of the text, and in kSections to the next key line, so both can hold line breaks.
  PropertyFormat format;
  // False is expected exactly where no pair comes out of the text, so the table is empty in those
  // cases.
  bool ok;
  Table values;
};

// U16 gives the bytes without a byte order mark, Marked puts one in front; parsing has to accept
// both.
std::string U16(const std::string& utf8) { return Utf16Bytes(utf8, false); }
std::string Marked(const std::string& utf8) { return Utf16Bytes(utf8, true); }

class PropertyParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PropertyParseTest, ReadsPairsOfKeyAndValueLines) {
  PropertyFile p;
  p.SetString(u"left over", u"from before");  // every load starts empty
  EXPECT_EQ(p.Parse(GetParam().bytes.data(), GetParam().bytes.size(), GetParam().format), GetParam().ok);
  EXPECT_EQ(ToTable(p), GetParam().values);
}

// In kLines a run of line breaks counts as one, so an empty value is lost and the next key is
// taken for it: [a], [b], [c], x gives a = "[b]" and c = "x". A bad key line is skipped together
// with its value, which keeps later pairs in step. The length 14 in the NUL case covers the text
// up to and including the 2. kText drops exactly one unit after the bracket, so after CR LF the
// value still starts with LF, while after a lone LF it does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, PropertyParseTest,
    ::testing::Values(
        ParseCase{"KeyLowerCasedValueKeepsBlanks", Marked("[Music Volume]\r\n   0.40000\r\n"), PropertyFormat::kLines,
                  true, {{"music volume", "   0.40000"}}},
        ParseCase{"ByteSwappedMarkSkippedToo", U16("\xEF\xBF\xBE[a]\r\nb\r\n"), PropertyFormat::kLines, true,
                  {{"a", "b"}}},
        ParseCase{"NoMark", U16("[a]\nb\n[c]\nd"), PropertyFormat::kLines, true, {{"a", "b"}, {"c", "d"}}},
        ParseCase{"MissingValueShiftsPairs", Marked("[a]\r\n[b]\r\n[c]\r\nx\r\n"), PropertyFormat::kLines, true,
                  {{"a", "[b]"}, {"c", "x"}}},
        ParseCase{"BlankLinesVanish", Marked("[a]\r\n\r\n\r\nvalue\r\n\n\r[b]\rz"), PropertyFormat::kLines, true,
                  {{"a", "value"}, {"b", "z"}}},
        ParseCase{"LastKeyWithoutValueIgnored", Marked("[a]\r\n1\r\n[b]\r\n"), PropertyFormat::kLines, true,
                  {{"a", "1"}}},
        ParseCase{"LaterValueWins", Marked("[A]\r\n1\r\n[a]\r\n2\r\n"), PropertyFormat::kLines, true, {{"a", "2"}}},
        ParseCase{"ShortKeyLineSkipped", Marked("[\r\nx\r\n[b]\r\ny\r\n"), PropertyFormat::kLines, true,
                  {{"b", "y"}}},
        ParseCase{"KeyWithoutBracketsSkipped", Marked("key\r\nv\r\n[b\r\nw\r\nc]\r\nu\r\n[d]\r\ny\r\n"),
                  PropertyFormat::kLines, true, {{"d", "y"}}},
        ParseCase{"EmptyBrackets", Marked("[]\r\nnothing\r\n"), PropertyFormat::kLines, true, {{"", "nothing"}}},
        ParseCase{"NulEndsTheText", Marked(std::string("[a]\r\n1\r\n[b]\r\n2", 14) + std::string(1, '\0') + "\r\n[c]\r\n3"),
                  PropertyFormat::kLines, true, {{"a", "1"}, {"b", "2"}}},
        ParseCase{"OddByteIgnored", U16("[a]\r\nxy") + "!", PropertyFormat::kLines, true, {{"a", "xy"}}},
        ParseCase{"Empty", "", PropertyFormat::kLines, false, {}},
        ParseCase{"OnlyMark", Marked(""), PropertyFormat::kLines, false, {}},
        ParseCase{"OnlyAKey", Marked("[a]\r\n"), PropertyFormat::kLines, false, {}},
        ParseCase{"TextValuesRunToHash", Marked("[Credits]\r\nline 1\r\nline 2#[next]\r\nv#"), PropertyFormat::kText,
                  true, {{"credits", "\nline 1\r\nline 2"}, {"next", "\nv"}}},
        ParseCase{"TextLastValueWithoutHash", Marked("[a]\nend of text"), PropertyFormat::kText, true,
                  {{"a", "end of text"}}},
        ParseCase{"SectionsSpanLines", Marked("[A]\r\nvalue one\r\nmore\r\n[b]\r\nv2\r\n"), PropertyFormat::kSections,
                  true, {{"a", "value one\r\nmore"}, {"b", "v2"}}},
        ParseCase{"SectionsShortKeySkipped", Marked("[\r\nx\r\n[b]\r\nv\r\n"), PropertyFormat::kSections, true,
                  {{"b", "v"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PropertyFileTest, ASecondLoadLeavesNothingOfTheFirst) {
  PropertyFile p;
  // The longer text comes first, so that anything kept from it, in the values or in a reused
  // buffer, would show up after the shorter one.
  const std::string longer = Marked("[a]\r\n" + std::string(20000, 'x') + "\r\n[b]\r\n2\r\n");
  const std::string shorter = Marked("[c]\r\n3\r\n");
  ASSERT_TRUE(p.Parse(longer.data(), longer.size(), PropertyFormat::kLines));
  ASSERT_TRUE(p.Parse(shorter.data(), shorter.size(), PropertyFormat::kLines));
  EXPECT_EQ(ToTable(p), (Table{{"c", "3"}}));
}

TEST(PropertyFileTest, SettersAndGetters) {
  PropertyFile p;
  // Floats are stored with five decimals, padded with blanks to ten characters. The width is a
  // minimum: 123456.50000 has twelve characters and is not cut.
  p.SetFloat(u"Music Volume", 0.4f);
  p.SetFloat(u"one", 1.0f);
  p.SetFloat(u"big", 123456.5f);
  p.SetInt(u"X RESOLUTION", -1280);
  p.SetString(u"list", u"a", true);  // append on a missing key just sets it
  // The third argument appends with a blank between old and new, giving "a b". Without it a later
  // value replaces the earlier one, as with name below, whatever the case of the key.
  p.SetString(u"LIST", u"b", true);
  p.SetString(u"name", u"first");
  p.SetString(u"Name", u"second");
  EXPECT_EQ(p.GetString(u"music volume"), u"   0.40000");
  EXPECT_EQ(p.GetString(u"one"), u"   1.00000");
  EXPECT_EQ(p.GetString(u"big"), u"123456.50000");
  EXPECT_FLOAT_EQ(p.GetFloat(u"MUSIC VOLUME", 9.0f), 0.4f);
  EXPECT_EQ(p.GetInt(u"x resolution", 0), -1280);
  EXPECT_EQ(p.GetString(u"list"), u"a b");
  EXPECT_EQ(p.GetString(u"name"), u"second");
  EXPECT_EQ(p.GetString(u"missing"), u"");
  EXPECT_EQ(p.GetInt(u"missing", 77), 77);
  EXPECT_FLOAT_EQ(p.GetFloat(u"missing", 2.5f), 2.5f);
  // The default applies only to a missing key. A key that is there but holds no number gives 0,
  // not the 5 passed here.
  EXPECT_EQ(p.GetInt(u"name", 5), 0);  // text reads as 0
  EXPECT_TRUE(p.Find(u"NAME"));
  // Find lower-cases the key it is given and FindExact does not. Since stored keys are lower case,
  // a name with capitals can never match exactly.
  EXPECT_FALSE(p.FindExact(u"NAME"));
  EXPECT_TRUE(p.FindExact(u"name"));
  p.Clear();
  EXPECT_FALSE(p.Find(u"name"));
}

TEST(PropertyFileTest, ListGettersSkipEmptyPieces) {
  PropertyFile p;
  p.SetString(u"strings", u"a,,b;\tc;");
  // Blanks, tabs, commas and semicolons all separate numbers, and several in a row count as one.
  // The x is a piece of its own and reads as 0, so it keeps its place in the list instead of
  // vanishing.
  p.SetString(u"ints", u" 1, 2;;-3 x\t40");
  p.SetString(u"floats", u"0.5;;1e1, .25");
  // CR and LF both end a line, alone or together, and the empty line between one and two is left
  // out.
  p.SetString(u"lines", u"one\r\n\r\ntwo\rthree\n");
  p.SetString(u"empty", u"");
  EXPECT_EQ(p.GetStringList(u"strings"), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(p.GetIntList(u"ints"), (std::vector<int>{1, 2, -3, 0, 40}));
  EXPECT_EQ(p.GetFloatList(u"floats"), (std::vector<float>{0.5f, 10.0f, 0.25f}));
  EXPECT_EQ(p.GetLines(u"lines"), (std::vector<std::u16string>{u"one", u"two", u"three"}));
  EXPECT_TRUE(p.GetStringList(u"empty").empty());
  EXPECT_TRUE(p.GetIntList(u"missing").empty());
  // A value far beyond 8192 units splits as well.
  p.SetString(u"long", std::u16string(20000, u'z') + u",end");
  EXPECT_EQ(p.GetStringList(u"long").back(), u"end");
}

class PropertyFileDiskTest : public ::testing::Test {
 protected:
  std::u16string Path(const char* name) const { return mDir.U16() + u"/" + txt::Utf8ToUtf16(name); }
  TempDir mDir;
};

TEST_F(PropertyFileDiskTest, SaveWritesSortedLowerCaseKeysWithCrLfAndMark) {
  // The old file is longer than the new content, so the byte comparison would catch a leftover
  // tail.
  WriteBytes(mDir / "p.cfg", std::string(4000, 'o'));  // an older, longer file
  PropertyFile p;
  p.SetString(u"Zeta", u"1");
  p.SetFloat(u"Music Volume", 0.4f);
  p.SetString(u"alpha", u"x y");
  ASSERT_TRUE(p.Save(Path("p.cfg"), true));
  // The expected bytes fix the whole format: mark first, keys sorted and lower-cased in brackets,
  // and CR LF after every line, the last included. The blanks before 0.40000 belong to the value
  // and have to survive.
  EXPECT_EQ(ReadBytes(mDir / "p.cfg"),
            Marked("[alpha]\r\nx y\r\n[music volume]\r\n   0.40000\r\n[zeta]\r\n1\r\n"));
  EXPECT_FALSE(std::filesystem::exists(mDir / "p.cfg.tmp"));

  PropertyFile back;
  // With false as second argument, Save reads the file into the object instead of writing it. This
  // is a full round trip: back starts empty and must end up with the same values as p.
  ASSERT_TRUE(back.Save(Path("p.cfg"), false));
  EXPECT_EQ(back.GetValues(), p.GetValues());
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), 0u);  // Load gave the file back
}

TEST_F(PropertyFileDiskTest, FailedSavesKeepTheOldFile) {
  WriteBytes(mDir / "p.cfg", "old");
  PropertyFile empty;
  // An object without values refuses to save, so an existing file is not replaced by an empty one.
  EXPECT_FALSE(empty.Save(Path("p.cfg"), true));
  EXPECT_EQ(ReadBytes(mDir / "p.cfg"), "old");

  PropertyFile p;
  p.SetInt(u"a", 1);
  EXPECT_FALSE(p.Save(Path("missing/p.cfg"), true));
  // A folder where the temporary file would go makes the write fail.
  std::filesystem::create_directories(mDir / "p.cfg.tmp" / "x");
  // The new content goes to the .tmp name first, so a failure there leaves p.cfg untouched. The
  // folder x inside keeps p.cfg.tmp from being removed like an empty folder.
  EXPECT_FALSE(p.Save(Path("p.cfg"), true));
  EXPECT_EQ(ReadBytes(mDir / "p.cfg"), "old");
}

TEST_F(PropertyFileDiskTest, LoadGivesTheFileBackAndLoadTextLeavesItToTheCaller) {
  WriteBytes(mDir / "c.txt", Marked("[intro]\r\nhello#"));
  WriteBytes(mDir / "empty.cfg", "");
  const size_t before = GetFileManager().GetOpenFileCount();
  PropertyFile p;
  // Load closes the file even when parsing fails, as it does for this empty one, and it takes a
  // null file as a plain failure. The count therefore has to be back at its starting value.
  EXPECT_FALSE(p.Load(GetFileManager().OpenFile(Path("empty.cfg"))));
  EXPECT_FALSE(p.Load(nullptr));
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), before);

  iFile* f = GetFileManager().OpenFile(Path("c.txt"));
  ASSERT_TRUE(p.LoadText(f));
  EXPECT_EQ(p.GetString(u"intro"), u"\nhello");
  // LoadText leaves the file open, so the count is one higher until the caller closes it. A caller
  // that treated it like Load would leave the file open.
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), before + 1);
  GetFileManager().CloseFile(f);
  EXPECT_EQ(GetFileManager().GetOpenFileCount(), before);
}

}  // namespace
