// Interface vocabularies: language columns, row tags, limits and missing files.
#include "app/shell/vocabulary.h"

#include <gtest/gtest.h>

#include "menu_env.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// A GUI table: tag; note; then nine language columns named after the language.
std::string GuiRow(const std::string& tag, const std::string& text) {
  // Each text ends in its language code, so an expected value such as "new-eng" shows which column
  // was read. With the tag and the note in front, "rus" is column 2 and "eng" column 3.
  std::string row = tag + ";note";
  for (const char* lang : {"rus", "eng", "esp", "fra", "ger", "por", "bul", "tur"}) row += ";" + text + "-" + lang;
  return row + "\r\n";
}

// Plan rows have no note and no "por" column, so their column numbers differ from the GUI table's:
// "eng" is 2 here and "bul" is 6, against 3 and 8.
std::string PlanRow(const std::string& key, const std::string& text) {
  std::string row = key;
  for (const char* lang : {"rus", "eng", "esp", "fra", "ger", "bul", "tur"}) row += ";" + text + "-" + lang;
  return row + "\r\n";
}

// The loader finds its files by relative path, so the working directory is pointed at a temporary
// one. Member order matters: mCwd is built from mDir and is destroyed before it.
class VocabularyTest : public ::testing::Test {
 protected:
  void WriteGui(const std::string& rows) {
    // A heading row goes in front of the given rows; the loader skips it, so the first row passed
    // in becomes text 0.
    WriteBytes(mDir.Path() / "data/language/gui_vocabular.csv", Utf16Bytes("tag;note;languages\r\n" + rows));
  }
  void WritePlan(const std::string& rows) {
    WriteBytes(mDir.Path() / "data/language/plan_vocabular.csv", Utf16Bytes("key;languages\r\n" + rows));
  }
  static std::string Gui(int n) { return txt::Utf16ToUtf8(gGuiText[n]); }
  static std::string Plan(const std::string& key) { return txt::Utf16ToUtf8(gPlanText[txt::Utf8ToUtf16(key)]); }

  TempDir mDir;
  menu_test::ScopedCwd mCwd{mDir.Path()};
  LogCapture mLog;
};

TEST_F(VocabularyTest, LanguageSelectsTheColumn) {
  WriteGui(GuiRow("1", "new") + GuiRow("2", "load"));
  WritePlan(PlanRow("study", "Study"));
  struct Case {
    const char16_t* code;
    const char* gui;   // suffix of GUI text 0
    const char* plan;  // suffix of the plan text
    int fallbacks;     // tables without a column of their own for the language
  };
  // A language a table has no column for reads English, and the log says so once per table.
  for (Case c : {Case{u"rus", "rus", "rus", 0}, Case{u"eng", "eng", "eng", 0}, Case{u"usa", "eng", "eng", 0},
                 Case{u"esp", "esp", "esp", 0}, Case{u"fra", "fra", "fra", 0}, Case{u"ger", "ger", "ger", 0},
                 Case{u"por", "por", "eng", 1}, Case{u"bul", "bul", "bul", 0}, Case{u"tur", "tur", "tur", 0},
                 Case{u"ita", "eng", "eng", 2}, Case{u"xyz", "eng", "eng", 2}}) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.code));
    // The log keeps growing over the whole loop, so the messages are counted as a difference
    // around each load. For "por" the difference is 1, because the GUI table has that column and
    // the plan table does not.
    const int before = mLog.Count("the English text is used");
    LoadVocabularies(c.code);
    EXPECT_EQ(Gui(0), std::string("new-") + c.gui);
    EXPECT_EQ(Gui(1), std::string("load-") + c.gui);
    EXPECT_EQ(Plan("study"), std::string("Study-") + c.plan);
    EXPECT_EQ(mLog.Count("the English text is used") - before, c.fallbacks);
  }
  EXPECT_EQ(mLog.Count("plan_vocabular.csv has no column for the language \"por\""), 1);
}

TEST_F(VocabularyTest, CommentsAreNotCountedAndAStarEndsTheTable) {
  // A tag of ";" makes the row start with the separator, which marks a comment. It uses up no
  // index, so "b" lands at 1 right after "a", and nothing from the "*" row onwards is stored.
  WriteGui(GuiRow("1", "a") + GuiRow(";", "comment") + GuiRow("2", "b") + GuiRow("*", "end") + GuiRow("3", "after"));
  WritePlan(PlanRow("k1", "x") + PlanRow(";k2", "comment") + PlanRow("k1", "later") + PlanRow("*", "end") +
            PlanRow("k3", "after"));
  LoadVocabularies(u"eng");
  EXPECT_EQ(Gui(0), "a-eng");
  EXPECT_EQ(Gui(1), "b-eng");
  EXPECT_EQ(Gui(2), "");
  EXPECT_EQ(Plan("k1"), "later-eng");  // the later row of a key wins
  EXPECT_EQ(gPlanText.count(u";k2"), 0u);
  EXPECT_EQ(gPlanText.count(u"k3"), 0u);
  EXPECT_EQ(gPlanText.size(), 1u);
}

TEST_F(VocabularyTest, ShortRowGivesAnEmptyText) {
  // This row ends at column 2 and English is column 3, so its text is empty. The row still takes
  // index 0, which keeps "b" at index 1.
  WriteGui("1;note;rus\r\n" + GuiRow("2", "b"));
  WritePlan("k;rus\r\n");
  LoadVocabularies(u"eng");
  EXPECT_EQ(Gui(0), "");
  EXPECT_EQ(Gui(1), "b-eng");
  EXPECT_EQ(Plan("k"), "");
  EXPECT_EQ(gPlanText.count(u"k"), 1u);
}

TEST_F(VocabularyTest, RowsAndTextsBeyondTheTableAreDroppedWithAWarning) {
  std::string rows;
  // All these rows carry the tag "1" and still fill successive entries: the index comes from the
  // row's position, not from its tag.
  for (int i = 0; i < kGuiTextCount + 5; ++i) rows += GuiRow("1", "t" + std::to_string(i));
  // This overlong row lies past the limit and is dropped before its length matters, so the cut
  // warning below is counted once.
  rows += "1;note;r;" + std::string(600, 'x') + "\r\n";
  WriteGui(GuiRow("1", std::string(600, 'y')) + rows);
  WritePlan(PlanRow("k", "v"));
  LoadVocabularies(u"eng");
  EXPECT_EQ(Gui(0).size(), size_t(kGuiTextUnits - 1));
  EXPECT_EQ(Gui(0).substr(0, 3), "yyy");
  // The "y" row takes index 0 and shifts the others by one: "t0" is at 1, and the last entry holds
  // the number kGuiTextCount - 2.
  EXPECT_EQ(Gui(kGuiTextCount - 1), "t" + std::to_string(kGuiTextCount - 2) + "-eng");
  EXPECT_EQ(mLog.Count("gui_vocabular.csv: more than 213 texts, the rest is ignored"), 1);
  EXPECT_EQ(mLog.Count("is longer than 511 characters and is cut"), 1);
  // The plan table is still read.
  EXPECT_EQ(Plan("k"), "v-eng");
}

TEST_F(VocabularyTest, MissingFilesAreLoggedAndLeaveTablesEmpty) {
  WritePlan(PlanRow("k", "v"));
  LoadVocabularies(u"eng");
  EXPECT_EQ(mLog.Count("File gui_vocabular.csv not found"), 1);
  // The tables are globals that outlive a load, so they have to be emptied even when there is no
  // file to read.
  EXPECT_EQ(Gui(0), "");
  EXPECT_TRUE(gPlanText.empty());  // not read when the GUI table is missing

  WriteGui(GuiRow("1", "a"));
  // The plan file written at the start of the test has to go, so that this load finds the GUI
  // table alone. The GUI texts read before the failure are kept.
  std::filesystem::remove(mDir.Path() / "data/language/plan_vocabular.csv");
  LoadVocabularies(u"eng");
  EXPECT_EQ(mLog.Count("File plan_vocabular.csv not found"), 1);
  EXPECT_EQ(Gui(0), "a-eng");
  EXPECT_TRUE(gPlanText.empty());
}

TEST_F(VocabularyTest, HeadingOnlyGivesNoTexts) {
  WriteGui("");
  WritePlan("");
  LoadVocabularies(u"eng");
  EXPECT_EQ(Gui(0), "");
  EXPECT_TRUE(gPlanText.empty());
}

// GUI columns start at 2, after tag and note, and plan columns at 1, after the key. The plan table
// has no "por" column, so "por" gives the English 2 there and "bul" and "tur" follow "ger"
// directly.
TEST(VocabularyColumns, ByLanguageCode) {
  struct Case {
    const char16_t* code;
    int gui, plan;
  };
  // Codes without a column of their own read the English one.
  for (Case c : {Case{u"rus", 2, 1}, Case{u"eng", 3, 2}, Case{u"usa", 3, 2}, Case{u"esp", 4, 3}, Case{u"fra", 5, 4},
                 Case{u"ger", 6, 5}, Case{u"por", 7, 2}, Case{u"bul", 8, 6}, Case{u"tur", 9, 7},
                 Case{u"ita", 3, 2}, Case{u"ENG", 3, 2}}) {
    EXPECT_EQ(GuiTextColumn(c.code), c.gui) << txt::Utf16ToUtf8(c.code);
    EXPECT_EQ(PlanTextColumn(c.code), c.plan) << txt::Utf16ToUtf8(c.code);
  }
}

}  // namespace
