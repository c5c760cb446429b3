/*
 * Keeps the occupant slots of the level cells in step with where persons stand. PlaceInCell first
 * clears the person from the cells around the target, then takes a free or displaced slot, and
 * last rewrites the slots in drawing order. An id of 0 marks an empty slot.
 */
#include "character/cell_occupancy.h"

#include <algorithm>
#include <array>

#include "app/files/log.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "scene/map.h"

namespace Scene {

void RemoveFromCell(cMap* level, int x, int y, int personId) {
  if (!level) return;
  MapTile* cell = level->GetCell(x, y);
  if (!cell) return;
  // The scan goes on after a match, so a person entered twice leaves no copy behind.
  for (uint16_t& slot : cell->mOccupants) {
    if (slot == personId) slot = 0;
  }
}

void RemoveFromCellsAround(cMap* level, int x, int y, int personId) {
  for (int cx = x - 1; cx <= x + 1; ++cx)
    for (int cy = y - 1; cy <= y + 1; ++cy) RemoveFromCell(level, cx, cy, personId);
}

void PlaceInCell(cMap* level, float x, float y, int personId) {
  Character* person = GetCharacterRegistry().GetCharacter(personId);
  if (!person || !level) return;
  // The mark is refreshed before the early return, so a person of another scene is marked but
  // takes no slot.
  person->mInCurrentScene = person->mScene == GetGameData().GetCurrentScene();
  if (!person->mInCurrentScene) return;
  const int cx = static_cast<int>(x), cy = static_cast<int>(y);
  RemoveFromCellsAround(level, cx, cy, personId);
  MapTile* cell = level->GetCell(cx, cy);
  if (!cell) return;

  uint16_t* slot = nullptr;
  for (uint16_t& s : cell->mOccupants) {
    if (s == 0) {
      slot = &s;
      break;
    }
  }
  // A full cell gives up the slot of its first person above 2 (persons 1 and
  // 2 are never displaced); a cell full of those two leaves the newcomer out.
  if (!slot) {
    for (uint16_t& s : cell->mOccupants) {
      if (s > 2) {
        slot = &s;
        break;
      }
    }
  }
  if (!slot) {
    GetLog().Warning(u"Cell %d/%d is full: person %d stands in no slot", cx, cy, personId);
    return;
  }
  *slot = static_cast<uint16_t>(personId);
  person->mCellDrawFlag = cell->mDrawFlag == 1;

  // The persons of the cell, back to front by screen y.
  std::array<Character*, 4> present{};
  int count = 0;
  for (uint16_t s : cell->mOccupants) {
    if (Character* c = GetCharacterRegistry().GetCharacter(s)) present[static_cast<size_t>(count++)] = c;
  }
  // The sort is stable: persons with the same y keep their slot order.
  std::stable_sort(present.begin(), present.begin() + count,
                   [](const Character* a, const Character* b) { return a->GetDrawY() < b->GetDrawY(); });
  // Persons move to the front and the rest becomes 0: slots 7, 0, 9, 0 with person 9 further back
  // become 9, 7, 0, 0. Ids the registry does not know drop out here.
  for (int i = 0; i < 4; ++i)
    cell->mOccupants[static_cast<size_t>(i)] = i < count ? static_cast<uint16_t>(present[static_cast<size_t>(i)]->mUid) : 0;
}

}  // namespace Scene
