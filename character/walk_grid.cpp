// The walk rules of a path request: which cells of the level a person may
// walk through, at three strictness levels, and the requests themselves.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/files/log.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/path_finder.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "scene/map.h"

namespace {

// Upper bound on how many entries of mLevelExits are looked at; a level with fewer exits is read
// only up to its own mExitCount.
constexpr int kExitsExamined = 20;
constexpr int kTerrainItem = 105;

}  // namespace

// An enabled exit covers its rectangle, edges included, plus two single cells, the exit point and
// the entry point, which may lie outside that rectangle. A null level has no exits.
bool Scene::IsCellInExit(const cMap* level, int x, int y) {
  if (!level) return false;
  const int count = std::min(kExitsExamined, level->mExitCount);
  for (int i = 0; i < count; ++i) {
    const Scene::LevelExit& e = level->mLevelExits[static_cast<size_t>(i)];
    if (!e.mEnabled) continue;
    if (x >= e.mLeft && x <= e.mRight && y >= e.mTop && y <= e.mBottom) return true;
    if ((x == e.mExitX && y == e.mExitY) || (x == e.mEntryX && y == e.mEntryY)) return true;
  }
  return false;
}

// Rebuilds the path finder's grid for one search. Level 0 applies the walk flag, the info-plan
// rule and one fixed cell; level 1 adds the place grid and terrain; level 2 adds people standing
// still. Steps only ever block cells, so their order cannot reopen one. The result stays in the
// finder that GetPathFinder returns, so FindPath has to run before another build replaces it.
void CharacterMovement::BuildWalkGrid(float destX, float destY, int personId, int strictness) {
  cPathFinder& finder = GetPathFinder();
  finder.FillGrid(0);
  Scene::cMap* level = mLevel;
  // Without a level both sizes are 0, so the loop below blocks the whole grid before the early
  // return.
  const int width = level ? std::min(level->GetWidth(), cPathFinder::kSize) : 0;
  const int height = level ? std::min(level->GetHeight(), cPathFinder::kSize) : 0;
  // Cells outside the level are blocked.
  for (int y = 0; y < cPathFinder::kSize; ++y)
    for (int x = (y < height ? width : 0); x < cPathFinder::kSize; ++x) finder.SetBlocked(x, y, true);
  if (!level) return;

  cCharacterRegistry& registry = GetCharacterRegistry();
  const Character* searcher = registry.GetCharacter(personId);
  const Character* hero = GetGameData().mHero;
  const int scene = level->mLevelNumber;
  const bool infoPlan = searcher && searcher->mCurrentPlan.mAction == "info";
  const int destCellX = static_cast<int>(destX), destCellY = static_cast<int>(destY);
  // The hero is held to terrain only while item 105 is selected, everyone else always. An unknown
  // personId makes this false, which keeps the later searcher dereference from meeting null.
  const bool terrainApplies =
      searcher && (searcher != hero || hero->GetInventory().GetSelected() == kTerrainItem);

  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const Scene::MapTile* cell = level->GetCell(x, y);
      if (!cell) {
        finder.SetBlocked(x, y, true);
        continue;
      }
      if (cell->mWalk == 0) {
        // This one unwalkable cell stays open to the search, except for persons 129 and 130.
        const bool airportGate = scene == 158 && x == 107 && y == 94 && personId != 129 && personId != 130;
        if (!airportGate) finder.SetBlocked(x, y, true);
        continue;
      }
      if (scene == 107 && x == 94 && y == 112) finder.SetBlocked(x, y, true);
      // Applies at every strictness, so relaxing the search does not lift it.
      if (infoPlan) {
        for (uint16_t id : cell->mOccupants) {
          const Character* other = registry.GetCharacter(id);
          if (!other || other == searcher) continue;
          if (!other->IsWalking()) {
            if (!Scene::IsCellInExit(level, x, y)) finder.SetBlocked(x, y, true);
          } else {
            // Someone walking blocks the cell of their saved point, not the one they are in. A
            // zero in either coordinate counts as no point.
            const int tx = static_cast<int>(other->GetSavedX()), ty = static_cast<int>(other->GetSavedY());
            if (tx != 0 && ty != 0 && !Scene::IsCellInExit(level, tx, ty)) finder.SetBlocked(tx, ty, true);
          }
        }
      }
      if (strictness > 0) {
        // The destination is exempt from the place grid, but still has to pass the terrain test
        // below.
        if (level->mPlaceGrid[static_cast<size_t>(x)][static_cast<size_t>(y)] == 1 &&
            !(x == destCellX && y == destCellY)) {
          finder.SetBlocked(x, y, true);
          continue;
        }
        if (terrainApplies && !searcher->AllowsTerrain(cell->mTerrain)) {
          finder.SetBlocked(x, y, true);
          continue;
        }
      }
      if (strictness == 2) {
        for (uint16_t id : cell->mOccupants) {
          const Character* other = registry.GetCharacter(id);
          if (!other || other == searcher || other == hero || other->IsWalking()) continue;
          // A person standing in an exit does not close it. The destination has no exemption here.
          if (!Scene::IsCellInExit(level, x, y)) finder.SetBlocked(x, y, true);
        }
      }
    }
  }
}

void CharacterMovement::LogPathNotFound(float destX, float destY) const {
  GetLog().Write(u"PATH NOT FOUND! scene [%3d] person [%d]  [%d/%d]  -  [%d/%d]", GetGameData().GetCurrentScene(),
                 mOwnerId, static_cast<int>(mX), static_cast<int>(mY), static_cast<int>(destX),
                 static_cast<int>(destY));
}

// Returns true only when a path was stored. False covers both being there already and finding no
// way, and either case drops the old path.
bool CharacterMovement::RequestPath(float destX, float destY, int personId) {
  cPathFinder& finder = GetPathFinder();
  finder.SetMap(mLevel);
  // Tested per axis: from 10.0, 5.0 a target of 10.15, 5.1 counts as reached, while 10.3, 5.0 does
  // not.
  if (std::fabs(mX - destX) < 0.2f && std::fabs(mY - destY) < 0.2f) {
    ClearPathPoints();
    return false;
  }
  // A destination in cell column 0 or outside the grid is refused, and so is
  // a walk from outside the grid.
  if (static_cast<int>(destX) == 0 || !cPathFinder::InBounds(static_cast<int>(destX), static_cast<int>(destY)) ||
      !(destX >= 0.0f && destY >= 0.0f) || !(mX >= 0.0f && mY >= 0.0f) ||
      !cPathFinder::InBounds(static_cast<int>(mX), static_cast<int>(mY))) {
    // The sign tests matter for values such as -0.5, which the cast turns into row 0 and so into a
    // valid cell.
    LogPathNotFound(destX, destY);
    ClearPathPoints();
    return false;
  }
  if (mTrace) {
    SetStraightPath(destX, destY);
  } else {
    bool found = false;
    // Strictest rules first: a looser grid is built only after the search on the stricter one
    // failed.
    for (int strictness = 2; strictness >= 0 && !found; --strictness) {
      BuildWalkGrid(destX, destY, personId, strictness);
      ClearPathPoints();
      // Points are consumed from the back, so the destination goes in first and is reached last.
      mPathX.push_back(destX);
      mPathY.push_back(destY);
      found = finder.FindPath(mX, mY, destX, destY, mPathX, mPathY);
    }
    if (!found) {
      ClearPathPoints();
      if (mLevel && mLevel->mLevelNumber == 158) {
        GetStory().SetFlag("zone158");
      } else {
        LogPathNotFound(destX, destY);
      }
      return false;
    }
    SetSavedPoint(destX, destY);
    // Index 0 keeps the exact destination. The others move by half a cell, so 12, 7 becomes 12.5,
    // 7.5 and still casts to the same cell.
    for (size_t i = 1; i < mPathX.size(); ++i) {
      mPathX[i] += 0.5f;
      mPathY[i] += 0.5f;
    }
  }
  mDestinationX = destX;
  mDestinationY = destY;
  return true;
}

// Tries strictness 2 only, so it can say no where RequestPath would succeed with looser rules. It
// leaves the stored path alone but overwrites the finder's grid.
bool CharacterMovement::CanReach(float destX, float destY, int personId) {
  GetPathFinder().SetMap(mLevel);
  if (std::fabs(mX - destX) < 0.2f && std::fabs(mY - destY) < 0.2f) return false;
  if (mTrace) return true;
  if (!(mX >= 0.0f && mY >= 0.0f)) return false;
  BuildWalkGrid(destX, destY, personId, 2);
  // The probe's points go to scratch vectors: a walking person keeps its path.
  std::vector<float> probeX{destX}, probeY{destY};
  return GetPathFinder().FindPath(mX, mY, destX, destY, probeX, probeY);
}

void CharacterMovement::SetStraightPath(float destX, float destY) {
  ClearPathPoints();
  GetPathFinder().FillGrid(0);
  mPathX.push_back(destX);
  mPathY.push_back(destY);
}

// Returns true when the walk is over, without moving, and false after one step. With mStepCount at
// 10, the call that brings the counter to 10 starts a segment and makes its first move, and the
// next nine calls make the rest.
bool CharacterMovement::StepAlongPath(int personId) {
  ++mStepCounter;
  if (mStepCounter >= mStepCount) {
    if (mPathX.empty()) return true;
    if (mLevel) {
      const Scene::MapTile* next =
          mLevel->GetCell(static_cast<int>(mPathX.back()), static_cast<int>(mPathY.back()));
      // The walk ends before entering an unwalkable cell, even one that BuildWalkGrid left open.
      if (next && next->mWalk == 0) return true;
    }
    StartNextSegment();
    mStepCounter = 0;
  }
  mX += mStepX;
  mY += mStepY;
  RefreshPixelOffset();
  Scene::PlaceInCell(mLevel, mX, mY, personId);
  return false;
}

// Only people in the same cell are compared, and the hero is ignored.
bool CharacterMovement::IsFollowingWalker(int personId) const {
  if (!mLevel) return false;
  const Scene::MapTile* cell = mLevel->GetCell(static_cast<int>(mX), static_cast<int>(mY));
  if (!cell) return false;
  const Character* hero = GetGameData().mHero;
  for (uint16_t id : cell->mOccupants) {
    const Character* other = GetCharacterRegistry().GetCharacter(id);
    if (!other || id == personId || other == hero || !other->IsWalking()) continue;
    if (other->GetDirection() != mDirection) continue;
    // Measured between drawn positions, not cell coordinates; exactly 15 is already too far.
    const float d = GetDistance(static_cast<float>(other->GetDrawX()), static_cast<float>(other->GetDrawY()),
                                static_cast<float>(mScreenX), static_cast<float>(mScreenY));
    if (d < 15.0f) return true;
  }
  return false;
}
