/*
 * Gives a new person its starting state and holds the range-checked access to costumes, terrains
 * and timers, as well as the move from one cell to another. Bad indexes are logged and answered
 * with a harmless value instead of reaching the arrays.
 */
#include "character/character.h"

#include "app/files/log.h"
#include "character/cell_occupancy.h"
#include "gamedata/game_data.h"
#include "scene/game_clock.h"

Character::Character(int prototypeId, int uid)
    : mActions(std::make_unique<cActionList>()), mInventory(std::make_unique<cInventory>(this)) {
  mPrototypeId = prototypeId;
  mUid = uid;
  SetOwnerId(uid);
  // These three arrays have no start value in the class, so they must be filled before anything
  // reads them.
  mPropertyLimits.fill(kPropertyLimit);
  mAbilities.fill(true);
  mTerrains.fill(true);
  for (nUtil::cTimer& timer : mTimers) timer.Start();
  mDisplayName = u"????";
  mCurrentPlan.mAction = "idle";
  mNextPlan.mAction = "idle";
  AddCostum("normal");
  mCostume = "normal";
  mInventory->SetMoney(10);
  RefreshPixelOffset();
  // A new person starts on the idle plan of the hour and has just spoken at
  // work, as a person loaded from a saved game does.
  ResetPlanToIdleHour();
  mLastSpeechWork = GetGameClock().GetMinuteStamp();
}

Character::~Character() = default;

bool Character::IsHero() const { return GetGameData().mHero == this; }

void Character::AddCostum(const std::string& costume) {
  // Looking for a duplicate comes before the room check, so adding an owned costume again to a
  // full list gives no warning.
  for (int i = 0; i < mCostumeCount; ++i) {
    if (mCostumes[static_cast<size_t>(i)] == costume) return;
  }
  if (mCostumeCount >= kCostumes) {
    GetLog().Warning(u"Character %d: no room for the costume %hs", mUid, costume.c_str());
    return;
  }
  mCostumes[static_cast<size_t>(mCostumeCount++)] = costume;
}

bool Character::GetTerrain(int index) const {
  if (index < 0 || index >= kTerrains) {
    GetLog().Warning(u"Character %d: terrain %d is out of range", mUid, index);
    // Out of range means false here, while AllowsTerrain answers true for the same index.
    return false;
  }
  return mTerrains[static_cast<size_t>(index)];
}

void Character::SetTerrain(int index, bool allowed) {
  if (index < 0 || index >= kTerrains) {
    GetLog().Warning(u"Character %d: terrain %d is out of range", mUid, index);
    return;
  }
  mTerrains[static_cast<size_t>(index)] = allowed;
}

nUtil::cTimer* Character::GetTimer(int index) {
  if (index < 0 || index >= kTimers) {
    GetLog().Warning(u"Character %d: timer %d is out of range", mUid, index);
    // Callers must be ready for null.
    return nullptr;
  }
  return &mTimers[static_cast<size_t>(index)];
}

void Character::PlaceAt(float x, float y) {
  // Out of the cells around the old place, also from cell column or row 0.
  Scene::RemoveFromCellsAround(mLevel, static_cast<int>(mX), static_cast<int>(mY), mUid);
  // SetPosition comes after the removal, which needs the old mX and mY. PlaceInCell clears only
  // around the new cell, so after a move from column 10 to 20 the old slot would stay taken.
  SetPosition(x, y);
  RefreshPixelOffset();
  Scene::PlaceInCell(mLevel, x, y, mUid);
}
