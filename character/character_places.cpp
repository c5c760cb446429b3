// Where a person stands and goes by name: start places, named places and
// their free cells, exits, the place tables' directions and kinds, and the
// item a person is given.
#include <cmath>
#include <string>

#include "app/files/log.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/map.h"

namespace {

// FindExitAround indexes mLevelExits up to this number, so the level must hold at least 20
// entries, used or not.
constexpr int kExitsExamined = 20;
constexpr int kStartRings = 20;

// The cast cuts toward zero, so anything between -1 and 1 lands in cell 0, which several callers
// take as "no place".
int Cell(float v) { return static_cast<int>(v); }

ActionRecord WalkOrder(const std::string& mode, float x, float y) {
  ActionRecord a;
  // Only the exact text "run" runs; any other mode walks.
  a.mType = mode == "run" ? kActionRun : kActionWalk;
  a.mMoveMode = kMoveUntilWalkEnd;
  a.mTargetX = x;
  a.mTargetY = y;
  return a;
}

}  // namespace

// ---- start places ------------------------------------------------------------------------------

void Character::LoadScriptAndPose(int) {
  LoadScript(0);
  UpdatePoseName();
}

void Character::InitPlace() {
  // Cell column 0 marks a person not yet placed; one who already has a position keeps it.
  if (Cell(mX) != 0) return;
  if (mLevel) mLevel->FindStartPlace(mUid, GetGameData().GetCurrentScene());
}

void Character::SetstartPlace(float x1, float y1, float x2, float y2) {
  // A second corner in cell (0, 0) means a single start cell rather than an area. It is taken as
  // given, without testing walkability or occupants.
  if (Cell(x2) == 0 && Cell(y2) == 0) {
    SetPlace(x1 + 0.5f, y1 + 0.5f);
    return;
  }
  if (!mLevel) return;
  const bool hero = IsHero();
  // Searches the area first, then widens it by one cell on every side per round. An area of
  // columns 10 to 12 becomes 9 to 13 at r = 1, and the inner cells are looked at again. Within a
  // round the lowest x wins, then the lowest y. If no round finds a cell, the position stays as it
  // was.
  for (int r = 0; r < kStartRings; ++r) {
    for (int cx = Cell(x1) - r; cx <= Cell(x2) + r; ++cx) {
      for (int cy = Cell(y1) - r; cy <= Cell(y2) + r; ++cy) {
        const Scene::MapTile* cell = mLevel->GetCell(cx, cy);
        if (!cell || cell->mWalk == 0) continue;
        // Only the hero is kept off exit areas; other persons may start there.
        if (hero && mLevel->IsInExitArea(cx, cy)) continue;
        bool taken = false;
        // An occupant id of 0 is an empty slot.
        for (uint16_t id : cell->mOccupants) taken = taken || id != 0;
        if (taken) continue;
        SetPlace(cx + 0.5f, cy + 0.5f);
        return;
      }
    }
  }
}

void Character::SetPlaceByName(const std::string& place) {
  cGameData& game = GetGameData();
  // The coordinate getters work on the current place name, so it has to be set before they are
  // read. It stays set even when the place is not found.
  game.mCurrentPlaceName = place;
  const float x = game.GetCurrentPlaceX(), y = game.GetCurrentPlaceY();
  if (x == 0.0f) {
    GetLog().Error(u"place: [%s]  not found !", txt::Utf8ToUtf16(place).c_str());
    return;
  }
  PlaceAt(Cell(x) + 0.5f, Cell(y) + 0.5f);
  // Looks up the direction by cell, using mX and mY, and so has to follow PlaceAt. A result
  // outside 0..15 keeps the old direction.
  const int direction = game.GetPlaceOrVipDirectionAt(mScene, Cell(mX), Cell(mY));
  if (direction >= 0 && direction < 16) mDirection = direction;
}

// ---- walks to named places ------------------------------------------------------------------------

float Character::XForPlace(const std::string& place) {
  GetGameData().mCurrentPlaceName = place;
  return GetGameData().GetCurrentPlaceX();
}

float Character::YForPlace(const std::string& place) {
  GetGameData().mCurrentPlaceName = place;
  return GetGameData().GetCurrentPlaceY();
}

int Character::GetPlaceScene(const std::string& place) {
  GetGameData().mCurrentPlaceName = place;
  return GetGameData().GetCurrentPlaceScene();
}

void Character::MoveToPlace(const std::string& mode, const std::string& place) {
  // The old plan is dropped before the lookup, so an unknown place also leaves the person without
  // one.
  ClearPlan();
  float x = XForPlace(place), y = YForPlace(place);
  GetPlaceScene(place);
  if (x == 0.0f) {
    GetLog().Error(u"place: [%s]  not found !", txt::Utf8ToUtf16(place).c_str());
    return;
  }
  // Two whole numbers name a cell and are moved to its centre, (12, 7) to (12.5, 7.5). If either
  // has a fraction, the point is used exactly.
  if (x == std::floor(x) && y == std::floor(y)) x += 0.5f, y += 0.5f;
  // Already within 0.3 cells on both axes: no order is queued and the saved point is left alone.
  if (std::fabs(mX - x) < 0.3f && std::fabs(mY - y) < 0.3f) return;
  mActions->Push(WalkOrder(mode, x, y));
  // The saved point also reserves the target, because IsCellFree counts a cell holding another
  // person's saved point as taken.
  SetSavedPoint(x, y);
}

void Character::MoveToFreePlace(const std::string& mode, const std::string& place) {
  const cGameData& game = GetGameData();
  const int left = game.GetPlaceLeft(place), top = game.GetPlaceTop(place);
  const int right = game.GetPlaceRight(place), bottom = game.GetPlaceBottom(place);
  // A left or top of 0 stands for a place without an area. Unlike MoveToPlace, this method neither
  // clears the plan nor logs; with no free cell it simply queues nothing.
  if (left == 0 || top == 0) return;
  for (int x = left; x <= right; ++x) {
    for (int y = top; y <= bottom; ++y) {
      if (!IsCellFree(x, y, mUid)) continue;
      mActions->Push(WalkOrder(mode, x + 0.5f, y + 0.5f));
      SetSavedPoint(x + 0.5f, y + 0.5f);
      return;
    }
  }
}

// A cell is free when it is walkable and nobody else in the current scene stands on it or has a
// saved point in it. The person uid is skipped, so its own cell and target do not block it.
// Without a level no cell is free.
bool Character::IsCellFree(int x, int y, int uid) const {
  const Scene::MapTile* cell = mLevel ? mLevel->GetCell(x, y) : nullptr;
  if (!cell || cell->mWalk == 0) return false;
  const int scene = GetGameData().GetCurrentScene();
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    const Character* other = registry.GetCharacter(u);
    if (!other || u == uid || other->mScene != scene) continue;
    if (Cell(other->GetX()) == x && Cell(other->GetY()) == y) return false;
    if (Cell(other->GetSavedX()) == x && Cell(other->GetSavedY()) == y) return false;
  }
  return true;
}

// ---- exits ----------------------------------------------------------------------------------------------

int Character::FindExitAround() const {
  // A walking person is never in an exit, so crossing one on the way does not trigger it. The
  // bounds are inclusive, and where exits overlap the lowest index wins.
  if (!mLevel || IsWalking()) return -1;
  const int cx = Cell(mX), cy = Cell(mY);
  for (int i = 0; i < kExitsExamined; ++i) {
    const Scene::LevelExit& e = mLevel->mLevelExits[static_cast<size_t>(i)];
    if (e.mEnabled && e.mLeft <= cx && cx <= e.mRight && e.mTop <= cy && cy <= e.mBottom) return i;
  }
  return -1;
}

bool Character::IsInExit() const { return FindExitAround() >= 0; }

bool Character::TakeExit() {
  const int i = FindExitAround();
  // This test also covers a null mLevel, for which FindExitAround returns -1, so the level can be
  // used below.
  if (i < 0) return false;
  const Scene::LevelExit& e = mLevel->mLevelExits[static_cast<size_t>(i)];
  mNextScene = e.mTargetScene;
  mLevel->mCurrentExit = i;
  GetGameData().mJumpRequested = 1;
  Stop();
  SetScene(e.mTargetScene);
  Scene::RemoveFromCellsAround(mLevel, Cell(mX), Cell(mY), mUid);
  return true;
}

// ---- place tables ------------------------------------------------------------------------------------------

int Character::GetDirectionVipPlace(const std::string& place) const {
  return GetGameData().GetVipPlaceDirection(place);
}

int Character::DirectionForPlace(const std::string& place) const {
  return GetGameData().GetPlaceOrVipDirection(place);
}

bool Character::IsPlace(int scene) const { return GetGameData().IsPlaceAt(scene, Cell(mX), Cell(mY)); }

bool Character::IsActionPlace(const std::string& place) {
  // The place table decides; the two callbacks let it ask for story flags and for items this
  // person carries, where one piece is enough.
  return GetGameData().CanUseVipPlace(
      GetModelNameNarrow(), place, Cell(mX), Cell(mY), [](const std::string& flag) { return GetStory().FlagPresent(flag); },
      [this](const std::string&, int32_t item) { return mInventory->CountItem(item) > 0; });
}

std::string Character::GetTypePlace() const { return GetGameData().GetVipPlaceKindAt(Cell(mX), Cell(mY)); }

void Character::SetNextDirection() {
  int d = mDirection;
  // Turns one step either way with about equal chance, wrapping between 0 and 15 so the result
  // stays a valid direction.
  if (plat::Rand() % 10 >= 5) d = d == 0 ? 15 : d - 1;
  else d = d == 15 ? 0 : d + 1;
  QueueTurn(d);
}

void Character::SetIdleProcess() {
  SetNextDirection();
  SetAction(0, 1);
}

int Character::ItemAnimation() const {
  const int selected = mInventory->GetSelected();
  if (selected < 1) return 0;
  const ItemPrototype* item = GetPrototypeTable().GetItem(selected);
  if (!item) return 0;
  const std::string label = txt::Utf16ToUtf8(item->mLabel).substr(0, 49);
  if (label.rfind("None", 0) == 0) return 0;
  // Compares only the first five bytes, with case, so a label such as "Pistol" gives 1. No
  // selection, an unknown item or a label starting with "None" has already returned 0.
  const std::string five = label.substr(0, 5);
  return five == "Pulse" || five == "Pisto" ? 1 : 0;
}
