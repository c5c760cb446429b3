// The UTF-16 language tables and the two dialog tables: the column each
// language reads (English for a language a table lacks, with one log line),
// their row rules, missing files, and the SMS rows that enter the SMS list.
#include "scene/game_clock.h"
#include "table_fixture.h"

using table_test::TableTest;
using table_test::U8;

namespace {

// A row whose cells from `first` on are named after the column: "t4", "t5", ...
std::string Texts(int first, int last) {
  // Each cell brings its own leading separator, so the result is appended straight to the fixed
  // cells: Texts(4, 6) gives ";t4;t5;t6". If last is below first, the row stays empty.
  std::string row;
  for (int c = first; c <= last; ++c) row += ";t" + std::to_string(c);
  return row;
}

struct LanguageCase {
  const char16_t* code;
  // Column read by scene names, quest help, news, SMS texts, speech words,
  // dialogs and news dialogs.
  int scene, help, news, sms, speech, dialog, newsDialog;
  int fallbacks;  // tables of the seven that log the English fallback
};

// The last number counts the tables in which a language shares the English column for lack of its
// own. For "por" these are scene names, help, news and SMS, which gives 4; "ita" lacks speech
// words too, which gives 5. "usa" reads the English columns without counting as a fallback.
const LanguageCase kLanguages[] = {
    {u"rus", 4, 1, 1, 4, 3, 6, 5, 0},   {u"eng", 5, 2, 2, 5, 4, 7, 6, 0},   {u"usa", 5, 2, 2, 5, 4, 7, 6, 0},
    {u"esp", 6, 2, 3, 5, 5, 8, 7, 2},   {u"fra", 7, 2, 4, 5, 6, 9, 8, 2},   {u"ger", 8, 3, 5, 6, 7, 10, 9, 0},
    {u"por", 5, 2, 2, 5, 8, 11, 10, 4}, {u"ita", 5, 2, 2, 5, 4, 12, 11, 5}, {u"bul", 9, 2, 6, 7, 9, 13, 12, 1},
    {u"tur", 10, 2, 7, 8, 10, 14, 13, 1},
};

class LanguageTables : public TableTest {
 protected:
  void SetUp() override {
    // Fixed cells fill columns 0 to 3, so the text named t4 sits in column 4 and a loaded text
    // tells which column was read. The row beginning with '-' must be skipped for the count of one
    // to hold.
    Write16("data/language/scene_names.csv", "h\n-;101;-\nx;101;1;2" + Texts(4, 10) + "\n");
    Write16("data/language/quests_help.csv", "h\nQ1" + Texts(1, 3) + "\n");
    // Two heading rows come first here, where the other tables have one.
    Write16("data/language/news_vocabular.csv", "h1\nh2\n-skip;a;b\nn1" + Texts(1, 7) + "\n");
    // A '-' in the first cell does not hide an SMS row, unlike in the scene names; the '-' in
    // column 3 stands for no place.
    Write16("data/language/sms_vocabular.csv", "h\n-;p;7;-" + Texts(4, 8) + "\n");
    Write16("data/language/speech_word.csv", "h\n1;2;exam" + Texts(3, 10) + "\n");
    Write16("data/dialog/speech/dialog.csv", "h\n1;anna_hello;anna_hello__1;x;flag;3" + Texts(6, 14) + "\n");
    Write16("data/dialog/speech/news.csv", "h\n1;must;mustnot;4;5" + Texts(5, 13) + "\n");
  }
  void LoadAll() {
    g->LoadSceneNames();
    g->LoadQuestHelp();
    g->LoadNewsVocabulary();
    g->LoadSmsVocabulary();
    g->LoadSpeechWords();
    g->LoadDialogs();
    g->LoadNewsDialogs();
  }
};

TEST_F(LanguageTables, EachLanguageReadsItsColumnOrEnglish) {
  for (const LanguageCase& c : kLanguages) {
    SCOPED_TRACE(U8(c.code));
    Language(c.code);
    // The log keeps growing over the ten languages, so each pass compares with the count at its
    // start.
    const int before = LogCount("the English text is used");
    LoadAll();
    // The sizes of one also prove that a load replaces the rows of the previous language instead
    // of adding to them.
    ASSERT_EQ(g->mSceneNames.size(), 1u);
    EXPECT_EQ(U8(g->mSceneNames[0].mName), "t" + std::to_string(c.scene));
    ASSERT_EQ(g->mQuestHelp.size(), 1u);
    EXPECT_EQ(U8(g->mQuestHelp[0].mText), "t" + std::to_string(c.help));
    ASSERT_EQ(g->mNewsTexts.size(), 1u);
    EXPECT_EQ(U8(g->mNewsTexts[0].mText), "t" + std::to_string(c.news));
    ASSERT_EQ(g->mSmsTexts.size(), 1u);
    EXPECT_EQ(U8(g->mSmsTexts[0].mText), "t" + std::to_string(c.sms));
    ASSERT_EQ(g->mSpeechWords.size(), 1u);
    EXPECT_EQ(U8(g->mSpeechWords[0].mText), "t" + std::to_string(c.speech));
    ASSERT_EQ(g->mDialogs.size(), 1u);
    EXPECT_EQ(U8(g->mDialogs[0].mLanguageText), "t" + std::to_string(c.dialog));
    ASSERT_EQ(g->mNewsDialogs.size(), 1u);
    EXPECT_EQ(U8(g->mNewsDialogs[0].mLanguageText), "t" + std::to_string(c.newsDialog));
    EXPECT_EQ(LogCount("the English text is used") - before, c.fallbacks);
  }
  EXPECT_EQ(LogCount("quests_help.csv has no column for the language \"ita\""), 1);
}

TEST_F(LanguageTables, KeysNumbersAndFixedFields) {
  // No language is chosen in this test, and the texts expected below, such as t5 and t2, come from
  // the English columns.
  LoadAll();
  EXPECT_EQ(g->mSceneNames[0].mScene, 101);
  EXPECT_EQ(g->mSceneNames[0].mValues[0], 1);
  EXPECT_EQ(g->mSceneNames[0].mValues[1], 2);
  EXPECT_EQ(U8(g->GetSceneName(101)), "t5");
  // An unknown key gives an empty text, while the Find functions below give -1.
  EXPECT_EQ(U8(g->GetSceneName(102)), "");
  EXPECT_EQ(U8(g->GetQuestHelp(u"Q1")), "t2");
  EXPECT_EQ(U8(g->GetQuestHelp(u"Q2")), "");
  EXPECT_EQ(g->FindNewsText(u"n1"), 0);
  EXPECT_EQ(g->FindNewsText(u"-skip"), -1);  // a row beginning with '-' is left out
  EXPECT_EQ(g->FindSmsText(7), 0);
  EXPECT_EQ(g->FindSmsText(8), -1);
  EXPECT_EQ(U8(g->mSmsTexts[0].mKey), "p");
  EXPECT_EQ(g->mSmsList.size(), 0u);  // a message without a place is only a text
  const SpeechWordRecord& w = g->mSpeechWords[0];
  EXPECT_EQ(w.mActive, 0);
  EXPECT_EQ(w.mValues[0], 1);
  EXPECT_EQ(w.mValues[1], 2);
  EXPECT_EQ(U8(w.mWord), "exam");
  // Texts 1 to 3, the two numbers, texts 4 and 5.
  auto fields = [](const DialogRecord& r) {
    return std::vector<std::string>{U8(r.mText1),           U8(r.mText2),           U8(r.mText3), std::to_string(r.mNumber1),
                                    std::to_string(r.mNumber2), U8(r.mText4), U8(r.mText5)};
  };
  // The row's single number, 3, becomes the first number; the second stays 0 and the fifth text
  // empty.
  EXPECT_EQ(fields(g->mDialogs[0]),
            (std::vector<std::string>{"anna_hello", "anna_hello__1", "x", "3", "0", "flag", ""}));
  // "all", the empty text and "END" are not in the row: the loader supplies them. The row's "must"
  // and "mustnot" land in texts 4 and 5.
  EXPECT_EQ(fields(g->mNewsDialogs[0]), (std::vector<std::string>{"all", "", "END", "4", "5", "must", "mustnot"}));
  // Loading again replaces every table; the speech words are not doubled.
  LoadAll();
  EXPECT_EQ(g->mSpeechWords.size(), 1u);
  EXPECT_EQ(g->mDialogs.size(), 1u);
}

TEST_F(LanguageTables, StarEndsAndCommentsAreSkipped) {
  // Of these rows one survives: '-' and an empty first cell skip a row, and '*' ends the table, so
  // the row numbered 2 after it is not read.
  Write16("data/dialog/speech/dialog.csv", "h\n-;a;b;c;d;1" + Texts(6, 14) + "\n;x;y\n1;a;b;c;d;1" + Texts(6, 14) +
                                               "\n*\n2;a;b;c;d;1" + Texts(6, 14) + "\n");
  // Anything that begins with '*' ends the table, here "*end". The row kept, "1;2;w", has no text
  // cells and still counts.
  Write16("data/language/speech_word.csv", "h\n;1;2;note\n1;2;w\n*end\n3;4;z\n");
  g->LoadDialogs();
  g->LoadSpeechWords();
  EXPECT_EQ(g->mDialogs.size(), 1u);
  EXPECT_EQ(g->mSpeechWords.size(), 1u);
}

TEST_F(LanguageTables, MissingTablesAreLoggedAndEmpty) {
  // Filling the tables first makes the checks for emptiness meaningful: the second load has to
  // clear old rows even though it finds no file.
  LoadAll();
  std::filesystem::remove_all(mDir / "data");
  LoadAll();
  for (const char* line : {"error: File scene_names.csv not found", "File quests_help.csv not found",
                           "File news_vocabular.csv not found", "File SMS_vocabular.csv not found",
                           "speech_word.csv not found", "Dialog data/dialog/speech/dialog.csv not found",
                           "Dialog data/dialog/speech/news.csv not found"}) {
    // The first load found its files, so one line per table comes from the second load alone.
    EXPECT_EQ(LogCount(std::string("] ") + line + "</error>"), 1) << line;
  }
  EXPECT_TRUE(g->mSceneNames.empty());
  EXPECT_TRUE(g->mQuestHelp.empty());
  EXPECT_TRUE(g->mNewsTexts.empty());
  EXPECT_TRUE(g->mSmsTexts.empty());
  EXPECT_TRUE(g->mSpeechWords.empty());
  EXPECT_TRUE(g->mDialogs.empty());
  EXPECT_TRUE(g->mNewsDialogs.empty());
}

TEST_F(LanguageTables, SmsWithAPlaceIsListedOnceAtTheVipPlace) {
  VipPlaceRecord v;
  v.mName = "202_gate";
  v.mScene = 202;
  // The fractions show the conversion to whole cells: 12.75 becomes 12 and 4.5 becomes 4 in the
  // list.
  v.mPointX = 12.75f;
  v.mPointY = 4.5f;
  v.mFlag = "hero_japan";
  g->mVipPlaces = {v};
  GetGameClock().SetDate(9, 3, 1, 8, 0);
  // Four rows cover the cases: id 5 twice with a known place, id 6 with an unknown place, id 7
  // with none. Each becomes a text, but the list takes id 5 once and id 6, hence 4 texts and 2
  // entries.
  Write16("data/language/sms_vocabular.csv",
          "h\n-;s;5;202_gate" + Texts(4, 8) + "\n-;s;5;202_gate;again\n-;s;6;999_nowhere;lost\n-;s;7;-;plain\n");
  g->LoadSmsVocabulary();
  EXPECT_EQ(g->mSmsTexts.size(), 4u);
  ASSERT_EQ(g->mSmsList.size(), 2u);
  const SmsListRecord& r = g->mSmsList[0];
  EXPECT_EQ(r.mId, 5);
  EXPECT_EQ(r.mPlace, "202_gate");
  EXPECT_EQ(r.mFlag, "hero_japan");
  EXPECT_EQ(r.mScene, 202);
  EXPECT_EQ(r.mX, 12);
  EXPECT_EQ(r.mY, 4);
  EXPECT_EQ(U8(r.mText), "t5");
  // The entry carries the clock's time at the load, which still holds because nothing moves the
  // clock in between.
  EXPECT_EQ(r.mStamp, GetGameClock().GetMinuteStamp());
  EXPECT_EQ(r.mNew, 0);
  EXPECT_EQ(r.mReceived, 0);
  // A place that is not found gives an empty flag and scene 0.
  EXPECT_EQ(g->mSmsList[1].mFlag, "");
  // An unknown place does not keep the message out of the list.
  EXPECT_EQ(g->mSmsList[1].mScene, 0);
}

TEST_F(LanguageTables, NewsQueueTakesTheClock) {
  GetGameClock().SetDate(10, 5, 14, 21, 7);
  // This stale entry must vanish with the load, or the size check below would find two.
  g->mNewsQueue.push_back({u"old", 1, 1, 1, 1});
  g->LoadNewsVocabulary();  // empties the queue
  // The key is not in the vocabulary, whose one row is n1, and is queued all the same.
  g->QueueNews(u"exam_results");
  ASSERT_EQ(g->mNewsQueue.size(), 1u);
  const NewsQueueRecord& n = g->mNewsQueue[0];
  EXPECT_EQ(U8(n.mKey), "exam_results");
  // The record is compared as day, month, hour, minute, whereas SetDate takes month, weekday, day,
  // hour, minute; the weekday 5 is not compared.
  EXPECT_EQ((std::vector<int>{n.mDay, n.mMonth, n.mHour, n.mMinute}), (std::vector<int>{14, 10, 21, 7}));
}

}  // namespace
