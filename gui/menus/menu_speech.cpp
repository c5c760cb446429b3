/*
 * Shows the answer choice while mSpeechOpen is set and no conversation box is open, and turns a
 * click into goodbye, an exchange or a topic for the partner. Update has BuildAnswers fill the
 * rows once per showing, draws frame, rows and faces, and hands a chosen topic to SendAnswer.
 * SendAnswer runs the partner's script, which must leave a link in mSpeechKey before the
 * conversation box is opened. The menu talks to the rest of the game through cGameData: open
 * flags, partner, key and given item. Once the conversation box is open, Update drops
 * mAnswersBuilt, so the rows are built afresh when the choice returns.
 */
#include "gui/menus/menu_speech.h"

#include <algorithm>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/text_colors.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/menu_dialog.h"
#include "platform/text/text.h"
#include "quillonu/font.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr int32_t kListWidth = 320;
constexpr int32_t kPitch = 25;

// Measures in the font the rows are drawn with, so the frame fits them. Without the font the width
// is 0 and the frame keeps its smallest size.
int32_t TextWidth(const std::u16string& text) {
  int size[2] = {0, 0};
  if (gFont16Bold) gFont16Bold->MeasureText(text.c_str(), size);
  return size[0];
}

}  // namespace

Character* MenuSpeech::Partner() { return PersonByUid(GetGameData().mSpeechPartnerUid); }

void MenuSpeech::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_dialog");
  mAnswersBuilt = 0;
}

// Switches the words off first, so that just those the script turns on in this call are listed.
// With no partner the list holds the goodbye row alone.
void MenuSpeech::BuildAnswers() {
  cGameData& g = GetGameData();
  mAnswers.clear();
  g.DeactivateAllSpeechWords();
  if (Character* partner = Partner()) partner->CallScriptEvent("on_set_speech_option");
  for (const SpeechWordRecord& word : g.mSpeechWords) {
    if (!word.mActive) continue;
    // The first number column is the answer id.
    mAnswers.push_back(SpeechAnswer{word.mValues[0], u"- " + word.mText, word.mWord});
  }
  // Goodbye has to stay the last row: Update recognises it by position, not by its id.
  mAnswers.push_back(SpeechAnswer{kGoodbye, u"- " + GuiText(143), u""});
}

void MenuSpeech::Update() {
  cGameData& g = GetGameData();
  if (g.mDialogOpen || !g.mSpeechOpen) {
    mAnswersBuilt = 0;
    mTextAlpha = 0;
    return;
  }
  Character* partner = Partner();
  if (!partner) {
    // The person is gone (a world reset): the choice has nobody to answer.
    g.ResumeAudio();
    mAnswersBuilt = 0;
    return;
  }
  // Building runs the partner's script, so it happens when the flag is down and not in each frame.
  if (!mAnswersBuilt) {
    BuildAnswers();
    mAnswersBuilt = 1;
  }
  UpdateFade();
  // While this story flag is present the choice is neither drawn nor clickable, and Escape is left
  // untouched.
  if (GetStory().FlagPresent("monch")) return;
  Character* hero = g.mHero;
  // There is no return here: the rows are still drawn in this frame, and the dropped flag makes
  // the next frame with the choice open build them again.
  if (g.mEscapePressed || (g.mTalkPartner && g.mTalkPartner == hero)) {
    g.mEscapePressed = 0;
    g.ResumeAudio();
    g.MuteAudio(false);
    mAnswersBuilt = 0;
  }
  // The text reaches full opacity in 16 frames: 15 * 16 = 240, then 256 is capped at 255.
  mTextAlpha = std::min(mTextAlpha + 16, 255);
  const int32_t a = mTextAlpha;
  const int32_t n = int32_t(mAnswers.size());
  const int32_t x = (GetConfig().mScreenWidth - kListWidth) / 2, y = GetConfig().mScreenHeight / 3;
  // The list's corner, where the rows' places (SpeechAnswer::mX, mY) count from.
  mX = x;
  mY = y;
  if (IsMouseInRect(x, y, x + kListWidth, y + kPitch * n + 40)) g.mMouseOverMenu = 1;
  int32_t widest = 0;
  for (int32_t i = 0; i < n; ++i) {
    SpeechAnswer& answer = mAnswers[size_t(i)];
    answer.mX = 20;
    answer.mY = 20 + kPitch * i;
    widest = std::max(widest, TextWidth(answer.mText));
  }
  // Number of 100 pixel middle columns between the left and right ones. A widest text of 250 gives
  // (250 - 80) / 100 = 1, and anything below 180 gives 0.
  const int32_t k = std::max(0, (widest - 80) / 100);
  auto column = [&](const char16_t* top, const char16_t* middle, const char16_t* down, int32_t cx) {
    mPage.Draw(top, cx, y, 0, 0, 255, 255, 255, a);
    for (int32_t i = 0; i < n; ++i) mPage.Draw(middle, cx, y + 20 + kPitch * i, 0, 0, 255, 255, 255, a);
    mPage.Draw(down, cx, y + 20 + kPitch * n, 0, 0, 255, 255, 255, a);
  };
  column(u"question_top4_1.png", u"question_middle4_1.png", u"question_down4_1.png", x);
  for (int32_t j = 0; j < k; ++j)
    column(u"question_top4_2.png", u"question_middle4_2.png", u"question_down4_2.png", x + 100 + 100 * j);
  column(u"question_top4_3.png", u"question_middle4_3.png", u"question_down4_3.png", x + 100 + 100 * k);

  const SpeechAnswer* chosen = nullptr;
  for (int32_t i = 0; i < n; ++i) {
    const SpeechAnswer& answer = mAnswers[size_t(i)];
    const int32_t ax = x + answer.mX, ay = y + answer.mY, w = widest + 10;
    const bool over = IsMouseInRect(ax, ay, ax + w, ay + kPitch);
    if (over) FillRect(float(ax - 10), float(ay + 3), w - 2, 23, 255, 144, 138, 37);
    SetMenuColor(a, 40, 40, 40);
    gRenderer2D->DrawFontText(gFont16Bold, ax - 7, ay + 1, answer.mText.c_str(), TextAlign::Left);
    SetMenuColor(a, 255, 255, 210);
    gRenderer2D->DrawFontText(gFont16Bold, ax - 8, ay, answer.mText.c_str(), TextAlign::Left);
    if (!over || !g.mLeftClick) continue;
    g.ClearClicks();
    if (i == n - 1) {
      // Goodbye: the talk is over; the partner's talk flag goes.
      g.ResumeAudio();
      g.MuteAudio(false);
      if (Character* talk = g.mTalkPartner; talk && talk != hero) {
        GetStory().RemoveFlag(talk->GetModelNameNarrow() + "_talk");
        talk->SetIdle();
      }
      return;
    }
    chosen = &answer;
  }
  if (chosen && chosen->mId == kExchange) {
    g.mChangeOpen = 1;
    g.mSpeechOpen = 0;
    g.MuteAudio(false);
    return;
  }
  if (chosen) {
    // A copy, so that the key does not hang on a row of mAnswers while the script runs.
    const SpeechAnswer answer = *chosen;
    g.MuteAudio(false);
    // The answer id, directory and given item are set before SendAnswer, because that call runs
    // "on_speech" at once.
    partner->mAscType = answer.mId;
    g.mSpeechDirectory = partner->GetModelNameNarrow() + "/" + txt::Utf16ToUtf8(answer.mKey);
    if (answer.mId == 22 || answer.mId == 55) {
      // The hero offers the item he holds; the choice closes.
      g.ResumeAudio();
      g.mGivenItem = hero ? hero->GetInventory().GetSelected() : 0;
    } else {
      g.mGivenItem = 0;
    }
    SendAnswer(txt::Utf16ToUtf8(answer.mKey));
    return;
  }
  // No row chosen: the hero's face on the left, the partner's on the right.
  if (hero) {
    mPage.Draw(u"dialog_face.png", x - 95, y, 0, 0, 255, 255, 255, a);
    mPage.Draw((hero->mModelName + u".png").c_str(), x - 90, y + 5, 0, 0, 255, 255, 255, a);
  }
  if (Character* talk = g.mTalkPartner; talk && talk->GetProfession() != "r") {
    // Just right of the frame: with k = 1 the columns start at x, x + 100 and x + 200, and the
    // face goes to x + 300.
    const int32_t fx = x + 100 * (k + 2);
    mPage.Draw(u"dialog_face.png", fx + 5, y, 0, 0, 255, 255, 255, 255);
    mPage.Draw((talk->mModelName + u".png").c_str(), fx + 10, y + 5, 0, 0, 255, 255, 255, 255);
  }
}

// The old key is cleared before the script runs, so a link from an earlier topic cannot pass for
// an answer. A key shorter than two characters counts as no answer; the conversation box then
// stays shut, though the partner's plan is already cleared.
bool MenuSpeech::SendAnswer(std::string key) {
  cGameData& g = GetGameData();
  Character* partner = Partner();
  if (!partner) return false;
  g.mSpeechKey.clear();
  g.mTalkPartner = partner;
  g.mExamPartner = partner;
  partner->ClearPlan();
  partner->CallScriptEvent("on_speech");
  if (g.mSpeechKey.size() < 2) {
    GetLog().Error(u"not speech from script!!!!!");
    return false;
  }
  Character* hero = g.mHero;
  if (hero) {
    hero->SetLastSpeechTime(partner->UID(), key);
    partner->SetLastSpeechTime(hero->UID(), key);
  }
  g.mDialogOpen = 1;
  g.ResetModes();
  g.mSpeechStart = 1;
  g.mSpeechDone = 0;
  g.mTalkPartner = partner;
  g.mExamPartner = partner;
  g.mInConversation = 1;
  g.mConversationPartnerUid = partner->UID();
  partner->StartTalkWithPartner();
  partner->CallScriptEvent("on_idle");
  partner->RunNextAction();
  if (hero) {
    // Only a person in state 0 is turned, each toward the other's place.
    if (partner->GetStateType() == 0) partner->TurnToward(hero->GetX(), hero->GetY());
    if (hero->GetStateType() == 0) hero->TurnToward(partner->GetX(), partner->GetY());
  }
  partner->ShowSpeechText(txt::Utf8ToUtf16(g.mSpeechKey));
  return true;
}

}  // namespace Scene
