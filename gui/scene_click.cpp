// cMenuSet::HandleClick: a left click on the scene (not on a menu) becomes an
// order for the hero, chosen by the action code the hover logic gave the cursor.
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "platform/text/text.h"
#include "quillonu/input.h"
#include "scene/map.h"

namespace {

// Action codes of the cursor that lead to an order.
enum ClickCode : uint16_t {
  kWalk = 103,        // "Goto"
  kOpenKey = 107,     // "Open_Key"
  kHand = 116,        // "Hand", "Shovel"
  kUse = 117,         // "Use" and the tool pictures
  kExit = 120,        // "Goto_1" .. "Goto_9"
  kEye = 121,         // "Eye"
};

bool IsOrderCode(uint16_t code) {
  return code == kWalk || code == kOpenKey || code == kHand || code == kUse || code == kExit || code == kEye;
}

// Items that a scene click puts back into the hero's inventory.
bool DropsOnClick(int item) { return item == 112 || item == 22; }

// A sound that plays at the hero's cell stops.
void StopPlaceSound(Character& hero) {
  Scene::cMap* level = hero.GetLevel();
  if (!level) return;
  const int x = static_cast<int>(hero.GetX()), y = static_cast<int>(hero.GetY());
  if (level->IsSoundPlay(x, y)) level->StopSound(x, y);
}

}  // namespace

bool cMenuSet::HandleClick() {
  cGameData& game = GetGameData();
  if (game.mDialogOpen || game.mTestOpen || GetStory().FlagPresent("monch") || game.IsInterfaceLocked())
    return false;
  const uint16_t code = GetCursor().GetActionCode();
  if (!IsOrderCode(code)) return false;
  if (!game.mLeftClick && !game.mDoubleClick) return false;
  // Without a hero there is nobody to give the order: the click stays for others.
  Character* hero = game.mHero;
  if (!hero) return false;

  if (code == kWalk) {
    GetCursor().StartWaitAnimation();
    if (gMouse) {
      game.mScrollX = gMouse->GetX();
      game.mScrollY = gMouse->GetY();
    }
  }
  // A running talk ends.
  if (Character* partner = game.mTalkPartner; partner && partner != hero) {
    GetStory().RemoveFlag(txt::Utf16ToUtf8(partner->mModelName) + "_talk");
    partner->SetIdle();
    game.ClearTalkCharacter();
  }
  // The mode reset closes the hero's action menu; whether it was open decides
  // below what a walk click does.
  const bool contextWasOpen = game.mContextOpen != 0;
  game.ClearClicks();
  game.EndModes();
  game.ClearTalkCharacter();
  game.MuteAudio(false);
  hero->ResetToIdle();
  StopPlaceSound(*hero);
  if (DropsOnClick(hero->GetInventory().GetSelected())) hero->GetInventory().ClearSelection();

  if (code == kExit) {
    hero->ClearPlan();
    hero->ResetToIdle();
    hero->HeroClickWalk();
    hero->RunNextAction();
    game.mExitClickPending = 1;
    return true;
  }
  // The music that an exit click lowered comes back with the next other click.
  if (game.mExitClickPending == 1) {
    game.mMusicFadeVolume = game.mMusicVolume;
    game.mScriptMusicVolume = game.mMusicVolume;
  }
  game.mExitClickPending = 0;
  switch (code) {
    case kWalk:
      if (contextWasOpen) {
        game.mContextOpen = 0;  // the click only closes the hero's action menu
        return true;
      }
      hero->HeroClickWalk();
      hero->RunNextAction();
      game.SetPartnerReached(0);
      break;
    case kHand:
      hero->HeroClickWalkAppend();
      hero->RunNextAction();
      break;
    case kUse:
      // To the object's place, turned to it, then its use flags.
      hero->HeroClickWalkToObject();
      hero->RunNextAction();
      break;
    case kOpenKey:
    case kEye:
      hero->HeroClickWalkToCell();
      hero->RunNextAction();
      break;
    default:
      break;
  }
  return true;
}
