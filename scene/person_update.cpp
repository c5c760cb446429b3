// The running game drives every person once a frame: scene entry events, the
// hero's minute event, one frame of walking for the persons of the shown
// scene, the person under the mouse (cursor, name plate, standing still) and a
// click on a person, and the click on the scene that makes the hero walk.
#include <cmath>

#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "quillonu/input.h"
#include "scene/map.h"
#include "scene/state_game.h"

namespace Scene {

namespace {

constexpr int kCodeWalk = 103;
constexpr int kCodeDoor = 107;
constexpr int kCodeAppend = 116;
constexpr int kCodeUse = 117;
constexpr int kCodeExit = 120;
constexpr int kCodeLook = 121;
constexpr int kCodePerson = 115;
constexpr int kCodeTalk = 32;
constexpr int kClaimNone = 1;
constexpr int kClaimPerson = 2;
constexpr float kTalkDistance = 5.0f;
constexpr int kMargin = 5;

bool AnyMenuBlocksHover(const cGameData& g) {
  return g.mDialogOpen || g.mFileDialogOpen || g.mSpeechOpen || g.mTestOpen || g.mLogOpen || g.mSmsOpen ||
         g.mPostOpen || g.mLaboratoryOpen || g.mLappyOpen || g.mKeyOpen || g.mInventoryOpen || g.mContextOpen;
}

float DistanceBetween(const Character& a, const Character& b) {
  return GetDistance(a.GetX(), a.GetY(), b.GetX(), b.GetY());
}

// Persons are drawn from the occupant lists of their cells. A standing hero
// of the shown scene whom a road moved without taking a cell (an arrival his
// script did not place) is put into the cell he stands on: he is never left
// undrawn until his next walk.
void KeepHeroInCell(cMap& level, Character& hero) {
  if (hero.IsWalking()) return;
  const MapTile* cell = level.GetCell(static_cast<int>(hero.GetX()), static_cast<int>(hero.GetY()));
  if (!cell) return;
  for (uint16_t uid : cell->mOccupants)
    if (uid == hero.GetUid()) return;
  PlaceInCell(&level, hero.GetX(), hero.GetY(), hero.GetUid());
}

}  // namespace

void cStateGame::WalkHeroOnClick() {
  cGameData& game = GetGameData();
  Character* hero = game.mHero;
  if (!hero || (!game.mLeftClick && !game.mDoubleClick)) return;
  if (game.mDialogOpen || game.mTestOpen || GetStory().FlagPresent("monch") || game.IsInterfaceLocked()) return;
  const int code = GetCursor().GetActionCode();
  if (code != kCodeWalk && code != kCodeDoor && code != kCodeAppend && code != kCodeUse && code != kCodeExit &&
      code != kCodeLook)
    return;
  // The double click stays for the walk: it makes the hero run.
  game.mLeftClick = 0;
  if (code == kCodeWalk && game.mContextOpen) {
    game.mContextOpen = 0;
    return;
  }
  hero->ResetToIdle();
  switch (code) {
    case kCodeExit:
      hero->ClearPlan();
      hero->HeroClickWalk();
      break;
    case kCodeUse:
      hero->HeroClickWalkToObject();
      break;
    case kCodeAppend:
      hero->HeroClickWalkAppend();
      break;
    case kCodeDoor:
    case kCodeLook:
      hero->HeroClickWalkToCell();
      break;
    default:
      hero->HeroClickWalk();
      break;
  }
  hero->RunNextAction();
}

void cStateGame::UpdatePersons() {
  cGameData& game = GetGameData();
  if (game.mLoadSavedGame || game.mFileDialogOpen ||
      (game.mInventoryOpen && (game.mLaboratoryOpen || game.mChangeOpen)))
    return;
  Character* hero = game.mHero;
  // A conversation ends when the partner leaves or walks too far away.
  if (game.mSpeechOpen || game.mContextOpen) {
    Character* partner = game.mTalkPartner;
    if (!partner) {
      game.mSpeechOpen = 0;
      game.ResumeAudio();
      game.mContextOpen = 0;
    } else {
      if (partner->mScene != game.GetCurrentScene()) game.mSpeechOpen = game.mContextOpen = 0;
      if (hero && DistanceBetween(*partner, *hero) > kTalkDistance && game.GetCurrentScene() != 136) {
        game.ResumeAudio();
        game.mContextOpen = 0;
      }
    }
  }
  CCursor& cursor = GetCursor();
  cursor.SetActionCode(kCodeWalk);
  cursor.SetClaim(kClaimNone);
  Character* hovered = nullptr;
  cCharacterRegistry& registry = GetCharacterRegistry();
  const int current = game.GetCurrentScene();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c || !c->mActivePerson) continue;
    if (c->mScene != c->mLastScene && c->mScene == current) c->CallScriptEvent("on_init");
    // The task of the hour from the plan table; the hero only refreshes which
    // places it may use.
    if (c != hero) {
      c->ClearFlagsInPlan();
      c->UpdateTaskFromPlans();
    } else {
      c->UpdatePlaceAvailability();
    }
    const bool dialogPerson = game.mDialogPerson == uid;
    if ((game.mDialogOpen || game.mTestOpen || game.mInventoryOpen || game.mSpeechOpen || game.mChangeOpen) &&
        dialogPerson) {
      if (hero) {
        if (c->GetStateType() == 0) c->TurnToward(hero->GetX(), hero->GetY());
        if (hero->GetStateType() == 0 && hero->mCurrentPlan.mAction == "idle") hero->TurnToward(c->GetX(), c->GetY());
      }
      c->ClearPath();
      continue;
    }
    if (game.mClockFlag) {
      // Persons of the shown scene that meet talk instead of moving this frame.
      if (c != hero && c->mScene == current && c->UpdateTalk()) continue;
      if (c == hero) c->CallScriptEvent("on_timer");
      // A person whose task is over while a plan of the moment waits is woken for it.
      if (c != hero && c->HasPlanNow()) {
        c->CallScriptEvent("on_idle");
        if (c->mScene == current && c->GetActions().GetCount() > 0) c->RunNextAction();
      }
    }
    if (c->mScene != current) continue;
    if (c != hero && c->AvoidHeroAtTarget()) continue;
    c->UpdateMovement();
    if (c == hero) KeepHeroInCell(mLevel, *c);
    if (!HoverPerson(*c, hovered)) return;
  }
}

bool cStateGame::HoverPerson(Character& c, Character*& hovered) {
  cGameData& game = GetGameData();
  Character* hero = game.mHero;
  CCursor& cursor = GetCursor();
  if (game.mMouseOverMenu) return true;
  if (game.IsInterfaceLocked() && !GetStory().FlagPresent("tutorial")) return true;
  if (AnyMenuBlocksHover(game)) return true;
  if (hero && (hero->GetAnimationState() == 18 || hero->GetAnimationState() == 19)) return true;
  const int mx = gMouse ? gMouse->GetX() : 0, my = gMouse ? gMouse->GetY() : 0;
  c.mUnderMouse = false;
  if (!c.mActivePerson || !c.mAbilities[1] || game.IsWcAt(int(c.GetX()), int(c.GetY()))) return true;
  c.mStoppedByHover = false;
  const int dx = c.GetDrawX(), dy = c.GetDrawY();
  if (dx == 0 || dy == 0) return true;
  const cClipPlayer& player = c.GetClipPlayer();
  const int left = dx - player.GetPivotX(), top = dy - player.GetPivotY();
  if (!(left - kMargin < mx && mx < left + player.GetFrameWidth() + kMargin && top - kMargin < my &&
        my < top + player.GetFrameHeight() + kMargin))
    return true;
  game.mHoverPlace = -1;
  game.mHoverText.clear();
  cursor.SetActionCode(kCodePerson);
  cursor.SetCursor(u"No_go", 7);
  cursor.SetClaim(kClaimPerson);
  if ((c.mTint >> 24) == 0) return true;
  if (&c == hero) {
    if (c.IsWalking()) return true;
    game.mHoverText.clear();
    cursor.SetActionCode(kCodePerson);
    cursor.SetCursor(u"ausrufe", 3);
    cursor.SetClaim(kClaimPerson);
  }
  if (c.mProfession == "a" || c.mProfession == "-") {
    cursor.SetActionCode(kCodePerson);
    cursor.SetCursor(u"No_go", 7);
    cursor.SetClaim(kClaimPerson);
    return true;
  }
  if (hovered) return true;
  hovered = &c;
  c.mUnderMouse = true;
  cursor.SetActionCode(kCodeTalk);
  game.mHoveredPerson = &c;
  game.mDialogPerson = c.mUid;
  game.mTalkPartner = &c;
  game.mExamPartner = &c;
  if (&c != hero) {
    cursor.SetCursor(u"Frage", 3);
    cursor.SetClaim(kClaimPerson);
    HoldHoveredPerson(c.mUid);
  }
  c.mStoppedByHover = true;

  if (!game.mLeftClick && !game.mDoubleClick) return true;
  game.mLeftClick = 0;
  if (game.IsInterfaceLocked()) return false;
  if (&c == hero) {
    game.mContextOpen = 1;
    game.MuteAudio(true);
    return false;
  }
  if (hero) {
    hero->ResetToIdle();
    hero->Stop();
    if (c.GetStateType() == 0) c.TurnToward(hero->GetX(), hero->GetY());
    if (hero->GetStateType() == 0 && hero->mCurrentPlan.mAction == "idle") hero->TurnToward(c.GetX(), c.GetY());
  }
  if (mLevel.IsSoundPlay(int(c.GetX()), int(c.GetY()))) mLevel.StopSound(int(c.GetX()), int(c.GetY()));
  if (cursor.GetKind() == u"Frage" && hero) {
    hero->ResetToIdle();
    hero->ClearPlan();
    if (WalkHeroToPerson(c.mUid)) {
      hero->RunNextAction();
      game.mDoubleClick = 0;
      return false;
    }
  }
  game.mDoubleClick = 0;
  // Near enough to talk: the first meeting's greeting, or else the talk.
  if (game.HandleFirstSpeech(c.mUid)) return false;
  game.mTalkPartner = &c;
  if (hero) hero->BeginTalkWith(c);
  return false;
}

void cStateGame::HoldHoveredPerson(int uid) {
  cGameData& game = GetGameData();
  Character* c = GetCharacterRegistry().GetCharacter(uid);
  if (!c) return;
  const int x = int(c->GetX()), y = int(c->GetY());
  if (mLevel.IsSoundPlay(x, y)) mLevel.StopSound(x, y);
  if (c->mCurrentPlan.mPriority >= 9 && c->mCurrentPlan.mAction != "idle") return;
  game.mDialogPerson = uid;
  game.mExamPartner = c;
  c->SetIdle();
  // Five minutes of standing still, so that the hero can walk up.
  c->ResetCurrentPlan();
  if (c->GetStateType() == 0 && game.mHero) c->TurnToward(game.mHero->GetX(), game.mHero->GetY());
}

bool cStateGame::WalkHeroToPerson(int uid) {
  cGameData& game = GetGameData();
  Character* c = GetCharacterRegistry().GetCharacter(uid);
  Character* hero = game.mHero;
  if (!c || !hero) return false;
  const float fx = c->GetX(), fy = c->GetY();
  if (DistanceBetween(*c, *hero) < kTalkDistance || game.GetCurrentScene() == 136) return false;
  game.mTalkPartner = c;
  hero->ClearPlan();
  ActionRecord walk;
  // The walk ends near the person.
  walk.mMoveMode = kMoveNearDialogPerson;
  const int cx = int(fx), cy = int(fy);
  float tx = fx, ty = fy;
  bool found = false;
  for (int r = 1; r <= 3 && !found; ++r) {
    for (int x = cx - r; x <= cx + r && !found; ++x) {
      for (int y = cy - r; y <= cy + r && !found; ++y) {
        if (x == cx && y == cy) continue;
        if (hero->IsCellTakenFor(x, y, hero->mUid)) continue;
        if (mLevel.IsUsablePlaceAt(x, y)) continue;
        tx = x + 0.5f;
        ty = y + 0.5f;
        found = true;
      }
    }
  }
  walk.mTargetX = tx;
  walk.mTargetY = ty;
  walk.mValue = 0;
  walk.mTarget = c;
  game.mDialogPerson = uid;
  game.mExamPartner = c;
  walk.mType = game.mDoubleClick ? kActionRun : kActionWalk;
  game.mDoubleClick = 0;
  hero->GetActions().Push(walk);
  hero->SetSavedPoint(tx, ty);
  return true;
}

}  // namespace Scene
