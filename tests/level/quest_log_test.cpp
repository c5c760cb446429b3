// The quest log: reading quests.csv, opening, closing and updating quests.
#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "platform/text/text.h"
#include "script/script_fixture.h"

using script_test::LogWatch;

namespace {

// key; unused; rus; eng; esp; fra; ger; por; ita; tur
const char kQuests[] =
    "key;note;rus;eng;esp;fra;ger;por;ita;tur\r\n"
    "find_key;-;R find;E find;S find;F find;G find;P find;I find;T find\r\n"
    "find_key_cellar;-;R cellar;E cellar;S cellar;F cellar;G cellar;P cellar;I cellar;T cellar\r\n"
    "#skipped;-;x;x;x;x;x;x;x;x\r\n"
    "-skipped;-;x;x;x;x;x;x;x;x\r\n"
    "post;-;R post;E post;S post;F post;G post;P post;I post;T post\r\n"
    "*\r\n"
    "after_end;-;x;x;x;x;x;x;x;x\r\n";

// Gives each test the sample table in a scratch folder, English as the language and an empty quest
// notice. The language and the notice live in global objects that outlast a test, so they are set
// before and, for the language, put back after it.
class QuestLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    script_test::EnsureLogOpen();
    mLanguageBefore = GetConfig().mLanguage;
    GetConfig().mLanguage = u"eng";
    // The table must be on disk before a test builds a cQuestLog, because the constructor reads
    // it; no test calls a separate load.
    const std::u16string text = txt::Utf8ToUtf16(kQuests);
    mFolder.Write("data/language/quests.csv", txt::EncodeUtf16LE(text, true));
    cGameData& data = GetGameData();
    // Open and Close write these three fields, so values left by an earlier test would pass for
    // results of the next one.
    data.mQuestNotice = 0;
    data.mQuestNoticeKey.clear();
    data.mQuestNoticeKind.clear();
  }
  void TearDown() override { GetConfig().mLanguage = mLanguageBefore; }

  script_test::ScratchFolder mFolder;
  std::u16string mLanguageBefore;
};

}  // namespace

TEST_F(QuestLogTest, ReadsTheConfiguredLanguageColumnAndSkipsMarkedRows) {
  struct Case {
    const char16_t* language;
    const char16_t* text;
  };
  const Case cases[] = {{u"rus", u"R find"}, {u"eng", u"E find"}, {u"usa", u"E find"}, {u"esp", u"S find"},
                        {u"fra", u"F find"}, {u"ger", u"G find"}, {u"por", u"P find"}, {u"ita", u"I find"},
                        {u"tur", u"T find"}, {u"bul", u"E find"}};  // no Bulgarian column: English
  // A new log is built for each language, after the language is set, since the texts are picked
  // while the log is constructed.
  for (const Case& c : cases) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.language));
    GetConfig().mLanguage = c.language;
    cQuestLog log;
    // This check must come before the lookup below: operator[] would insert an empty entry for a
    // missing key and upset the size check too.
    ASSERT_EQ(log.mTexts.count("find_key"), 1u);
    EXPECT_EQ(log.mTexts["find_key"].mLines, std::vector<std::u16string>{c.text});
    EXPECT_EQ(log.mTexts.size(), 3u);  // "#", "-" rows skipped, nothing after "*"
  }
}

TEST_F(QuestLogTest, MissingTableIsOneErrorAndNoTexts) {
  // SetUp has already written the table, so it is removed before the log is built.
  std::remove((mFolder.Path() + "/data/language/quests.csv").c_str());
  // Watching starts before the log exists, because the error is reported from its constructor.
  LogWatch watch;
  cQuestLog log;
  EXPECT_TRUE(log.mTexts.empty());
  const auto entries = watch.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "error");
  EXPECT_EQ(entries[0].Message(), u"quests.csv not found");
}

TEST_F(QuestLogTest, OpeningTwiceKeepsOneEntryAndSetsTheNoticeOnce) {
  cQuestLog log;
  log.Open("find_key");
  EXPECT_EQ(GetGameData().mQuestNotice, 1);
  EXPECT_EQ(GetGameData().mQuestNoticeKey, "find_key");
  EXPECT_EQ(GetGameData().mQuestNoticeKind, "update");
  // Reset by hand, so that a second Open raising the notice again would show as 1.
  GetGameData().mQuestNotice = 0;
  log.Open("find_key");
  EXPECT_EQ(GetGameData().mQuestNotice, 0);
  ASSERT_EQ(log.mOpenQuests.size(), 1u);
  EXPECT_EQ(log.mOpenQuests[0].mState, cQuestLog::kOpen);
}

// Without an Open beforehand, the first Update puts in the quest's own line "E find" and then the
// update's line "E cellar". The second, equal call adds neither a line nor an entry to mUpdates.
TEST_F(QuestLogTest, UpdateOpensTheQuestFirstAndAddsItsLinesOnce) {
  cQuestLog log;
  log.Update("find_key", "find_key_cellar");
  log.Update("find_key", "find_key_cellar");
  ASSERT_EQ(log.mOpenQuests.size(), 1u);
  EXPECT_EQ(log.mOpenQuests[0].mLines, (std::vector<std::u16string>{u"E find", u"E cellar"}));
  ASSERT_EQ(log.mUpdates.size(), 1u);
  EXPECT_EQ(log.mUpdates[0].mQuest, "find_key");
  EXPECT_EQ(log.mUpdates[0].mUpdate, "find_key_cellar");
}

TEST_F(QuestLogTest, UnknownUpdateOfAnOpenQuestIsIgnored) {
  cQuestLog log;
  log.Open("post");
  log.Update("post", "no_such_update");
  EXPECT_EQ(log.mOpenQuests[0].mLines, std::vector<std::u16string>{u"E post"});
  EXPECT_TRUE(log.mUpdates.empty());
}

// Closing records the kind "close" but leaves mQuestNotice alone. The counter is set to 0 between
// Open and Close to tell the two apart, as Open has set it to 1.
TEST_F(QuestLogTest, CloseMarksOnlyAnOpenedQuest) {
  cQuestLog log;
  log.Close("find_key");  // never opened: nothing at all
  EXPECT_TRUE(log.mOpenQuests.empty());
  EXPECT_EQ(GetGameData().mQuestNoticeKey, "");
  log.Open("find_key");
  GetGameData().mQuestNotice = 0;
  log.Close("find_key");
  EXPECT_EQ(log.mOpenQuests[0].mState, cQuestLog::kClosed);
  EXPECT_EQ(GetGameData().mQuestNotice, 0);
  EXPECT_EQ(GetGameData().mQuestNoticeKind, "close");
  log.Open("find_key");  // a closed quest is not reopened
  EXPECT_EQ(log.mOpenQuests.size(), 1u);
  EXPECT_EQ(log.mOpenQuests[0].mState, cQuestLog::kClosed);
}

// A quest without a row in the table is still opened, with its key in mKey and no lines. Closing
// the second must leave the first open, so entries are told apart by key even when neither has a
// text.
TEST_F(QuestLogTest, UnknownQuestsKeepTheirKeysAndStayApart) {
  cQuestLog log;
  log.Open("secret_one");
  log.Open("secret_two");
  ASSERT_EQ(log.mOpenQuests.size(), 2u);
  EXPECT_EQ(log.mOpenQuests[0].mKey, u"secret_one");
  EXPECT_EQ(log.mOpenQuests[1].mKey, u"secret_two");
  EXPECT_TRUE(log.mOpenQuests[0].mLines.empty());
  log.Close("secret_two");
  EXPECT_EQ(log.mOpenQuests[0].mState, cQuestLog::kOpen);
  EXPECT_EQ(log.mOpenQuests[1].mState, cQuestLog::kClosed);
}

// The texts were read at construction, so a cleared log can open quests again without reading the
// table anew.
TEST_F(QuestLogTest, ClearForgetsQuestsButKeepsTexts) {
  cQuestLog log;
  log.Update("find_key", "find_key_cellar");
  log.Clear();
  EXPECT_TRUE(log.mOpenQuests.empty());
  EXPECT_TRUE(log.mUpdates.empty());
  EXPECT_EQ(log.mTexts.count("find_key"), 1u);
}

// The world's quests.csv as the game reads it from data/language.pkg (the
// tests run in the program folder).
TEST(WorldQuests, TheFirstQuestAndItsUpdateHaveEnglishAndGermanTexts) {
  script_test::EnsureLogOpen();
  // There is no fixture here to put the language back, so the test saves and restores it itself.
  const std::u16string before = GetConfig().mLanguage;
  for (const char16_t* language : {u"eng", u"ger", u"fra"}) {
    GetConfig().mLanguage = language;
    cQuestLog log;
    ASSERT_EQ(log.mTexts.count("q1"), 1u);
    ASSERT_EQ(log.mTexts.count("q1_hall"), 1u);
    const std::u16string& text = log.mTexts["q1"].mLines.at(0);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, u"-");
    if (std::u16string(language) == u"ger") EXPECT_NE(text.find(u"Hörsaal"), std::u16string::npos);
    // The French column is expected to hold the English words here, unlike the German one.
    if (std::u16string(language) == u"fra") EXPECT_NE(text.find(u"lecture hall"), std::u16string::npos);
  }
  GetConfig().mLanguage = before;
}
