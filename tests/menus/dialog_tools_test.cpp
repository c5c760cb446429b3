// The writers' tools of the conversation box: the translation templates made
// from the per-person dialog tables (written into the user folder) and the
// dialog browser that steps through one person's rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "conversation_fixture.h"
#include "gamedata/story.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

namespace {

namespace fs = std::filesystem;

// ---- translation templates ---------------------------------------------------------------------

class TemplateTest : public conversation_test::ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    mOldLanguage = GetConfig().mLanguage;
    mOldUserFolder = GetGameData().mUserFolder;
    GetGameData().mUserFolder = txt::Utf8ToUtf16((mDir.Path() / "user").string());
    MakeAnna();
    MakePerson(4, "boris", "m");
    MakePerson(5, "doc", "m");      // no table
    MakePerson(6, "walker", "m");   // a table, after a person without one
    MakePerson(7, "ghost", "-");    // never talks: no template
    MakePerson(129, "heroine", "f");
    Source("anna",
           "----- anna -------;\n"
           "SPEECHWORD;LINK;FLAG;SPEC;RUS;ENG;ES;FRA;GER;POR;ITA\n"
           "---\n"
           "hello;END;-;0;Privet;Hi;Hola;Salut;Hallo;Ola;Ciao\n"
           "---\n"
           "bye__2;anna/x;seen;1;R;E\n"
           "*\n"
           "late;END;-;0;x;x;x;x;x;x;x\n");
    Source("boris", "title\nheading\nexam;END;-;1;r;Exam?;e;f;g;p;i\n");
    Source("walker", "title\nheading\nhi;END;-;0;r;Hi;e;f;g;p;i\n");
    Source("heroine", "title\nheading\nhi;END;-;0;r;Hi;e;f;g;p;i\n");
    Source("ghost", "title\nheading\nhi;END;-;0;r;Hi;e;f;g;p;i\n");
  }
  void TearDown() override {
    GetConfig().mLanguage = mOldLanguage;
    GetGameData().mUserFolder = mOldUserFolder;
    ConversationTest::TearDown();
  }
  void Source(const std::string& person, const std::string& text) {
    sheet_test::WriteBytes(mDir.Path() / ("data/dialog/speech/" + person + ".csv"), sheet_test::Utf16Bytes(text));
  }
  fs::path Template(const std::string& person) const { return mDir.Path() / "user/temp_basic" / (person + ".csv"); }
  static std::string Bytes(const std::string& utf8) {
    return std::string("\xFF\xFE", 2) + txt::EncodeUtf16LE(txt::Utf8ToUtf16(utf8), false);
  }

  std::u16string mOldLanguage, mOldUserFolder;
};

TEST_F(TemplateTest, EveryTalkingPersonGetsATemplateInTheUserFolderWithAByteOrderMark) {
  GetConfig().mLanguage = u"eng";
  // An older, longer template of the same name is replaced whole.
  fs::create_directories(Template("anna").parent_path());
  sheet_test::WriteBytes(Template("anna"), std::string(4000, 'x'));
  Box().ExportTranslationTemplate();
  const std::string anna = Bytes(
      "----- anna -------;\r\n"
      "SPEECHWORD;LINK;FLAG;SPEC;RUS;ENG;ES;FRA;GER;POR;ITA;XXX;\r\n"
      "---\r\n"
      "hello;END;-;0;Privet;Hi;Hola;Salut;Hallo;Ola;Ciao;...TUR...\r\n"
      "---\r\n"
      "bye__2;anna/x;seen;1;R;E;...ESP...;...FRA...;...GER...;...POR...;...ITA...;...TUR...\r\n");
  EXPECT_EQ(sheet_test::ReadBytes(Template("anna")), anna);
  EXPECT_TRUE(fs::exists(Template("boris")));
  // A person without a table is logged; the persons after it still get theirs.
  EXPECT_EQ(mLog.Count("Dialog data/dialog/speech/doc.csv not found"), 1);
  EXPECT_FALSE(fs::exists(Template("doc")));
  EXPECT_TRUE(fs::exists(Template("walker")));
  // Uid 129 and persons who never talk get none; no temporary file stays.
  EXPECT_FALSE(fs::exists(Template("heroine")));
  EXPECT_FALSE(fs::exists(Template("ghost")));
  for (const auto& entry : fs::directory_iterator(Template("anna").parent_path()))
    EXPECT_EQ(entry.path().extension(), ".csv") << entry.path();
  // A second export gives the same bytes.
  Box().ExportTranslationTemplate();
  EXPECT_EQ(sheet_test::ReadBytes(Template("anna")), anna);
}

TEST_F(TemplateTest, ALocalisedLanguageTakesItsColumnFromTheLocalisationFile) {
  GetConfig().mLanguage = u"ger";
  sheet_test::WriteBytes(mDir.Path() / "localization/ger/speech/anna.csv",
                         sheet_test::Utf16Bytes("title\nheading\n-;skipped\nhello;a;b;c;d;e;f;Guten Tag\n"));
  Box().ExportTranslationTemplate();
  const std::string anna = sheet_test::ReadBytes(Template("anna"));
  EXPECT_NE(anna.find(txt::EncodeUtf16LE(u"hello;END;-;0;Privet;Hi;Hola;Salut;Guten Tag;Ola;Ciao;...TUR...\r\n", false)),
            std::string::npos);
  EXPECT_NE(anna.find(txt::EncodeUtf16LE(u"bye__2;anna/x;seen;1;R;E;...ESP...;...FRA...;... translate! ...;", false)),
            std::string::npos);
  // No localisation file for boris: "..." and a log line for each row.
  const std::string boris = sheet_test::ReadBytes(Template("boris"));
  EXPECT_NE(boris.find(txt::EncodeUtf16LE(u"exam;END;-;1;r;Exam?;e;f;...;p;i;...TUR...\r\n", false)), std::string::npos);
  EXPECT_EQ(mLog.Count("Dialog localization/ger/speech/boris.csv not found"), 1);
}

TEST_F(TemplateTest, NamesThatAreNoPlainFileNamesNeverBecomePaths) {
  GetConfig().mLanguage = u"eng";
  Character& evil = MakePerson(8, "../evil", "m");
  (void)evil;
  Source("anna", "title\nheading\nhi;END;-;0;r;Hi;e;f;g;p;i\n");
  Box().ExportTranslationTemplate();
  EXPECT_FALSE(fs::exists(mDir.Path() / "user/evil.csv"));
  EXPECT_EQ(mLog.Count("Dialog ../evil not found"), 1);
  EXPECT_TRUE(fs::exists(Template("anna")));
}

// ---- the dialog browser ------------------------------------------------------------------------

class BrowserTest : public conversation_test::ConversationTest {
 protected:
  void SetUp() override {
    ConversationTest::SetUp();
    MakeAnna();
    cGameData& g = GetGameData();
    g.mDialogs = {Row(u"protagonist", u"p1", u"END", u"-", 0, u"P one"),
                  Row(u"anna", u"a1", u"END", u"-", 0, u"A one"),
                  Row(u"protagonist", u"p2__b", u"END", u"-", 0, u"P two"),
                  Row(u"protagonist", u"p3", u"END", u"-", 0, u"P three")};
    // What the key G does with "localisation".
    g.mDialogBrowse = 1;
    g.mDebugDialogMode = 1;
    g.mDialogOpen = 1;
    g.mSpeakerUid = 1;
    Settle();
  }
  void Next() {
    GetGameData().mSpeechStart = 1;
    Frame();
  }
  // The panel's line and the browser's person list of the last frame.
  bool PanelShows(const std::u16string& text) const {
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
      if (d.x == 125 && d.y == 45 && d.text == text) return true;
    return false;
  }
  std::set<int> ListRows() const {
    std::set<int> rows;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
      if (d.x == 300 && d.y >= 330 && d.y < 610) rows.insert(d.y);
    return rows;
  }
};

TEST_F(BrowserTest, RowsOfAPersonOneAClickWithPrevRepeatAndTheEnd) {
  cGameData& g = GetGameData();
  EXPECT_EQ(Box().mBrowsePerson, u"protagonist");
  Next();
  Frame();
  EXPECT_EQ(Box().mText, u"P one");
  EXPECT_TRUE(PanelShows(u" protagonist / p1"));
  // Any click shows the next row, with its full dialog id.
  ClickAt(900, 700);
  Frame();
  EXPECT_EQ(Box().mText, u"P two");
  EXPECT_TRUE(PanelShows(u" protagonist / p2__b"));
  // PREV steps back one row; on the first row it shows the first row again.
  ClickAt(140, 75);
  Frame();
  EXPECT_EQ(Box().mText, u"P one");
  ClickAt(140, 75);
  Frame();
  EXPECT_EQ(Box().mText, u"P one");
  // REPEAT reads the table again and shows the edited row.
  sheet_test::WriteBytes(mDir.Path() / "data/dialog/speech/dialog.csv",
                         sheet_test::Utf16Bytes("id;person;dialog;link;flag;spec;rus;eng\n"
                                                "1;protagonist;p1;END;-;0;r;P one, edited\n"
                                                "2;protagonist;p2;END;-;0;r;P two\n"));
  ClickAt(440, 75);
  Frame();
  EXPECT_EQ(Box().mText, u"P one, edited");
  // Past the last row the browser ends and the box closes.
  ClickAt(290, 75);
  Frame();
  EXPECT_EQ(Box().mText, u"P two");
  ClickAt(290, 75);
  Frame();
  EXPECT_FALSE(g.mDialogBrowse);
  EXPECT_FALSE(g.mDebugDialogMode);
  EXPECT_FALSE(g.mDialogOpen);
}

TEST_F(BrowserTest, ChoosingAPersonStartsItsRowsAndAPersonWithoutRowsKeepsTheLast) {
  cGameData& g = GetGameData();
  Next();
  Frame();
  // The list: persons (uid up to 127, m or f) and the three fixed entries.
  ASSERT_EQ(Box().mBrowseCount, 4);
  EXPECT_EQ(Box().mBrowseKeys[0], u"anna");
  EXPECT_EQ(Box().mBrowseKeys[1], u"protagonist");
  // Anna is the first entry.
  ClickAt(310, 335);
  Frame();
  EXPECT_EQ(Box().mBrowsePerson, u"anna");
  EXPECT_EQ(Box().mText, u"A one");
  EXPECT_EQ(g.mSpeakerUid, 3);
  // "all" has no rows here: the last row stays.
  ClickAt(310, 335 + 60);
  Frame();
  EXPECT_EQ(Box().mBrowsePerson, u"all");
  EXPECT_EQ(Box().mText, u"A one");
  EXPECT_TRUE(g.mDialogOpen);
  // Escape ends the browser.
  g.mEscapePressed = 1;
  Frame();
  EXPECT_FALSE(g.mDialogBrowse);
  EXPECT_FALSE(g.mDialogOpen);
}

TEST_F(BrowserTest, TheListPagesByTenAndShowsAShortRestWhole) {
  struct Case {
    int persons;
    std::vector<size_t> pages;  // rows shown on each page after NEXT clicks
  };
  // Anna is one person already; three fixed entries follow the persons.
  for (const Case& c : {Case{8, {12, 2}}, Case{20, {10, 14, 4}}}) {
    SCOPED_TRACE(c.persons);
    for (int uid = 10; uid < 10 + c.persons; ++uid)
      if (!GetCharacterRegistry().GetCharacter(uid)) MakePerson(uid, "p" + std::to_string(uid), "f");
    Box().mBrowseFirst = 0;
    Next();
    Frame();
    ASSERT_EQ(Box().mBrowseCount, 1 + c.persons + 3);
    for (size_t page = 0; page < c.pages.size(); ++page) {
      EXPECT_EQ(ListRows().size(), c.pages[page]) << "page " << page;
      ClickAt(460, 620);
      Frame();
    }
  }
}

}  // namespace
