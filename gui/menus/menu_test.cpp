/*
 * Runs the exam quiz, which asks multiple-choice questions from a CSV table until the hero has
 * passed or failed the current exam. A set mTestFlag makes Update pick a question. A click on an
 * answer box then evaluates it, and the buttons under the result ask for the next question or end
 * the quiz. The asked and the correctly answered questions are kept on the hero for each exam, and
 * comparing their counts with the subject's number of questions decides the outcome. That outcome
 * is left as story flags.
 */
#include "gui/menus/menu_test.h"

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

// The top byte is zero so that the drawing code can OR the current fade alpha into it: alpha 128
// gives 0x80FFFF00.
constexpr uint32_t kYellow = 0x00FFFF00u;
constexpr uint32_t kBrown = 0x00641E00u;  // (100, 30, 0)

// The first of the five columns (question, answers 1-4) of a language; -1 for
// a language the table has no columns for.
int32_t LanguageColumn(const std::u16string& language) {
  // Each language takes five columns in a row, so Russian covers 4 to 8 and English starts at 9. A
  // new language needs its own block of five in the table.
  if (language == u"rus") return 4;
  if (language == u"eng" || language == u"usa") return 9;
  if (language == u"ger") return 14;
  if (language == u"bul") return 19;
  if (language == u"esp") return 24;
  if (language == u"tur") return 29;
  return -1;
}

// One table row in the player's language. The right answer is a number counted from 1, and an
// answer text of "-" means that the question has no such answer.
struct TestQuestion {
  int32_t id = 0;
  std::u16string subject;
  std::u16string question;
  std::u16string answers[4];
  int32_t right = 0;
};

// The packed table is tried first; the loose file is read only when the packed one does not load.
bool OpenTable(cCsvTableW& table) {
  return table.LoadPacked(u"data/test.pkg", u"test.csv") || table.Load(u"data/test/test.csv");
}

}  // namespace

void MenuTest::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_test", u"menu_test.png");
  mPage.GetImageSize(u"menu_quiz_off.png", mBoxW, mBoxH);
  mQuestionX = 80;
  mQuestionY = 90;
  mSubjectCount = 0;
  mRightThisAttempt = mWrongThisAttempt = 0;
}

void MenuTest::Update() {
  cGameData& g = GetGameData();
  // The flag is a request for one question and is cleared before picking, so a failed pick is not
  // repeated in the next frame. The hero is tested here because a missing hero is one of the
  // reasons for PickQuestion to fail.
  if (g.mTestFlag) {
    g.mTestFlag = 0;
    g.PlaySoundEffect(14);
    if (!PickQuestion()) {
      if (g.mHero) g.mHero->PruneAskedQuestions(g.mCurrentExam);
      return;
    }
  }
  UpdateFade();
  HitTest();
  Character* hero = g.mHero;
  if (!hero) {
    // The hero left the game while the quiz was open (a new game, a load).
    Close();
    return;
  }
  // While the closed quiz fades out it only shows itself: no key or click
  // reaches it a second time.
  const bool live = g.mTestOpen != 0;
  // Escape counts as failing the exam, even between two questions. The key is cleared so that it
  // is handled once.
  if (live && g.mEscapePressed) {
    g.mEscapePressed = 0;
    Abort();
    hero->PruneAskedQuestions(g.mCurrentExam);
    return;
  }
  const cConfig& config = GetConfig();
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2;
  mPage.Draw(u"menu_test.png", mX, mY, 0, 0, 255, 255, 255, GetAlpha());
  DrawProgress(*hero);
  DrawQuestion();
  DrawAnswers(live);
  if (!mAnswered) return;

  DrawResult();
  // A quiz that is fading out still shows its result but offers no buttons, so Finish cannot run
  // again on a closed quiz.
  if (!live) return;
  // mAskedCount is used rather than the hero's list because EvaluateAnswer may just have emptied
  // that list after the last question.
  const bool more = mAskedCount < mSubjectCount;
  const int32_t by = mY + mHeight - 90;
  if (more && PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[47],
                                       mX + 210, by, kButtonW, kButtonH, 255, 255, 0, 255, 255, 0)) {
    // The next frame's Update picks the question; the old answer is dropped so that it cannot mark
    // a box of the new one.
    g.mTestFlag = 1;
    g.mTestAnswer = -1;
    return;
  }
  // With both buttons shown, this one stands at mX + 390, to the right of the next button at mX +
  // 210; alone it moves to mX + 310.
  const int32_t b = more ? 320 : 240;
  if (PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[48],
                               mX + b + 70, by, kButtonW, kButtonH, 255, 255, 0, 255, 255, 0))
    Finish();
}

// Takes the first question in table order that is in neither of the hero's lists for this exam, so
// the order is fixed and not random. On each failure handled here the quiz is closed before false
// is returned.
bool MenuTest::PickQuestion() {
  cGameData& g = GetGameData();
  mAnswered = false;
  mAnswerRight = false;
  Character* hero = g.mHero;
  if (!hero) {
    GetLog().Error(u"error +++ the exam quiz has no hero");
    Close();
    return false;
  }
  const int32_t exam = g.mCurrentExam;
  const int32_t column = LanguageColumn(GetConfig().mLanguage);
  // Two passes at most: once every question has been asked or answered
  // right, the lists of the exam are emptied and the questions offered again.
  for (int pass = 0; pass < 2; ++pass) {
    cCsvTableW table;
    if (!OpenTable(table)) {
      GetLog().Error(u"error +++ file data/test/test.csv not found");
      Close();
      return false;
    }
    // Counted anew on each pass, since the table is read again from its start.
    mSubjectCount = 0;
    std::vector<TestQuestion> candidates;
    while (table.NextRow()) {  // the first row is the heading
      const std::u16string& control = table.GetCell(0);
      // A row starting with "*" ends the table, and whatever follows it is ignored.
      if (!control.empty() && control[0] == u'*') break;
      if (table.IsCommentRow() || (!control.empty() && (control[0] == u'-' || control[0] == u';'))) continue;
      TestQuestion q;
      q.id = table.GetInt(1);
      q.subject = table.GetCell(2);
      q.right = table.GetInt(3);
      // Without columns for the language the texts stay empty, but the row still counts as a
      // question of its subject.
      if (column >= 0) {
        q.question = table.GetCell(column);
        for (int a = 0; a < 4; ++a) q.answers[a] = table.GetCell(column + 1 + a);
      }
      if (q.subject != g.mExamSubjectName) continue;
      // Questions already asked count too, because this total is what the hero's lists are
      // measured against.
      ++mSubjectCount;
      mAskedCount = hero->CountAskedQuestions(exam);
      if (!hero->HasCorrectAnswer(exam, q.id) && !hero->HasAskedQuestion(exam, q.id))
        candidates.push_back(std::move(q));
    }
    if (mSubjectCount == 0) {
      // No question would ever come: the quiz closes as without a table.
      GetLog().Error(u"error +++ test.csv has no question of the subject %s", g.mExamSubjectName.c_str());
      Close();
      return false;
    }
    // With five questions all asked before, the first pass finds none, empties both lists, and the
    // second pass starts again with the first question.
    if (candidates.empty()) {
      hero->RemoveCorrectAnswers(exam);
      hero->RemoveAskedQuestions(exam);
      continue;
    }
    const TestQuestion& q = candidates.front();
    mRightAnswer = q.right;
    mQuestion = q.question;
    g.mExamQuestion = q.id;
    // Dropping "-" closes the gaps, and the right answer is compared with the position in this
    // shortened list. Unused answers therefore belong in the last columns: A, B, -, - gives boxes
    // 1 and 2.
    mAnswers.clear();
    for (const std::u16string& answer : q.answers)
      if (answer != u"-") mAnswers.push_back(answer);
    return true;
  }
  return false;  // not reached: the second pass always has every question as a candidate
}

// Needs mTestAnswer set to the number of the clicked box. It records the answer on the hero first,
// because the checks at its end count the lists including this question.
void MenuTest::EvaluateAnswer() {
  cGameData& g = GetGameData();
  Character& hero = *g.mHero;
  const int32_t exam = g.mCurrentExam;
  hero.AddAskedQuestion(exam, g.mExamQuestion);
  mAnswered = true;
  if (g.mTestAnswer == mRightAnswer) {
    mAnswerRight = true;
    g.PlaySoundEffect(8);
    ++mRightThisAttempt;
    hero.AddCorrectAnswer(exam, g.mExamQuestion);
  } else {
    mAnswerRight = false;
    g.PlaySoundEffect(4);
    ++mWrongThisAttempt;
  }
  // With five questions, five right ones pass the exam. Four right and one wrong make five asked,
  // so both lists are emptied; Finish then counts 0 of 5 and records the failure.
  if (hero.CountCorrectAnswers(exam) == mSubjectCount) {
    Passed();
  } else if (hero.CountAskedQuestions(exam) == mSubjectCount) {
    hero.RemoveCorrectAnswers(exam);
    hero.RemoveAskedQuestions(exam);
  }
}

// Runs as soon as the last right answer is given, while the quiz stays open to show the result.
// Both lists are kept, so that Finish later sees a full count and does not record a failure.
void MenuTest::Passed() {
  cGameData& g = GetGameData();
  g.mTestFlag = 0;
  GetStory().SetFlag("certificat yes");
  const std::string study = g.GetStudyName(g.mCurrentExam);
  g.mExamSubjectName = txt::Utf8ToUtf16(study);
  GetStory().RemoveFlag("examen_" + study);
  g.mHero->SetIdle();
}

void MenuTest::Finish() {
  cGameData& g = GetGameData();
  g.mTestFlag = 0;
  Character& hero = *g.mHero;
  const int32_t exam = g.mCurrentExam;
  // Leaving while questions remain also ends here as a failure, since the count of right answers
  // is still short. The lists are emptied so that the next attempt starts from nothing.
  if (hero.CountCorrectAnswers(exam) != mSubjectCount) {
    GetStory().SetFlag("certificat no");
    const std::string study = g.GetStudyName(exam);
    g.mExamSubjectName = txt::Utf8ToUtf16(study);
    GetStory().RemoveFlag("examen_" + study);
    hero.SetIdle();
    hero.RemoveCorrectAnswers(exam);
    hero.RemoveAskedQuestions(exam);
  }
  Close();
}

// Unlike Finish, this fails the exam without comparing counts and leaves the "examen_" flag and
// the subject name as they are.
void MenuTest::Abort() {
  cGameData& g = GetGameData();
  g.mTestFlag = 0;
  GetStory().SetFlag("certificat no");
  Close();
  if (g.mHero) {
    g.mHero->RemoveCorrectAnswers(g.mCurrentExam);
    g.mHero->RemoveAskedQuestions(g.mCurrentExam);
  }
}

// Clearing mTestOpen stops input while the picture fades out. mAnswered is left alone, so a shown
// result remains visible during the fade; PickQuestion resets it.
void MenuTest::Close() {
  cGameData& g = GetGameData();
  g.mTestOpen = 0;
  g.MuteAudio(false);
  g.mTestAnswer = -1;
  mAskedCount = mRightThisAttempt = mWrongThisAttempt = 0;
}

void MenuTest::DrawProgress(Character& hero) {
  const int32_t alpha = GetAlpha();
  const int32_t right = hero.CountCorrectAnswers(GetGameData().mCurrentExam);
  for (int32_t i = 0; i < mSubjectCount; ++i) {
    const int32_t cx = mX + 60 + 40 * i, cy = mY + 77;
    mPage.Draw(u"menu_kreis.png", cx, cy, 0, 0, 255, 255, 255, alpha);
    // Green circles come first and red ones follow, whatever order the answers were given in. With
    // five questions, two right and one wrong, circles 0 and 1 are green, 2 is red, and 3 and 4
    // stay plain.
    if (i < right)
      mPage.Draw(u"menu_kreis_green.png", cx, cy, 0, 0, 255, 255, 255, alpha);
    else if (i < right + mWrongThisAttempt)
      mPage.Draw(u"menu_kreis_rot.png", cx, cy, 0, 0, 255, 255, 255, alpha);
  }
}

void MenuTest::DrawQuestion() {
  cGameData& g = GetGameData();
  const uint32_t alpha = uint32_t(GetAlpha()) << 24;
  // The wrapped lines land in a buffer shared through the game data, so they must be drawn before
  // the next WrapText call replaces them.
  WrapText(g, false, mQuestion.c_str(), 550, gFont16Bold);
  for (int32_t i = 0; i < g.mWrappedLineCount; ++i) {
    const char16_t* line = g.mWrappedLines[size_t(i)].c_str();
    // Each line is drawn twice: yellow one pixel to the right and below, then brown on top, which
    // gives a light edge.
    gRenderer2D->SetColor(alpha | kYellow);
    gRenderer2D->DrawFontText(gFont16Bold, mX + 81, mY + 141 + 24 * i, line, TextAlign::Left);
    gRenderer2D->SetColor(alpha | kBrown);
    gRenderer2D->DrawFontText(gFont16Bold, mX + 80, mY + 140 + 24 * i, line, TextAlign::Left);
  }
}

void MenuTest::DrawAnswers(bool takeClicks) {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  const uint32_t a = uint32_t(alpha) << 24;
  for (int32_t k = 1; k <= int32_t(mAnswers.size()) && k <= 4; ++k) {
    const int32_t bx = mX + kBoxX[k - 1], by = mY + 100 + kBoxY[k - 1];
    const bool hovered = IsMouseInRect(bx, by, bx + mBoxW, by + mBoxH);
    const char16_t* picture = hovered ? u"menu_quiz_over.png" : u"menu_quiz_off.png";
    // The right box is marked only when the player chose it; after a wrong answer only the chosen
    // box is marked, and the solution is not revealed.
    if (mAnswered && mAnswerRight && k == mRightAnswer) picture = u"menu_quiz_right.png";
    else if (mAnswered && !mAnswerRight && k == g.mTestAnswer) picture = u"menu_quiz_wrong.png";
    mPage.Draw(picture, bx, by, 0, 0, 255, 255, 255, alpha);

    // The text is wrapped with the hover font in both states, so the line breaks do not change
    // when the mouse enters the box.
    WrapText(g, false, mAnswers[size_t(k - 1)].c_str(), 250, gFont16BoldB);
    iFont* font = hovered ? gFont16BoldB : gFont15Bold;
    // A single line is centred in the box. Longer answers are aligned left, 22 pixels apart, so
    // two lines start at by + 10 and by + 32.
    if (g.mWrappedLineCount <= 1) {
      const char16_t* line = g.mWrappedLineCount == 1 ? g.mWrappedLines[0].c_str() : u"";
      gRenderer2D->SetColor(a | kYellow);
      DrawCenteredText(true, line, bx + 1, by + 26, mBoxW, font);
      gRenderer2D->SetColor(a | kBrown);
      DrawCenteredText(true, line, bx, by + 25, mBoxW, font);
    } else {
      for (int32_t j = 0; j < g.mWrappedLineCount; ++j) {
        const char16_t* line = g.mWrappedLines[size_t(j)].c_str();
        gRenderer2D->SetColor(a | kYellow);
        gRenderer2D->DrawFontText(font, bx + 18, by + 11 + 22 * j, line, TextAlign::Left);
        gRenderer2D->SetColor(a | kBrown);
        gRenderer2D->DrawFontText(font, bx + 17, by + 10 + 22 * j, line, TextAlign::Left);
      }
    }
    // EvaluateAnswer sets mAnswered, so one click answers once even though the loop goes on to the
    // remaining boxes.
    if (takeClicks && !mAnswered && hovered && g.mLeftClick) {
      // The click stays for whatever else lies under the mouse this frame.
      ++mAskedCount;
      g.mTestAnswer = k;
      EvaluateAnswer();
    }
  }
}

void MenuTest::DrawResult() {
  const uint32_t a = uint32_t(GetAlpha()) << 24;
  const char16_t* text = mAnswerRight ? gGuiText[95] : gGuiText[96];
  // Only the alpha is set here, which makes the shadow black under the green or red text.
  gRenderer2D->SetColor(a);
  gRenderer2D->DrawFontText(gFont15Bold, mX + 301, mY + 78, text, TextAlign::Left);
  gRenderer2D->SetColor(a | (mAnswerRight ? 0x0000FF00u : 0x00FF0000u));
  gRenderer2D->DrawFontText(gFont15Bold, mX + 300, mY + 77, text, TextAlign::Left);
}

}  // namespace Scene
