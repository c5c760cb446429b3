// The exam quiz (slot 17): the questions of the exam's subject from test.csv
// in the configured language, one at a time with up to four answers. The
// hero's right answers and asked questions are kept per exam in the hero's
// lists, so a later attempt asks only what is still open. Every question
// answered right sets the story flag "certificat yes"; leaving early, or
// finishing with wrong answers, "certificat no".
#pragma once

#include <string>
#include <vector>

#include "gui/menu_prototype.h"

class Character;

namespace Scene {

class MenuTest : public MenuPrototype {
 public:
  static constexpr int32_t kBoxX[4] = {62, 362, 62, 362};
  static constexpr int32_t kBoxY[4] = {195, 195, 275, 275};
  static constexpr int32_t kButtonW = 133, kButtonH = 32;

  MenuTest() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  // What the quiz shows (read by tests).
  const std::u16string& GetQuestion() const { return mQuestion; }
  const std::vector<std::u16string>& GetAnswers() const { return mAnswers; }
  int32_t GetRightAnswer() const { return mRightAnswer; }
  int32_t GetSubjectQuestionCount() const { return mSubjectCount; }
  int32_t GetAnswerBoxWidth() const { return mBoxW; }
  int32_t GetAnswerBoxHeight() const { return mBoxH; }

  // Reads the subject's next open question from test.csv; false when the
  // quiz closed (no table, no hero, or a subject without questions).
  bool PickQuestion();

 private:
  void EvaluateAnswer();
  // Escape: "certificat no", the exam's lists emptied, the quiz closed.
  void Abort();
  // The finish button.
  void Finish();
  void Close();
  // The subject's exam was passed (every question right).
  void Passed();
  void DrawProgress(Character& hero);
  void DrawQuestion();
  void DrawAnswers(bool takeClicks);
  void DrawResult();

  int32_t mSubjectCount = 0;
  std::u16string mQuestion;
  std::vector<std::u16string> mAnswers;
  int32_t mRightAnswer = 0;
  bool mAnswered = false;
  bool mAnswerRight = false;
  int32_t mRightThisAttempt = 0;
  int32_t mWrongThisAttempt = 0;
  int32_t mAskedCount = 0;
  int32_t mQuestionX = 80, mQuestionY = 90;
  int32_t mBoxW = 0, mBoxH = 0;
};

}  // namespace Scene
