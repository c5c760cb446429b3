// The mini-games of a running game over the recording renderer: the exam
// quiz, the picture puzzle, the key lock, the galaxy pictures and the job
// board, each opened by its flag as the scripts open it and driven frame by
// frame through the menu set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "app/shell/config.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/story.h"
#include "gui/menus/menu_key.h"
#include "gui/menus/menu_planet.h"
#include "gui/menus/menu_puzzle.h"
#include "gui/menus/menu_test.h"
#include "hud_fixture.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

namespace {

using S = cMenuSet::Slot;
using Points = std::vector<std::pair<int, int>>;

// One picture of an interface sheet, with its file name and its size in pixels;
// WriteMiniGameSheets turns it into a page and a descriptor entry.
struct Picture {
  std::string name;
  int w, h;
};

// The sheets of the mini-games, each picture on a page of its own.
std::vector<std::pair<std::string, std::vector<Picture>>> MiniGameSheets() {
  // Kept apart because the ten digit pictures z0.tga to z9.tga are added in a loop. With them the
  // sheet has 15 pictures, the one sheet here whose page names need two digits.
  std::vector<Picture> key = {{"main.tga", 420, 280}, {"close.tga", 36, 24}, {"close_over.tga", 36, 24},
                              {"open.tga", 36, 24},   {"open_over.tga", 36, 24}};
  for (int d = 0; d <= 9; ++d) key.push_back({"z" + std::to_string(d) + ".tga", 23, 71});
  return {
      {"menu_test",
       {{"menu_test.png", 700, 560}, {"menu_quiz_off.png", 280, 64}, {"menu_quiz_over.png", 280, 64},
        {"menu_quiz_right.png", 280, 64}, {"menu_quiz_wrong.png", 280, 64}, {"menu_kreis.png", 32, 32},
        {"menu_kreis_green.png", 32, 32}, {"menu_kreis_rot.png", 32, 32}, {"menu_button.png", 133, 32},
        {"menu_button_over.png", 133, 32}}},
      {"menu_puzzle", {{"menu_puzzle.png", 670, 425}, {"menu_button.png", 133, 32}, {"menu_button_over.png", 133, 32}}},
      {"menu_key", key},
      {"menu_planet", {{"galaxy1.tga", 512, 384}, {"galaxy2.tga", 512, 384}, {"galaxy3.tga", 512, 384}}},
      {"menu_job", {{"pinnwand.png", 520, 380}, {"tafel_button.png", 154, 40}}},
  };
}

// Clears the whole row before copying, so nothing of a longer old text stays behind and the zeros
// after the new text end it. The text must be shorter than the row.
void SetGuiText(int n, const std::u16string& text) {
  std::memset(gGuiText[n], 0, sizeof gGuiText[n]);
  std::copy(text.begin(), text.end(), gGuiText[n]);
}

// Common ground of the mini-game tests: it writes the sheets, swaps global texts and settings for
// known ones and puts them back afterwards. The tests find out what a menu drew by asking the
// recording renderer for a picture or a text.
class MiniGameTest : public hud_test::HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    WriteMiniGameSheets();
    cGameData& g = GetGameData();
    // The names given here are the ones EffectCount looks for, so a test can tell a tick of the
    // lock from its alarm.
    g.mSounds.push_back({2, "tick", 0.0f, 0});
    g.mSounds.push_back({4, "wrong", 0.0f, 0});
    g.mSounds.push_back({5, "alarm", 0.0f, 0});
    g.mSounds.push_back({14, "next", 0.0f, 0});
    // The configuration is global; the old language is kept for TearDown, since the quiz picks its
    // table columns by it.
    mLanguage = GetConfig().mLanguage;
    GetConfig().mLanguage = u"eng";
    // Each text becomes its own number, as "gui 95", so a test can tell which text was drawn. The
    // lengths matter too: positions of centred texts are worked out from 6 or 7 characters.
    for (int n : {47, 48, 61, 64, 95, 96, 199, 200}) {
      mSavedTexts[n] = gGuiText[n];
      SetGuiText(n, txt::FormatW(u"gui %d", n));
    }
    // Tests replace both tables with rows of their own; TearDown puts these copies back.
    mStudies = g.mStudiesAndJobs;
    mSceneNames = g.mSceneNames;
    MakeHero();
  }
  // The game data, the texts and the configuration outlive a test, so everything a mini-game or a
  // test changed is put back before the base fixture goes.
  void TearDown() override {
    cGameData& g = GetGameData();
    g.mStudiesAndJobs = mStudies;
    g.mSceneNames = mSceneNames;
    g.mKeyCode.clear();
    g.mKeyDigits.fill(0);
    g.mRightClick = 0;
    g.mExamSubjectName.clear();
    g.mCurrentExam = 0;
    // These starting values are not all zero: the test flag is 1, the answer -1 and the piece size
    // 32.
    g.mTestFlag = 1;
    g.mTestAnswer = -1;
    g.mPuzzleNumber = 0;
    g.mPuzzleSize = 32;
    for (const auto& [n, text] : mSavedTexts) SetGuiText(n, text);
    // Keys added by AddPlanText are erased, not restored, so a test should add only keys that were
    // not there before.
    for (const std::u16string& key : mPlanKeys) gPlanText.erase(key);
    GetConfig().mLanguage = mLanguage;
    HudTest::TearDown();
  }

  // Gives every picture a page to itself, filled from its top left corner. A page file holds a
  // line of text with its size, folder and name, and that text is how a recorded draw is later
  // traced back to its picture.
  void WriteMiniGameSheets() {
    for (const auto& [folder, pictures] : MiniGameSheets()) {
      std::vector<sheet_test::SheetImage> images;
      const int pages = int(pictures.size());
      // Page numbers are as wide as the highest index, which is one less than the count: 10 pages
      // are page0 to page9 with one digit, 15 pages are page00 to page14 with two.
      const int digits = 1 + (pages > 10) + (pages > 100);
      const std::filesystem::path dir = mDir.Path() / ("data/gui/interface/menu/" + folder);
      for (int i = 0; i < pages; ++i) {
        const Picture& p = pictures[size_t(i)];
        // A single piece on page i covers the whole picture without an offset, so a draw's
        // destination is the place of the picture itself.
        images.push_back({p.name, "", p.w, p.h, {{i, 0, 0, p.w, p.h, 0, 0}}});
        char page[32];
        std::snprintf(page, sizeof page, "page%0*d.png", digits, i);
        // Folder and name make the content unique. Both the quiz and the puzzle have a
        // menu_button.png, and their draws must not be mixed up.
        const std::string content = "IMG 1024 1024 " + folder + "/" + p.name;
        sheet_test::WriteBytes(dir / page, content);
        mSheetContent[{folder, p.name}] = content;
      }
      // Written after the loop because the descriptor lists all the pages and images of the sheet.
      sheet_test::WriteBytes(dir / "descriptor.xml", sheet_test::Utf16Bytes(sheet_test::DescriptorXml(pages, images)));
    }
  }

  // The top left corners at which a picture was drawn in the last frame, in drawing order. A name
  // that is in no sheet gives the same empty list as a picture that was not drawn.
  Points At(const std::string& sheet, const std::string& picture) const {
    Points out;
    const auto it = mSheetContent.find({sheet, picture});
    if (it == mSheetContent.end()) return out;
    for (const fake::Draw& d : mEngine.mRenderer.TextureDraws(it->second))
      out.emplace_back(int(d.dest.left), int(d.dest.top));
    return out;
  }
  // The whole draws instead of their corners, for tests that also need the right and bottom edges.
  std::vector<fake::Draw> DrawsOf(const std::string& sheet, const std::string& picture) const {
    const auto it = mSheetContent.find({sheet, picture});
    return it == mSheetContent.end() ? std::vector<fake::Draw>{} : mEngine.mRenderer.TextureDraws(it->second);
  }
  // Texts drawn in the last frame at a point.
  std::vector<std::u16string> TextsAt(int x, int y) const {
    // Only an exact match of both coordinates counts. Texts at the same point come in drawing
    // order, so comparing with a list of one also shows that nothing else was drawn there.
    std::vector<std::u16string> out;
    for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
      if (d.x == x && d.y == y) out.push_back(d.text);
    return out;
  }
  void AddPlanText(const std::u16string& key, const std::u16string& text) {
    gPlanText[key] = text;
    mPlanKeys.push_back(key);
  }
  // Counts over the whole test so far, not over the last frame; a test with several cases has to
  // expect a growing number.
  int EffectCount(const std::string& stem) const {
    const std::vector<std::string> effects = Effects();
    return int(std::count(effects.begin(), effects.end(), stem));
  }
  // Raises one input byte and runs the frame that reads it. The byte is not lowered here, so a
  // test can check whether the menu took it.
  void Press(uint8_t cGameData::*byte) {
    GetGameData().*byte = 1;
    Frame();
  }

  // Sheet folder and picture name to the content of its page file, filled by WriteMiniGameSheets
  // and read by At and DrawsOf.
  std::map<std::pair<std::string, std::string>, std::string> mSheetContent;
  std::map<int, std::u16string> mSavedTexts;
  std::vector<std::u16string> mPlanKeys;
  std::u16string mLanguage;
  std::vector<StudyRecord> mStudies;
  std::vector<SceneNameRecord> mSceneNames;
};

// ---- exam quiz ---------------------------------------------------------------------------------

// The quiz page at 1024 x 768: menu_test.png 700 x 560 centred.
constexpr int kQuizX = 162, kQuizY = 104;
// Answers count from 1 while the box tables count from 0, so answer 1 reads entry 0. The boxes
// start 100 pixels below the top of the page.
std::pair<int, int> AnswerBox(int k) {
  return {kQuizX + Scene::MenuTest::kBoxX[k - 1], kQuizY + 100 + Scene::MenuTest::kBoxY[k - 1]};
}
// 104 + 560 - 90 = 574, the top edge shared by the next and the finish button.
constexpr int kButtonsY = kQuizY + 560 - 90;

// A lecture starts at a quarter past and ends at a quarter to, two hours on by the clock: start
// hour 9 gives 09:15 - 10:45. The scene goes into mNumber, by which the job board finds the
// scene's name.
StudyRecord Study(int science, const std::string& name, int scene = 102, int startHour = 9, int country = 1) {
  StudyRecord s;
  s.mScienceId = science;
  s.mScienceName = name;
  s.mScienceNameW = txt::Utf8ToUtf16(name);
  s.mKind = "study";
  s.mNumber = scene;
  s.mStartHour = startHour;
  s.mStartMinute = 15;
  s.mEndHour = startHour + 1;
  s.mEndMinute = 45;
  s.mCountry = country;
  return s;
}

// eng question and answers of a row; the other languages get their own marks.
std::string QuestionRow(const std::string& control, int id, const std::string& subject, int right,
                        const std::string& question, const std::vector<std::string>& answers) {
  // Four leading fields, then for each of six languages the question and its answers. Question 11
  // begins "+;11;Maths;2;rus 7 x 8?;rus 54" and has 4 + 6 * 5 = 34 fields.
  std::string row = control + ";" + std::to_string(id) + ";" + subject + ";" + std::to_string(right);
  for (const char* language : {"rus", "eng", "ger", "bul", "esp", "tur"}) {
    // English stays unmarked and the others get their name in front, so the text shown tells which
    // columns were read.
    const std::string mark = std::string(language) == "eng" ? "" : std::string(language) + " ";
    row += ";" + mark + question;
    // A "-" stands for an answer that does not exist and must stay bare in every language; "ger -"
    // would count as an answer.
    for (const std::string& a : answers) row += ";" + (a == "-" ? a : mark + a);
  }
  return row;
}

// Opens the quiz for exam 1 on a table written by the test and answers it with clicks. The hero's
// lists of right answers and asked questions carry the progress between questions and between
// attempts.
class QuizTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // Maths has the science number 1 and is also row 1, matching the exam number that Open sets.
    GetGameData().mStudiesAndJobs = {Study(0, "-"), Study(1, "Maths")};
  }
  // The heading line comes first in every table, so a table without rows still is a file with one
  // line.
  void WriteTable(const std::vector<std::string>& rows) {
    std::string text = "control;id;subject;right;questions...\n";
    for (const std::string& r : rows) text += r + "\n";
    sheet_test::WriteBytes(mDir.Path() / "data/test/test.csv", sheet_test::Utf16Bytes(text));
  }
  // Three questions of "Maths" among rows the quiz must pass over: another
  // subject, a comment row, a row switched off with '-' and rows after the end.
  void WriteMathsTable() {
    // Left for Maths are 11 (right answer 2), 14 (right answer 3) and 15 (right answer 1, with two
    // answers). The commented row begins with an empty control field, and the "*" ends the table
    // before question 16.
    WriteTable({QuestionRow("+", 7, "History", 1, "When?", {"1066", "1492", "-", "-"}),
                QuestionRow("+", 11, "Maths", 2, "7 x 8?", {"54", "56", "58", "64"}),
                ";" + QuestionRow("+", 12, "Maths", 1, "comment", {"a", "b", "c", "d"}),
                QuestionRow("-", 13, "Maths", 1, "switched off", {"a", "b", "c", "d"}),
                QuestionRow("+", 14, "Maths", 3, "A prime?", {"21", "27", "29", "33"}),
                QuestionRow("+", 15, "Maths", 1, "Half of a quarter?", {"One eighth", "One sixth", "-", "-"}),
                "*",
                QuestionRow("+", 16, "Maths", 1, "after the end", {"a", "b", "c", "d"})});
  }
  // Sets the exam and the subject before raising the open flag, because the quiz reads them when
  // it opens. The answer and the test flag go back to their starting values, so a test can open
  // the quiz several times.
  void Open(const std::u16string& subject = u"Maths") {
    cGameData& g = GetGameData();
    g.mCurrentExam = 1;
    g.mExamSubjectName = subject;
    g.mTestAnswer = -1;
    g.mTestFlag = 1;
    g.mTestOpen = 1;
    g.MuteAudio(true);
    Settle();
  }
  Scene::MenuTest& Quiz() { return *static_cast<Scene::MenuTest*>(Menu(S::kTest)); }
  // Clicks answer k; the boxes and circles show the result from the next frame.
  void Answer(int k) {
    // The click falls 20 pixels inside the box, and one more frame is run because the frame of the
    // click does not show the result yet.
    auto [x, y] = AnswerBox(k);
    ClickAt(x + 20, y + 20);
    Frame();
  }
  void Next() { ClickAt(kQuizX + 210 + 10, kButtonsY + 10); }
  // The next and the finish button use the same picture, so this gives the places of both and only
  // the position tells them apart.
  Points Buttons() { return At("menu_test", "menu_button.png"); }
  int Circles(const char* picture) { return int(At("menu_test", picture).size()); }
};

TEST_F(QuizTest, ThreeRightAnswersPassTheExamAndTheFinishButtonCloses) {
  WriteMathsTable();
  // The flag and the hero's plan stand for a running exam; passing it has to remove the one and
  // set the other to "idle".
  GetStory().SetFlag("examen_Maths");
  mHero->mCurrentPlan.mAction = "examen";
  Open();
  cGameData& g = GetGameData();
  // The first question of the subject in file order, its four answers.
  EXPECT_TRUE(TextShown(u"7 x 8?"));
  EXPECT_EQ(Quiz().GetSubjectQuestionCount(), 3);
  EXPECT_EQ(g.mExamQuestion, 11);
  EXPECT_EQ(At("menu_test", "menu_quiz_off.png"), (Points{AnswerBox(1), AnswerBox(2), AnswerBox(3), AnswerBox(4)}));
  // Three circles 40 pixels apart, one for each right answer the exam asks for.
  EXPECT_EQ(At("menu_test", "menu_kreis.png"),
            (Points{{kQuizX + 60, kQuizY + 77}, {kQuizX + 100, kQuizY + 77}, {kQuizX + 140, kQuizY + 77}}));
  EXPECT_TRUE(Buttons().empty());  // nothing to go on with before an answer

  struct Step {
    const char* question;
    int id;
    int right;
  };
  const std::vector<Step> steps = {{"7 x 8?", 11, 2}, {"A prime?", 14, 3}, {"Half of a quarter?", 15, 1}};
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].question);
    EXPECT_TRUE(TextShown(txt::Utf8ToUtf16(steps[i].question)));
    EXPECT_EQ(g.mExamQuestion, steps[i].id);
    Answer(steps[i].right);
    // Comparing with a single point also shows that only the chosen box turned green.
    EXPECT_EQ(At("menu_test", "menu_quiz_right.png"), Points{AnswerBox(steps[i].right)});
    EXPECT_EQ(TextsAt(kQuizX + 300, kQuizY + 77), std::vector<std::u16string>{u"gui 95"});
    EXPECT_EQ(Circles("menu_kreis_green.png"), int(i) + 1);
    EXPECT_TRUE(mHero->HasCorrectAnswer(1, steps[i].id));
    if (i + 1 < steps.size()) {
      // Next and finish side by side; no certificate flag yet.
      EXPECT_EQ(Buttons(), (Points{{kQuizX + 210, kButtonsY}, {kQuizX + 390, kButtonsY}}));
      EXPECT_FALSE(GetStory().FlagPresent("certificat yes"));
      // The extra frame after the click draws the next question, which the top of the loop then
      // looks for.
      Next();
      Frame();
    }
  }
  // The third right answer passes the exam at once: no next button.
  EXPECT_TRUE(GetStory().FlagPresent("certificat yes"));
  EXPECT_FALSE(GetStory().FlagPresent("certificat no"));
  EXPECT_FALSE(GetStory().FlagPresent("examen_Maths"));
  EXPECT_EQ(g.mExamSubjectName, u"Maths");  // the study name of the exam
  EXPECT_EQ(mHero->mCurrentPlan.mAction, "idle");
  // When the exam is over the finish button stands alone at 310; beside the next button it was at
  // 390.
  EXPECT_EQ(Buttons(), (Points{{kQuizX + 310, kButtonsY}}));
  EXPECT_EQ(EffectCount("next"), 3);  // one a question
  EXPECT_EQ(EffectCount("item"), 3);  // one a right answer
  ClickAt(kQuizX + 320, kButtonsY + 10);
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  EXPECT_EQ(mHero->CountCorrectAnswers(1), 3);  // a passed exam keeps its answers
  // Fading out it takes no more input: Escape does not turn the pass into a failure.
  g.mEscapePressed = 1;
  Frame();
  EXPECT_FALSE(GetStory().FlagPresent("certificat no"));
  Settle();
  EXPECT_FALSE(Quiz().IsVisible());
}

TEST_F(QuizTest, AWrongAnswerToTheLastQuestionFailsTheExamAtTheFinish) {
  WriteMathsTable();
  GetStory().SetFlag("examen_Maths");
  mHero->mCurrentPlan.mAction = "examen";
  Open();
  cGameData& g = GetGameData();
  // Questions 11 and 14 are answered right and 15 wrong, so two right answers stand when the
  // questions run out.
  Answer(2);
  Next();
  Frame();
  Answer(3);
  Next();
  Frame();
  Answer(2);  // wrong: "One sixth"
  EXPECT_EQ(At("menu_test", "menu_quiz_wrong.png"), Points{AnswerBox(2)});
  // The quiz does not give the right box away after a wrong answer.
  EXPECT_TRUE(At("menu_test", "menu_quiz_right.png").empty());
  EXPECT_EQ(TextsAt(kQuizX + 300, kQuizY + 77), std::vector<std::u16string>{u"gui 96"});
  EXPECT_EQ(EffectCount("wrong"), 1);
  // Every question asked: both lists of the exam emptied, only the finish button.
  EXPECT_EQ(mHero->CountCorrectAnswers(1), 0);
  EXPECT_EQ(mHero->CountAskedQuestions(1), 0);
  EXPECT_EQ(Buttons(), (Points{{kQuizX + 310, kButtonsY}}));
  // A failure is reported only when the finish button is clicked, unlike a pass, which sets its
  // flag together with the third right answer.
  EXPECT_FALSE(GetStory().FlagPresent("certificat no"));
  ClickAt(kQuizX + 320, kButtonsY + 10);
  EXPECT_TRUE(GetStory().FlagPresent("certificat no"));
  EXPECT_FALSE(GetStory().FlagPresent("certificat yes"));
  EXPECT_FALSE(GetStory().FlagPresent("examen_Maths"));
  EXPECT_EQ(mHero->mCurrentPlan.mAction, "idle");
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_EQ(g.mTestAnswer, -1);
}

TEST_F(QuizTest, RightAnswersOfAnEarlierAttemptAreNotAskedAgain) {
  WriteMathsTable();
  // Question 11 counts as asked and answered right in exam 1, so the quiz goes on with 14, the
  // next Maths row.
  mHero->AddCorrectAnswer(1, 11);
  mHero->AddAskedQuestion(1, 11);
  mHero->AddCorrectAnswer(2, 14);  // another exam's answer counts for nothing here
  Open();
  EXPECT_TRUE(TextShown(u"A prime?"));
  EXPECT_EQ(Circles("menu_kreis_green.png"), 1);
  // The green circle is drawn in addition to the three plain ones, so their number stays at 3.
  EXPECT_EQ(Circles("menu_kreis.png"), 3);
  // A wrong answer shows as a red circle after the green one.
  Answer(1);
  // The second circle, at 60 + 40 = 100: the first place is taken by the right answer from before.
  EXPECT_EQ(At("menu_test", "menu_kreis_rot.png"), (Points{{kQuizX + 100, kQuizY + 77}}));
}

TEST_F(QuizTest, AQuestionWithTwoAnswersShowsTwoBoxesInTheTopRow) {
  // The gap is in the second answer column, so "One sixth" has to move up from the third column
  // into box 2.
  WriteTable({QuestionRow("+", 15, "Maths", 1, "Half of a quarter?", {"One eighth", "-", "One sixth", "-"})});
  Open();
  EXPECT_EQ(Quiz().GetAnswers(), (std::vector<std::u16string>{u"One eighth", u"One sixth"}));
  EXPECT_EQ(At("menu_test", "menu_quiz_off.png"), (Points{AnswerBox(1), AnswerBox(2)}));
  // One line each, centred over the box (the fake font: 7 pixels a
  // character): yellow one pixel lower right, then brown.
  const auto [bx, by] = AnswerBox(2);
  // Nine characters of 7 pixels are 63 wide and half of that rounds down to 31, so the text starts
  // at bx + 140 - 31 = bx + 109.
  const int x = bx + 280 / 2 - 9 * 7 / 2;
  std::vector<std::pair<std::pair<int, int>, uint32_t>> drawn;
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
    if (d.text == u"One sixth") drawn.push_back({{d.x, d.y}, d.color});
  const decltype(drawn) expected = {{{x + 1, by + 26}, 0xFFFFFF00u}, {{x, by + 25}, 0xFF641E00u}};
  EXPECT_EQ(drawn, expected);
}

TEST_F(QuizTest, EscapeFailsTheExamAndEmptiesBothListsOfIt) {
  WriteMathsTable();
  GetStory().SetFlag("examen_Maths");
  Open();
  Answer(2);
  // A right answer of exam 3, there to show that only the lists of the exam being failed are
  // emptied.
  mHero->AddCorrectAnswer(3, 1);
  ASSERT_EQ(mHero->CountCorrectAnswers(1), 1);
  Press(&cGameData::mEscapePressed);
  cGameData& g = GetGameData();
  EXPECT_TRUE(GetStory().FlagPresent("certificat no"));
  EXPECT_TRUE(GetStory().FlagPresent("examen_Maths"));  // Escape leaves the exam standing
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  EXPECT_EQ(mHero->CountCorrectAnswers(1), 0);
  EXPECT_EQ(mHero->CountAskedQuestions(1), 0);
  EXPECT_EQ(mHero->CountCorrectAnswers(3), 1);
}

TEST_F(QuizTest, TheConfiguredLanguageChoosesTheColumns) {
  WriteMathsTable();
  // "usa" reads the English columns, and "fra" has no columns in the table. The marks from
  // QuestionRow tell the others apart.
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"eng", u"7 x 8?"}, {u"usa", u"7 x 8?"}, {u"ger", u"ger 7 x 8?"}, {u"rus", u"rus 7 x 8?"},
      {u"bul", u"bul 7 x 8?"}, {u"esp", u"esp 7 x 8?"}, {u"tur", u"tur 7 x 8?"}, {u"fra", u""}};
  for (const auto& [language, question] : cases) {
    SCOPED_TRACE(txt::Utf16ToUtf8(language));
    GetConfig().mLanguage = language;
    Open();
    EXPECT_EQ(Quiz().GetQuestion(), question);
    // A language without columns leaves question and answers empty, yet the quiz runs.
    EXPECT_EQ(Quiz().GetAnswers().size(), 4u);
    // Question and answers must come from the same columns: both filled, or both empty.
    EXPECT_EQ(Quiz().GetAnswers()[1].empty(), question.empty());
    EXPECT_EQ(GetGameData().mTestOpen, 1);
    // Closed by lowering the flag, without an answer given, so the next case opens on question 11
    // again.
    GetGameData().mTestOpen = 0;
    Settle();
  }
}

TEST_F(QuizTest, AQuizWithoutQuestionsClosesWithALogLineInsteadOfLooping) {
  struct Case {
    const char* name;
    bool table;
    std::u16string subject;
    const char* log;
  };
  const std::vector<Case> cases = {
      {"no table", false, u"Maths", "error +++ file data/test/test.csv not found"},
      {"subject without rows", true, u"Chemistry", "test.csv has no question of the subject Chemistry"},
      {"empty table", true, u"", "test.csv has no question of the subject"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The table of the case before must go first, or the case without a table would still find it.
    std::filesystem::remove(mDir.Path() / "data/test/test.csv");
    if (c.table) WriteMathsTable();
    if (c.subject.empty()) WriteTable({});
    // Question 11 was asked but not answered right, 14 was asked and answered right. The checks at
    // the end of the loop expect the quiz to treat the two differently.
    mHero->AddAskedQuestion(1, 11);
    mHero->AddCorrectAnswer(1, 14);
    mHero->AddAskedQuestion(1, 14);
    // The log grows over the cases, and the text of the last case is also the beginning of the
    // Chemistry line, so only the increase counts.
    const int before = mLog.Count(c.log);
    Open(c.subject);
    cGameData& g = GetGameData();
    EXPECT_EQ(mLog.Count(c.log), before + 1);
    // The quiz closes itself during Open, before the test has clicked anything.
    EXPECT_EQ(g.mTestOpen, 0);
    EXPECT_EQ(g.mTestFlag, 0);
    EXPECT_FALSE(g.IsPaused());
    EXPECT_FALSE(Quiz().IsVisible());
    // Asked questions not answered right are dropped; right answers stay.
    EXPECT_FALSE(mHero->HasAskedQuestion(1, 11));
    EXPECT_TRUE(mHero->HasCorrectAnswer(1, 14));
    // The same hero serves every case; a right answer left behind would change the next one.
    mHero->RemoveCorrectAnswers(1);
    mHero->RemoveAskedQuestions(1);
  }
}

TEST_F(QuizTest, OnceEveryQuestionWasAskedTheyAreOfferedAgain) {
  WriteMathsTable();
  // Two asked wrong earlier, one right: the one left is asked; after it the
  // lists start anew.
  mHero->AddAskedQuestion(1, 11);
  // With 11 before it and 14 below, all three Maths questions are in the asked list, so Open finds
  // none left.
  mHero->AddAskedQuestion(1, 15);
  mHero->AddCorrectAnswer(1, 14);
  mHero->AddAskedQuestion(1, 14);
  Open();
  // Every question was asked: the lists are emptied and the first comes again.
  EXPECT_EQ(GetGameData().mExamQuestion, 11);
  // Starting anew costs the right answer to 14 as well, so the exam begins again from nothing.
  EXPECT_EQ(mHero->CountCorrectAnswers(1), 0);
  EXPECT_EQ(mHero->CountAskedQuestions(1), 0);
}

// ---- picture puzzle ------------------------------------------------------------------------------

constexpr int kPuzzleX = 177, kPuzzleY = 171;  // 670 x 425 centred
// The board starts at 177 + 79 = 256 and 171 + 73 = 244; the 512 x 256 picture reaches to 768 and
// 500.
constexpr int kBoardLeft = kPuzzleX + 79, kBoardTop = kPuzzleY + 73;
// A point 10 pixels inside the close button: 177 + 335 - 60 + 10 = 462 and 171 + 425 - 85 + 10 =
// 521.
constexpr int kCloseX = kPuzzleX + 335 - 60 + 10, kCloseY = kPuzzleY + 425 - 85 + 10;

// Writes a picture, opens the puzzle on it with a chosen piece size and plays it with clicks on
// cells. Piece numbers run row by row, so in a solved board piece r * columns + c lies in column c
// of row r.
class PuzzleTest : public MiniGameTest {
 protected:
  // The number is padded to three digits, so 7 becomes 007.dds. The default content makes a
  // picture of 512 x 256, and PieceDraws recognises its draws by that text.
  void WritePicture(int number, const std::string& content = "IMG 512 256 puzzle") {
    char name[32];
    std::snprintf(name, sizeof name, "%03d.dds", number);
    sheet_test::WriteBytes(mDir.Path() / "data/gui/puzzle/puzzle" / name, content);
  }
  void Open(int number, int size) {
    cGameData& g = GetGameData();
    g.mPuzzleNumber = number;
    g.mPuzzleSize = size;
    g.mPuzzleOpen = 1;
    g.MuteAudio(true);
    Settle();
  }
  Scene::MenuPuzzle& Puzzle() { return *static_cast<Scene::MenuPuzzle*>(Menu(S::kPuzzle)); }
  // Clicks the middle of a cell. With 64-pixel pieces cell (1, 0) is clicked at 256 + 64 + 32 =
  // 352 and 244 + 32 = 276.
  void ClickCell(int c, int r) {
    const int s = Puzzle().GetPieceSize();
    ClickAt(kBoardLeft + c * s + s / 2, kBoardTop + r * s + s / 2);
  }
  // Solves the board with swaps, as a player would.
  void SolveByClicks() {
    // Goes through the cells row by row and swaps the wanted piece in. A finished cell is never
    // touched again, because the piece wanted next cannot lie in it; one swap a cell is therefore
    // enough.
    Scene::MenuPuzzle& p = Puzzle();
    for (int r = 0; r < p.GetRows(); ++r) {
      for (int c = 0; c < p.GetColumns(); ++c) {
        const int want = r * p.GetColumns() + c;
        if (p.GetPiece(c, r) == want) continue;
        for (int c2 = 0; c2 < p.GetColumns(); ++c2)
          for (int r2 = 0; r2 < p.GetRows(); ++r2)
            if (p.GetPiece(c2, r2) == want) {
              ClickCell(c, r);
              ClickCell(c2, r2);
              // The break below leaves only the inner loop; this ends the outer one, so no second
              // pair is clicked for the same cell.
              c2 = p.GetColumns();
              break;
            }
      }
    }
  }
  // The page and its buttons are textures too, so the content of the texture decides whether a
  // draw belongs to a piece.
  std::vector<fake::Draw> PieceDraws() const {
    std::vector<fake::Draw> out;
    for (const fake::Draw& d : mEngine.mRenderer.mDraws)
      if (d.kind == fake::Draw::kTexture && d.texture && d.texture->mContent.rfind("IMG 512 256 puzzle", 0) == 0)
        out.push_back(d);
    return out;
  }
  // A fixed seed for as long as the fixture lives, so the pieces are mixed the same way on each
  // run; tests rely on a board that does not start solved.
  plat::cScopedRandomSeed mSeed{7};
};

TEST_F(PuzzleTest, ThePieceSizeGivesTheBoardAndEveryPieceLiesOnItOnce) {
  WritePicture(7);
  struct Case {
    int size, columns, rows;
  };
  // The counts are 512 / size and 256 / size rounded down: 25 gives 20 columns and 10 rows, 100
  // gives 5 and 2, and what is left of the picture is not used.
  for (const Case& c : std::vector<Case>{{64, 8, 4}, {128, 4, 2}, {25, 20, 10}, {256, 2, 1}, {100, 5, 2}}) {
    SCOPED_TRACE(c.size);
    Open(7, c.size);
    Scene::MenuPuzzle& p = Puzzle();
    ASSERT_TRUE(p.HasPicture());
    EXPECT_EQ(p.GetColumns(), c.columns);
    EXPECT_EQ(p.GetRows(), c.rows);
    // A multiset keeps duplicates, so a piece lying twice on the board shows up just as a missing
    // one does.
    std::multiset<int> pieces;
    for (int col = 0; col < c.columns; ++col)
      for (int row = 0; row < c.rows; ++row) pieces.insert(p.GetPiece(col, row));
    std::multiset<int> all;
    for (int i = 0; i < c.columns * c.rows; ++i) all.insert(i);
    EXPECT_EQ(pieces, all);
    // Each cell shows its piece's square of the picture, blended (mode 9).
    const auto draws = PieceDraws();
    ASSERT_EQ(draws.size(), size_t(c.columns * c.rows));
    for (const fake::Draw& d : draws) {
      // Works back from the place on the screen to the cell, so the check does not depend on the
      // order in which the cells are drawn.
      const int col = (int(d.dest.left) - kBoardLeft) / c.size, row = (int(d.dest.top) - kBoardTop) / c.size;
      const int piece = p.GetPiece(col, row);
      // With 128-pixel pieces in 4 columns, piece 5 is column 1 of row 1, so its part of the
      // picture starts at 128, 128.
      EXPECT_EQ(d.source.left, (piece % c.columns) * c.size);
      EXPECT_EQ(d.source.top, (piece / c.columns) * c.size);
      EXPECT_EQ(d.dest.right - d.dest.left, c.size);
      EXPECT_EQ(d.blend, 9);
      EXPECT_EQ(d.color, p.IsSolved() ? 0xFF0000FFu : 0xFFFFFFFFu);  // two pieces may fall in order
    }
    GetGameData().mPuzzleOpen = 0;
    Settle();
    EXPECT_FALSE(p.HasPicture());  // freed at closing
  }
}

TEST_F(PuzzleTest, PieceSizesOutsideTheBoardAreRefused) {
  WritePicture(7);
  // 24 and 257 lie just outside the allowed range; 0 and -64 give no usable number of columns at
  // all.
  for (int size : {24, 10, 0, -64, 257, 300}) {
    SCOPED_TRACE(size);
    GetStory().ClearFlags();
    // ClearFlags also removes "menu_render", without which the menu set would not run the puzzle.
    GetStory().SetFlag("menu_render");
    const int before = mLog.Count("is not in 25..256");
    Open(7, size);
    cGameData& g = GetGameData();
    EXPECT_EQ(mLog.Count("is not in 25..256"), before + 1);
    EXPECT_EQ(g.mPuzzleOpen, 0);
    EXPECT_FALSE(g.IsPaused());
    // A refused puzzle reports "puzzle no" without a click on the close button.
    EXPECT_TRUE(GetStory().FlagPresent("puzzle no"));
    EXPECT_FALSE(GetStory().FlagPresent("puzzle ok"));
    EXPECT_FALSE(Puzzle().HasPicture());
    EXPECT_TRUE(PieceDraws().empty());
  }
}

TEST_F(PuzzleTest, TwoClicksSwapTwoPiecesAndAThirdStartsAnewSwap) {
  WritePicture(7);
  Open(7, 128);
  Scene::MenuPuzzle& p = Puzzle();
  // Pieces from three different cells of the 4 x 2 board, remembered to follow where each swap
  // takes them.
  const int a = p.GetPiece(0, 0), b = p.GetPiece(3, 1), c = p.GetPiece(1, 0);
  ClickCell(0, 0);
  EXPECT_EQ(p.GetPiece(0, 0), a);
  // The picked cell: two white frames, around it and one pixel inside.
  std::vector<std::pair<int, int>> corners;
  // White belongs to the frames of the picked cell; the lines of the grid are grey and are left
  // out.
  for (const fake::Draw& d : mEngine.mRenderer.Of(fake::Draw::kLines))
    if (d.color == 0xFFFFFFFFu) corners.push_back({int(d.points[0].x), int(d.points[0].y)});
  ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(corners[0], std::make_pair(kBoardLeft, kBoardTop));
  EXPECT_EQ(corners[4], std::make_pair(kBoardLeft + 1, kBoardTop + 1));
  ClickCell(3, 1);
  EXPECT_EQ(p.GetPiece(0, 0), b);
  EXPECT_EQ(p.GetPiece(3, 1), a);
  ClickCell(1, 0);
  EXPECT_EQ(p.GetPiece(1, 0), c);  // picked, nothing moved yet
  ClickCell(1, 0);                 // the same cell again: nothing changes
  EXPECT_EQ(p.GetPiece(1, 0), c);
  // That ended the swap: the next two clicks swap again.
  const int d = p.GetPiece(2, 0);
  ClickCell(1, 0);
  ClickCell(2, 0);
  EXPECT_EQ(p.GetPiece(1, 0), d);
  EXPECT_EQ(p.GetPiece(2, 0), c);
}

TEST_F(PuzzleTest, ClicksTakeTheDrawnCell) {
  WritePicture(7);
  Open(7, 128);
  Scene::MenuPuzzle& p = Puzzle();
  const int first = p.GetPiece(0, 0), second = p.GetPiece(2, 1);
  // The last pixel inside cell (0, 0) and the first inside cell (2, 1).
  ClickAt(kBoardLeft + 127, kBoardTop + 127);
  // 256 / 128 = 2 and 128 / 128 = 1, the first pixel of cell (2, 1); one pixel to the left or
  // above would belong to another cell.
  ClickAt(kBoardLeft + 256, kBoardTop + 128);
  EXPECT_EQ(p.GetPiece(0, 0), second);
  EXPECT_EQ(p.GetPiece(2, 1), first);
  // Left of and above the board nothing is hit.
  ClickAt(kBoardLeft - 5, kBoardTop + 10);
  ClickAt(kBoardLeft + 10, kBoardTop - 2);
  EXPECT_EQ(p.GetPiece(0, 0), second);
}

TEST_F(PuzzleTest, ASolvedPuzzleSetsItsFlagsAndAnUnsolvedOneSaysNo) {
  WritePicture(7);
  Open(7, 64);
  ASSERT_FALSE(Puzzle().IsSolved());
  // Closed unsolved.
  ClickAt(kCloseX, kCloseY);
  EXPECT_TRUE(GetStory().FlagPresent("puzzle no"));
  EXPECT_FALSE(GetStory().FlagPresent("puzzle ok"));
  EXPECT_EQ(GetGameData().mPuzzleOpen, 0);
  EXPECT_FALSE(GetGameData().IsPaused());
  Settle();

  // Removed so that its absence after the second round says something about that round.
  GetStory().RemoveFlag("puzzle no");
  Open(7, 64);
  SolveByClicks();
  ASSERT_TRUE(Puzzle().IsSolved());
  // One more frame, so that the draws checked below show the solved board.
  Frame();
  // Solved: tinted blue, no grid, clicks no longer swap.
  for (const fake::Draw& d : PieceDraws()) EXPECT_EQ(d.color, 0xFF0000FFu);
  EXPECT_TRUE(mEngine.mRenderer.Of(fake::Draw::kLines).empty());
  ClickCell(0, 0);
  ClickCell(1, 0);
  EXPECT_TRUE(Puzzle().IsSolved());
  // The debug flag is raised only to see that closing a solved puzzle removes it.
  GetStory().SetFlag("PUZZLE");
  ClickAt(kCloseX, kCloseY);
  EXPECT_TRUE(GetStory().FlagPresent("puzzle ok"));
  EXPECT_TRUE(GetStory().FlagPresent("puz_07"));
  EXPECT_FALSE(GetStory().FlagPresent("puzzle no"));
  EXPECT_FALSE(GetStory().FlagPresent("PUZZLE"));
  EXPECT_EQ(GetGameData().mPuzzleOpen, 0);
}

TEST_F(PuzzleTest, TheGridLeavesTheRightAndBottomEdgesOpen) {
  WritePicture(3);
  Open(3, 128);
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> lines;
  for (const fake::Draw& d : mEngine.mRenderer.Of(fake::Draw::kLines)) {
    // Only lines in the grid's own grey are collected, whatever else is drawn with lines.
    if (d.color != 0xFF9B9B9Bu) continue;
    lines.push_back({{int(d.points[0].x), int(d.points[0].y)}, {int(d.points[1].x), int(d.points[1].y)}});
  }
  const int L = kBoardLeft, T = kBoardTop;
  // Vertical lines at 0, 128, 256 and 384 and horizontal ones at 0 and 128; there is none at 512
  // or 256, the far edges of the board.
  const decltype(lines) expected = {{{L, T}, {L, T + 256}},         {{L + 128, T}, {L + 128, T + 256}},
                                    {{L + 256, T}, {L + 256, T + 256}}, {{L + 384, T}, {L + 384, T + 256}},
                                    {{L, T}, {L + 512, T}},           {{L, T + 128}, {L + 512, T + 128}}};
  EXPECT_EQ(lines, expected);
}

TEST_F(PuzzleTest, WithTheDebugFlagTheBoardShowsSolvedInBlue) {
  WritePicture(7);
  GetStory().SetFlag("PUZZLE");
  Open(7, 64);
  EXPECT_TRUE(Puzzle().IsSolved());
  const auto draws = PieceDraws();
  ASSERT_EQ(draws.size(), 32u);
  for (const fake::Draw& d : draws) {
    EXPECT_EQ(d.color, 0xFF0000FFu);
    // The source is the same distance from the picture's corner as the destination is from the
    // board's, so each piece lies in its own place.
    EXPECT_EQ(d.source.left, d.dest.left - kBoardLeft);
    EXPECT_EQ(d.source.top, d.dest.top - kBoardTop);
  }
  EXPECT_TRUE(mEngine.mRenderer.Of(fake::Draw::kLines).empty());
}

TEST_F(PuzzleTest, AMissingPictureIsNeverSolved) {
  const std::vector<std::pair<const char*, std::string>> cases = {{"no file", ""}, {"not a picture", "BAD"}};
  for (const auto& [name, content] : cases) {
    SCOPED_TRACE(name);
    // Removes what the case before wrote; in the first case the file then simply does not exist.
    std::filesystem::remove(mDir.Path() / "data/gui/puzzle/puzzle/009.dds");
    if (!content.empty()) WritePicture(9, content);
    GetStory().ClearFlags();
    GetStory().SetFlag("menu_render");
    // The debug flag solves a board that has a picture; here it must not.
    GetStory().SetFlag("PUZZLE");
    const int before = mLog.Count("009.dds");
    Open(9, 64);
    EXPECT_FALSE(Puzzle().HasPicture());
    EXPECT_FALSE(Puzzle().IsSolved());
    EXPECT_TRUE(PieceDraws().empty());
    // One line for each opening, although the menu runs for many frames while it settles.
    EXPECT_EQ(mLog.Count("009.dds"), before + 1);
    ClickAt(kCloseX, kCloseY);
    EXPECT_TRUE(GetStory().FlagPresent("puzzle no"));
    EXPECT_FALSE(GetStory().FlagPresent("puzzle ok"));
    EXPECT_FALSE(GetStory().FlagPresent("puz_09"));
    Settle();
  }
}

// ---- key lock ------------------------------------------------------------------------------------

constexpr int kLockX = 302, kLockY = 244;  // main.tga 420 x 280 centred
// A point inside wheel i: its picture is 23 x 71 pixels and starts 79 below the top of the lock,
// so 10 to the right and 30 down hits it.
std::pair<int, int> Wheel(int i) { return {kLockX + Scene::MenuKey::kWheelX[i] + 10, kLockY + 79 + 30}; }
constexpr int kOpenButtonX = kLockX + 259 + 10, kCloseButtonX = kLockX + 113 + 10, kLockButtonY = kLockY + 226 + 10;

// Sets the code, opens the lock and turns its wheels with the mouse. The wheels begin at 0
// whenever the lock opens, so a number of turns is also the digit reached.
class KeyLockTest : public MiniGameTest {
 protected:
  void Open(const std::string& code) {
    GetGameData().mKeyCode = code;
    GetGameData().mKeyOpen = 1;
    Settle();
  }
  // Each left click moves the wheel on by one digit.
  void Turn(int wheel, int steps) {
    for (int i = 0; i < steps; ++i) ClickAt(Wheel(wheel).first, Wheel(wheel).second);
  }
  // The digits shown, from the left wheel to the right. A wheel without a digit is missing from
  // the list and one with two digits adds an entry, so comparing with five digits catches both.
  std::vector<std::string> WheelPictures() {
    std::vector<std::string> out;
    for (int i = 0; i < 5; ++i)
      for (int d = 0; d <= 9; ++d)
        for (auto [x, y] : At("menu_key", "z" + std::to_string(d) + ".tga"))
          if (x == kLockX + Scene::MenuKey::kWheelX[i] && y == kLockY + 79) out.push_back(std::to_string(d));
    return out;
  }
};

TEST_F(KeyLockTest, TheRightCombinationOpensTheLock) {
  Open("30219");
  Turn(0, 3);
  Turn(2, 2);
  Turn(3, 1);
  // Down from 0 by the mouse wheel and a right click.
  MoveTo(Wheel(4).first, Wheel(4).second);
  // One step down from 0 goes round to 9, the last digit of 30219.
  Press(&cGameData::mWheelDown);
  Frame();  // a wheel shows its new digit from the next frame
  EXPECT_EQ(WheelPictures(), (std::vector<std::string>{"3", "0", "2", "1", "9"}));
  // One tick for each step: 3 + 2 + 1 by clicks and 1 by the mouse wheel.
  EXPECT_EQ(EffectCount("tick"), 7);
  ClickAt(kOpenButtonX, kLockButtonY);
  EXPECT_TRUE(GetStory().FlagPresent("30219 ok"));
  EXPECT_FALSE(GetStory().FlagPresent("key_combination_alarm"));
  EXPECT_EQ(GetGameData().mKeyOpen, 0);
}

TEST_F(KeyLockTest, AWrongCombinationRaisesTheAlarmOnEveryPress) {
  // The wheels will show 12340. The codes are wrong in the last digit, too short, too long, ending
  // in a letter, and empty.
  const std::vector<std::string> codes = {"12345", "1234", "123456", "1234a", ""};
  for (const std::string& code : codes) {
    SCOPED_TRACE(code);
    Open(code);
    Turn(0, 1);
    Turn(1, 2);
    Turn(2, 3);
    Turn(3, 4);  // 1234 and 0: never any of the codes
    Frame();
    for (int press = 0; press < 2; ++press) {
      // The flag is removed before each press, so finding it afterwards means this press raised
      // it.
      GetStory().RemoveFlag("key_combination_alarm");
      ClickAt(kOpenButtonX, kLockButtonY);
      EXPECT_TRUE(GetStory().FlagPresent("key_combination_alarm"));
      EXPECT_EQ(GetGameData().mKeyOpen, 1);
    }
    // The address difference is the index of the case. Effects add up over the cases with two
    // alarms each: 2 after the first, 4 after the second, 10 after the last.
    EXPECT_EQ(EffectCount("alarm"), int(2 * (1 + (&code - codes.data()))));
    EXPECT_EQ(WheelPictures(), (std::vector<std::string>{"1", "2", "3", "4", "0"}));
    // The close button closes it with nothing set.
    ClickAt(kCloseButtonX, kLockButtonY);
    EXPECT_EQ(GetGameData().mKeyOpen, 0);
    EXPECT_FALSE(GetStory().FlagPresent(code + " ok"));
    Settle();
  }
}

TEST_F(KeyLockTest, WheelsTurnRoundAndReopeningShowsZeros) {
  struct Case {
    const char* name;
    uint8_t cGameData::*byte;
    int start;
    int expected;
  };
  const std::vector<Case> cases = {{"left click from 9", &cGameData::mLeftClick, 9, 0},
                                   {"wheel up from 9", &cGameData::mWheelUp, 9, 0},
                                   {"right click from 0", &cGameData::mRightClick, 0, 9},
                                   {"wheel down from 0", &cGameData::mWheelDown, 0, 9},
                                   {"left click from 4", &cGameData::mLeftClick, 4, 5},
                                   {"right click from 4", &cGameData::mRightClick, 4, 3}};
  Open("00000");
  cGameData& g = GetGameData();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The digit is set directly, so each case starts from its own value without turning the wheel
    // there.
    g.mKeyDigits[1] = c.start;
    MoveTo(Wheel(1).first, Wheel(1).second);
    Press(c.byte);
    EXPECT_EQ(g.mKeyDigits[1], c.expected);
    EXPECT_EQ(g.*c.byte, 0);  // taken by the wheel
  }
  // Away from the wheels a click turns nothing.
  g.mKeyDigits[1] = 4;
  // A point near the corner of the lock, above and to the left of the wheels.
  ClickAt(kLockX + 10, kLockY + 10);
  EXPECT_EQ(g.mKeyDigits[1], 4);
  // Closed and opened again: all zeros.
  g.mKeyOpen = 0;
  Settle();
  Open("00000");
  EXPECT_EQ(WheelPictures(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
  EXPECT_EQ(g.mKeyDigits, (std::array<int32_t, 5>{0, 0, 0, 0, 0}));
  // The help line while the mouse is on a wheel; the labels near the buttons.
  MoveTo(Wheel(2).first, Wheel(2).second);
  Frame();
  // Seven characters of 7 pixels, half of them 24, centred over a width of 400 and not over the
  // picture's 420: the text starts 176 pixels from the left edge of the lock.
  EXPECT_EQ(TextsAt(kLockX + 400 / 2 - 7 * 7 / 2, kLockY + 27), std::vector<std::u16string>{u"gui 199"});
  MoveTo(kOpenButtonX, kLockButtonY);
  Frame();
  EXPECT_EQ(TextsAt(kLockX + 250, kLockY + 194), std::vector<std::u16string>{u"gui 200"});
  MoveTo(kCloseButtonX, kLockButtonY);
  Frame();
  EXPECT_EQ(TextsAt(kLockX + 102, kLockY + 194), std::vector<std::u16string>{u"gui 61"});
  // The label is drawn twice, the second time one pixel to the right and down.
  EXPECT_EQ(TextsAt(kLockX + 103, kLockY + 195), std::vector<std::u16string>{u"gui 61"});
}

// ---- galaxy pictures -----------------------------------------------------------------------------

class GalaxyTest : public MiniGameTest {
 protected:
  // The galaxy picture drawn over the whole screen in the last frame (0: none).
  int Shown() {
    // A 512 x 384 picture counts only when stretched over the full 1024 x 768. If several did, the
    // one with the highest number would be returned.
    int shown = 0;
    for (int n = 1; n <= 3; ++n)
      for (const fake::Draw& d : DrawsOf("menu_planet", "galaxy" + std::to_string(n) + ".tga"))
        if (d.dest.left == 0 && d.dest.top == 0 && d.dest.right == 1024 && d.dest.bottom == 768) shown = n;
    return shown;
  }
};

TEST_F(GalaxyTest, LeftClicksPageThroughThePicturesAndARightClickCloses) {
  cGameData& g = GetGameData();
  g.mPlanetOpen = 1;
  Settle();
  EXPECT_EQ(Shown(), 1);
  // After the third picture the first comes again.
  for (int expected : {2, 3, 1, 2}) {
    ClickAt(500, 400);
    EXPECT_EQ(Shown(), expected);
    EXPECT_EQ(g.mLeftClick, 0);
  }
  // A left and a right click in one frame: the picture still moves on, the view closes.
  g.mLeftClick = g.mRightClick = 1;
  Frame();
  // The view is still drawn in the frame that closes it, already with the picture the left click
  // moved on to.
  EXPECT_EQ(Shown(), 3);
  EXPECT_EQ(g.mPlanetOpen, 0);
  EXPECT_EQ(g.mRightClick, 0);
  Settle();
  EXPECT_FALSE(Menu(S::kPlanet)->IsVisible());
  // The next opening shows the picture last seen.
  g.mPlanetOpen = 1;
  Settle();
  EXPECT_EQ(Shown(), 3);
}

// ---- job board -----------------------------------------------------------------------------------

constexpr int kBoardX = 252, kBoardY = 194;  // pinnwand.png 520 x 380 centred

// Fills the list of studies, opens the board and reads the lines back by their position: 35 pixels
// apart, with the hours on the left, the subject beside them and the place 16 pixels below the
// subject.
class JobBoardTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    AddPlanText(u"country_1", u"England");
    AddPlanText(u"country_2", u"Japan");
    // Scenes 102 and 202 have names; a study in any other scene is a way to test the missing name.
    GetGameData().mSceneNames = {{102, u"Lecture hall", {0, 0}}, {202, u"Airport abroad", {0, 0}}};
  }
  void Open() {
    GetGameData().mStudyOpen = 1;
    Settle();
  }
  // The subjects listed, top to bottom.
  std::vector<std::u16string> Listed() {
    std::vector<std::u16string> out;
    // Looks at eight places although seven lines are the most allowed, so an eighth line would be
    // noticed.
    for (int k = 1; k <= 8; ++k)
      for (const std::u16string& t : TextsAt(kBoardX + 140, kBoardY + 35 * k)) out.push_back(t);
    return out;
  }
};

TEST_F(JobBoardTest, ListsTheStudiesWithoutCertificateFromTheSecondRowOnSevenAtMost) {
  struct Case {
    const char* name;
    int rows;                    // studies 1..rows after the first row (science 100)
    std::vector<int> certified;  // sciences the hero holds
    std::vector<int> listed;     // sciences listed
  };
  // With 2 and 5 certified, nine rows leave exactly seven: certified rows do not use up a line. In
  // the fourth case even the first row's science 100 is certified.
  const std::vector<Case> cases = {
      {"three", 3, {}, {1, 2, 3}},
      {"nine: the first seven", 9, {}, {1, 2, 3, 4, 5, 6, 7}},
      {"certified rows left out", 9, {2, 5}, {1, 3, 4, 6, 7, 8, 9}},
      {"every certificate", 3, {1, 2, 3, 100}, {}},
      {"only the first row", 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cGameData& g = GetGameData();
    g.mStudiesAndJobs = {Study(100, "First row")};
    for (int s = 1; s <= c.rows; ++s) g.mStudiesAndJobs.push_back(Study(s, "Science " + std::to_string(s)));
    // The hero stays the same over the cases, so the certificates of the case before have to go.
    mHero->mCertificates.clear();
    for (int id : c.certified) mHero->AddCertificat(id);
    Open();
    std::vector<std::u16string> expected;
    for (int s : c.listed) expected.push_back(txt::FormatW(u"Science %d", s));
    EXPECT_EQ(Listed(), expected);
    EXPECT_FALSE(TextShown(u"First row"));
    // The button is there in every case.
    EXPECT_EQ(At("menu_job", "tafel_button.png"), (Points{{kBoardX + 318, kBoardY + 300}}));
    g.mStudyOpen = 0;
    Settle();
  }
}

TEST_F(JobBoardTest, EachLineShowsHoursSubjectSceneAndCountryFullyOpaque) {
  cGameData& g = GetGameData();
  g.mStudiesAndJobs = {Study(100, "First row"), Study(1, "Maths", 102, 9, 1), Study(3, "Japanese", 202, 14, 2),
                       Study(4, "Chemistry", 555, 7, 1)};
  g.mStudyOpen = 1;
  // A single frame instead of Settle, to catch the board while it is still fading in.
  Frame();  // the first frame of the fade
  ASSERT_LT(Menu(S::kStudy)->GetAlpha(), 255);
  // The lines in this font must be drawn at full opacity although the menu's own alpha is still
  // below 255.
  for (const fake::Draw& d : mEngine.mRenderer.TextDraws())
    if (d.font == &mFont13) EXPECT_EQ(d.color, 0xFFFFFFFFu) << txt::Utf16ToUtf8(d.text);
  Settle();
  const int y1 = kBoardY + 35, y2 = kBoardY + 70, y3 = kBoardY + 105;
  EXPECT_EQ(TextsAt(kBoardX + 30, y1), std::vector<std::u16string>{u"09:15 - 10:45"});
  EXPECT_EQ(TextsAt(kBoardX + 140, y1 + 16), std::vector<std::u16string>{u"Lecture hall, England"});
  EXPECT_EQ(TextsAt(kBoardX + 30, y2), std::vector<std::u16string>{u"14:15 - 15:45"});
  EXPECT_EQ(TextsAt(kBoardX + 140, y2), std::vector<std::u16string>{u"Japanese"});
  EXPECT_EQ(TextsAt(kBoardX + 140, y2 + 16), std::vector<std::u16string>{u"Airport abroad, Japan"});
  // Scene 555 is not in the table of names; the line still appears, with a substitute for the name
  // and the right country.
  EXPECT_EQ(TextsAt(kBoardX + 140, y3 + 16), std::vector<std::u16string>{u"scene not found, England"});
  // A certificate gained while the board is open removes its line at once.
  mHero->AddCertificat(1);
  Frame();
  // The lines below move up, so Japanese now stands where Maths was.
  EXPECT_EQ(TextsAt(kBoardX + 140, y1), std::vector<std::u16string>{u"Japanese"});
}

TEST_F(JobBoardTest, TheButtonAndEscapeCloseTheBoard) {
  cGameData& g = GetGameData();
  g.mStudiesAndJobs = {Study(100, "First row"), Study(1, "Maths")};
  Open();
  // The caption: gui 64 centred, in the hover colour while pointed at.
  MoveTo(kBoardX + 318 + 10, kBoardY + 300 + 10);
  Frame();
  // Six characters of 7 pixels are 42 wide, so the caption starts 77 - 21 = 56 pixels into the
  // 154-pixel button.
  const auto caption = TextsAt(kBoardX + 318 + 154 / 2 - 6 * 7 / 2, kBoardY + 300 + 6);
  EXPECT_EQ(caption, std::vector<std::u16string>{u"gui 64"});
  // Escape comes in the same frame as the click on the button; it must be used up as well and not
  // be left for another menu.
  g.mEscapePressed = 1;
  ClickAt(kBoardX + 318 + 10, kBoardY + 300 + 10);
  EXPECT_EQ(g.mStudyOpen, 0);
  EXPECT_EQ(g.mEscapePressed, 0);
  Settle();
  Open();
  Press(&cGameData::mEscapePressed);
  EXPECT_EQ(g.mStudyOpen, 0);
  EXPECT_EQ(g.mEscapePressed, 0);
}

}  // namespace
