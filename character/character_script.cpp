// The methods of the script class "Me" that need more than a member: queued
// turns and slots, terrain switches, place flags and the plan breaks.
#include "app/files/log.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "scene/map.h"

std::string Character::GetNameNarrow() const { return txt::Utf16ToUtf8(mDisplayName); }

void Character::QueueTurn(int direction) {
  ActionRecord a;
  a.mType = kActionTurn;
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
  return txt::Format("%03d_%03d_%03d", GetGameData().GetCurrentScene(), static_cast<int>(mX), static_cast<int>(mY));
}

void Character::BreakPlan() {
  SetIdle();
  CallScriptEvent("on_idle");
}

void Character::QuickStopPlan() {
  mTaskActive = 0;
  ClearPath();
  ClearPlan();
  mCurrentPlan.mRunSlots[1] = mCurrentPlan.mRunSlots[2] = 0;
  mCurrentPlan.mPriority = 0;
  Stop();
  SetSavedPoint(0.0f, 0.0f);
  if (GetGameData().mTalkPartner == this) GetGameData().ClearTalkCharacter();
  CallScriptEvent("on_idle");
}
