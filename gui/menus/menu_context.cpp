/*
 * Builds, draws and runs the hero's menu of self-started activities. While the menu is open,
 * Update rebuilds the entry list from the hero's state, inventory, costume and story flags, draws
 * it, and hands a clicked row to Execute. Execute goes by the entry's code and not its row,
 * because rows shift as conditions change. Most starters write an activity text, set a story flag
 * and move the hero to a plan; any check of the hero's running action has to come before that
 * move.
 */
#include "gui/menus/menu_context.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/item_menus.h"
#include "platform/sound.h"
#include "gui/menus/menu_submenu.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr int32_t kWidth = 550;

bool Mantle(const Character& hero) { return hero.mCostume == "mantia"; }

bool Holds(const Character& hero, int32_t item) { return hero.GetInventory().CountItem(item) > 0; }

// The hero's plan bound to a story flag takes over: the running plan is
// completed, the flag set, the bound plan retimed from now, the queue told to
// stop, and the bound plan chosen (a hero without such a plan stops and idles).
void RunPlanForFlag(Character& hero, const std::string& flag) {
  hero.CompleteCurrentPlan();
  GetStory().SetFlag(flag);
  hero.ActivatePlanForFlag(flag);
  hero.StopPlan();
  hero.FindPlanForFlag(flag);
}

// What the hero starts: the activity text and the plan of the flag.
void StartActivity(Character* hero, int32_t text, const std::string& flag) {
  // The index is the one BuildEntries uses for the entry's label, so the activity text reads like
  // the menu row: 57 for play, 58 for dance. Change both together.
  GetGameData().mHeroActivityText = gGuiText[text];
  if (hero)
    RunPlanForFlag(*hero, flag);
  else
    GetStory().SetFlag(flag);
}

// Reading, weights and the hula hoop take the mantle off first, with its flag.
void TakeMantleOff(Character* hero) {
  if (hero && Mantle(*hero)) items::WearCostume(*hero, "normal");
}

void LeaveLyingPose(Character& hero) {
  // State 2 alone is reset; other states stay. The callers do this after the plan switch, so it
  // acts on the state the switch left behind.
  if (hero.mStateType == 2) hero.mStateType = 0;
}

}  // namespace

void MenuContext::Init() { mPage.Load(u"data/gui/interface/menu/menu_dialog"); }

// The order of the add calls is the order on screen. Without a hero, or before the flag
// "matrikulation", just entry 28 is added, so the list never ends up empty.
void MenuContext::BuildEntries() {
  mEntries.clear();
  const Character* hero = items::Hero();
  auto add = [this](int32_t code, int32_t label) { mEntries.push_back({code, gGuiText[label], 0, 0}); };
  if (hero && GetStory().FlagPresent("matrikulation")) {
    const cGameData& g = GetGameData();
    const int32_t state = hero->GetStateType();
    const int32_t selected = hero->GetInventory().GetSelected();
    const int32_t x = int32_t(hero->GetX()), y = int32_t(hero->GetY());
    // The book needs state 1 while play, dance, costume, weights and antivirus need state 0, so it
    // never shares the menu with them.
    if (items::HasActionMenuFlag(selected) && state == 1 && g.IsUKindPlaceAt(x, y) && !Mantle(*hero)) add(16, 112);
    if (Holds(*hero, 28) && state == 0 && !Mantle(*hero)) add(0, 57);
    if (state == 0 && !g.IsBenchAt(x, y)) add(3, 58);
    if (selected != 105 && Holds(*hero, 142) && hero->mCostumeCount > 1 && state == 0) add(15, 107);
    if (state == 0) {
      if (hero->mSex == "m" && Holds(*hero, 22)) add(8, 60);
      // Reading (code 21) is never offered.
      const Story& story = GetStory();
      bool certificate = false;
      for (const CertificateRecord& c : hero->mCertificates) certificate |= c.mId == 20;
      // Offered between two story steps: Q25_2 is set and Q25_3 is not yet. The hero must also
      // hold item 108 and a certificate with id 20.
      if (Holds(*hero, 108) && story.FlagPresent("Q25_2") && !story.FlagPresent("Q25_3") && certificate) add(17, 127);
    }
    if (hero->mSex == "f" && selected == 136) add(25, 132);
  }
  add(28, 163);
}

void MenuContext::Update() {
  cGameData& g = GetGameData();
  if (!g.mContextOpen) return;
  BuildEntries();
  UpdateFade();
  HitTest();
  // Closing by Escape has to give the sound back itself, as Execute does for a chosen entry. There
  // is no return, so the menu is still drawn for the rest of this frame.
  if (g.mEscapePressed) {
    g.mEscapePressed = 0;
    g.mContextOpen = 0;
    g.MuteAudio(false);
  }
  const cConfig& config = GetConfig();
  const int32_t n = int32_t(mEntries.size());
  mX = (config.mScreenWidth - kWidth) / 2;
  mY = config.mScreenHeight / 3;
  if (IsMouseInRect(mX, mY, mX + kWidth, mY + n * 45 + 60)) g.mMouseOverMenu = 1;
  // Entry positions are relative to the box, while drawing and hit tests add mX and mY: the third
  // row (i = 2) lies at 20 + 25 * 2 = 70 below the box top.
  for (int32_t i = 0; i < n; ++i) {
    mEntries[size_t(i)].mX = 20;
    mEntries[size_t(i)].mY = 20 + 25 * i;
  }
  mPage.Draw(u"question_top4.png", mX, mY, 0, 0, 255, 255, 255, 255);
  for (int32_t i = 0; i < n; ++i)
    mPage.Draw(u"question_middle4.png", mX, mY + 20 + 25 * i, 0, 0, 255, 255, 255, 255);
  mPage.Draw(u"question_down4.png", mX, mY + 20 + 25 * n, 0, 0, 255, 255, 255, 255);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t ex = mX + 20, ey = mY + 20 + 25 * i;
    const char16_t* label = mEntries[size_t(i)].mLabel.c_str();
    if (IsMouseInRect(ex, ey, ex + 300, ey + 27)) {
      FillRect(float(ex - 10), float(ey), 300, 27, 255, 144, 138, 37);
      gRenderer2D->SetColor(0xFFFFFFD2u);
      gRenderer2D->DrawFontText(gFont16Bold, ex, ey, label, TextAlign::Left);
      if (g.mLeftClick || g.mDoubleClick) {
        // The clicks are cleared before Execute. Rows are 27 high but 25 apart, so neighbours
        // overlap, and a click left standing could also start the row below.
        g.mLeftDown = 0;
        g.mDoubleClick = 0;
        g.mLeftClick = 0;
        Execute(size_t(i));
        // Execute leaves the menu open for a costume change, so it is closed here for every
        // choice.
        g.mContextOpen = 0;
      }
    } else {
      // The dark copy one pixel right and down is a shadow and must be drawn before the light
      // text.
      gRenderer2D->SetColor(0xFF282828u);
      gRenderer2D->DrawFontText(gFont16Bold, ex + 1, ey + 1, label, TextAlign::Left);
      gRenderer2D->SetColor(0xFFFFFFD2u);
      gRenderer2D->DrawFontText(gFont16Bold, ex, ey, label, TextAlign::Left);
    }
  }
  mPage.Draw(u"dialog_face.png", mX - 95, mY, 0, 0, 255, 255, 255, 255);
  if (const Character* hero = items::Hero())
    mPage.Draw((hero->mModelName + u".png").c_str(), mX - 90, mY + 5, 0, 0, 255, 255, 255, 255);
}

// An index past the list is ignored. The first switch sorts the codes: 28 turns to the quest bar,
// 15 changes the costume, the activities close the menu and go on to the second switch. A new
// activity code needs a case in both.
void MenuContext::Execute(size_t entry) {
  if (entry >= mEntries.size()) return;
  cGameData& g = GetGameData();
  const int32_t code = mEntries[entry].mCode;
  g.MuteAudio(false);
  switch (code) {
    case 28:
      g.mContextOpen = 0;
      g.mQuestBarMode = 1;
      RefreshQuestHints();
      g.mIconBarHint = 0;
      return;
    case 15:
      ChangeCostume();
      return;
    case 0: case 3: case 8: case 16: case 17: case 21: case 25:
      g.mContextOpen = 0;
      break;
    default:
      return;
  }
  switch (code) {
    case 0: StartPlay(); break;
    case 3: StartDance(); break;
    case 8: StartWeights(); break;
    case 16: StartUseBook(); break;
    case 17: StartAntivirus(); break;
    case 21: StartReading(); break;
    case 25: StartHulaHoop(); break;
    default: break;
  }
}

// Puts on the first listed costume that differs from the worn one, so with two costumes each call
// swaps them. If none differs, nothing happens.
void MenuContext::ChangeCostume() {
  Character* hero = items::Hero();
  if (!hero) return;
  for (int32_t i = 0; i < hero->mCostumeCount && i < Character::kCostumes; ++i) {
    const std::string& costume = hero->mCostumes[size_t(i)];
    if (costume != hero->mCostume) {
      items::WearCostume(*hero, costume);
      return;
    }
  }
}

// Goes by the hero's current action, so it must run before a starter switches the plan; afterwards
// "play" may no longer be the current action and the music would run on.
void MenuContext::StopPlayMusic() {
  cGameData& g = GetGameData();
  const Character* hero = items::Hero();
  if (hero && hero->mCurrentAction.mName == "play") snd::StopAndRelease(g.mScriptMusic);
}

// The one starter that does not call StopPlayMusic.
void MenuContext::StartPlay() { StartActivity(items::Hero(), 57, "hero_play"); }

void MenuContext::StartDance() {
  StopPlayMusic();
  Character* hero = items::Hero();
  if (hero) hero->QuickClearSlot();
  StartActivity(hero, 58, "hero_dance");
  if (hero) LeaveLyingPose(*hero);
}

void MenuContext::StartHulaHoop() {
  StopPlayMusic();
  Character* hero = items::Hero();
  TakeMantleOff(hero);
  StartActivity(hero, 132, "hero_hulahoop");
  if (hero) LeaveLyingPose(*hero);
}

void MenuContext::StartReading() {
  StopPlayMusic();
  Character* hero = items::Hero();
  TakeMantleOff(hero);
  StartActivity(hero, 130, "hero_read");
}

void MenuContext::StartWeights() {
  StopPlayMusic();
  Character* hero = items::Hero();
  TakeMantleOff(hero);
  StartActivity(hero, 60, "hero_weight");
}

// The book's plan: the running plan item is cancelled (not completed), the
// use-book plan activated and stopped, and the reading plan chosen.
void MenuContext::StartUseBook() {
  StopPlayMusic();
  cGameData& g = GetGameData();
  Character* hero = items::Hero();
  // The mantle comes off; its story flag stays.
  if (hero && Mantle(*hero)) hero->SetCostum("normal");
  g.mHeroActivityText = gGuiText[112];
  // RunPlanForFlag does not fit here: it would complete the running plan, and it uses one flag for
  // both activating and finding, where this needs "hero_usebook" and then "hero_read".
  if (hero) hero->CancelCurrentPlanItem();
  GetStory().SetFlag("hero_usebook");
  if (!hero) return;
  hero->ActivatePlanForFlag("hero_usebook");
  hero->StopPlan();
  hero->FindPlanForFlag("hero_read");
}

// Sets no activity text and touches no plan; the story flag is the whole effect, and it is set
// without a hero too.
void MenuContext::StartAntivirus() {
  StopPlayMusic();
  GetStory().SetFlag("make_antivirus");
}

}  // namespace Scene
