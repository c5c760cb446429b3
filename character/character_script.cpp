// The methods of the script class "Me" that need more than a member: queued
// turns and slots, terrain switches, place flags and the plan breaks.
#include <algorithm>

#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/map.h"

std::string Character::GetNameNarrow() const { return txt::Utf16ToUtf8(mDisplayName); }

void Character::QueueTurn(int direction) {
  ActionRecord a;
  a.mType = kActionTurn;
  // Directions run from 0 to 15. Any other value is not refused but queues a turn to direction 0.
  a.mArg = (direction >= 0 && direction < 16) ? direction : 0;
  a.mMoveMode = kMoveAtOnce;
  a.mEventArg = 1;
  mActions->Push(a);
}

void Character::QueueAction(int type, int repeat) {
  ActionRecord a;
  a.mType = type;
  a.mMoveMode = kMoveAtOnce;
  a.mRepeat = repeat > 0 ? repeat : 1;
  mActions->Push(a);
}

void Character::PutInSlot(int item) {
  ActionRecord a;
  a.mType = kActionSelectItem;
  a.mValue = item;
  a.mMoveMode = kMoveAtOnce;
  mActions->Push(a);
}

void Character::ClearSlot() {
  ActionRecord a;
  a.mType = kActionClearItem;
  a.mMoveMode = kMoveAtOnce;
  mActions->Push(a);
}

// Works on the inventory at once, while ClearSlot waits for its turn in the action queue.
void Character::QuickClearSlot() {
  mInventory->ClearSelection();
  mPreviousClipName.clear();
}

bool Character::InActSlot(int item) const { return mInventory->GetSelected() == item; }

void Character::AllowTerrain(int index) { SetTerrain(index, true); }
void Character::ForbidTerrain(int index) { SetTerrain(index, false); }
void Character::ClearAllTerrain() { mTerrains.fill(false); }
void Character::SetAllTerrain() { mTerrains.fill(true); }

bool Character::IsOnTerrain(int value) {
  return mLevel && mLevel->Terrain(static_cast<int>(mX), static_cast<int>(mY), value);
}

std::string Character::GetPlaceFlag() const {
  // With scene 101 shown and the person at 7.5, 42.9 this gives "101_007_042". The scene is the
  // one shown, not the person's own mScene.
  return txt::Format("%03d_%03d_%03d", GetGameData().GetCurrentScene(), static_cast<int>(mX), static_cast<int>(mY));
}

void Character::BreakPlan() {
  SetIdle();
  CallScriptEvent("on_idle");
}

void Character::QuickStopPlan() {
  CompleteCurrentPlan();
  StopPlanQuietly();
  // The partner is let go before "on_idle" is raised, because HandleIdle returns early for a
  // person with a "talk" plan who is still the talk partner.
  if (GetGameData().mTalkPartner == this) GetGameData().ClearTalkCharacter();
  CallScriptEvent("on_idle");
}

bool Character::IsPointInExit(float fx, float fy) const {
  if (!mLevel) return false;
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  const int count = std::min(20, mLevel->mExitCount);
  for (int i = 0; i < count; ++i) {
    const Scene::LevelExit& e = mLevel->mLevelExits[static_cast<size_t>(i)];
    if (!e.mEnabled) continue;
    // The entry cell counts even when it lies outside the rectangle. Both edges belong to the
    // rectangle, so 4 to 6 covers 4, 5 and 6.
    if ((x == e.mEntryX && y == e.mEntryY) || (e.mLeft <= x && x <= e.mRight && e.mTop <= y && y <= e.mBottom))
      return true;
  }
  return false;
}

// Tries up to 128 random cells and takes the first that is walkable, off exits and benches, on
// allowed terrain and reachable. If none fits, the target stays the person's own cell, so an
// action is queued in either case.
void Character::MoveToRandom(const std::string& mode, int range) {
  if (range < 1) {
    GetLog().Warning(u"Character %d: MoveToRandom range %d is below 1; 1 is used", mUid, range);
    range = 1;
  }
  ActionRecord walk;
  walk.mType = mode == "run" ? kActionRun : kActionWalk;
  const float x0 = mX, y0 = mY;
  float tx = x0, ty = y0;
  int sx = 1, sy = -1;
  const int scene = GetGameData().GetCurrentScene();
  bool found = false;
  for (int attempt = 0; attempt < 128 && !found; ++attempt) {
    if (plat::Rand() % 10 < 5) sx = -sx;
    if (plat::Rand() % 10 < 5) sy = -sy;
    // Range 5 gives offsets of 2 to 6 on both axes, so the own cell and its direct neighbours are
    // not drawn.
    const int dx = plat::Rand() % range + 2, dy = plat::Rand() % range + 2;
    const float cx = x0 + static_cast<float>(dx * sx), cy = y0 + static_cast<float>(dy * sy);
    const Scene::MapTile* cell = mLevel ? mLevel->GetCell(static_cast<int>(cx), static_cast<int>(cy)) : nullptr;
    if (!cell || cell->mWalk == 0) continue;
    if (mUid == 19 && scene == 136 && cy < 108.0f) continue;
    if (IsPointInExit(cx, cy) || !AllowsTerrain(cell->mTerrain)) continue;
    if (IsBenchAtCell(static_cast<int>(cx), static_cast<int>(cy))) continue;
    if (!CanReach(cx, cy, mUid)) continue;
    tx = cx;
    ty = cy;
    found = true;
  }
  walk.mMoveMode = kMoveUntilWalkEnd;
  walk.mTargetX = static_cast<int>(tx) + 0.5f;
  walk.mTargetY = static_cast<int>(ty) + 0.5f;
  // AvoidHeroAtTarget compares the hero's cell with this saved point, so it has to match the
  // target of the queued walk.
  SetSavedPoint(walk.mTargetX, walk.mTargetY);
  mActions->Push(walk);
}
