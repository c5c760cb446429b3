// The world's persons in a harness game: made from characters.csv with their
// plans and scripts in their plan scenes, and stepped frame by frame the way
// the game's person update steps them (task refresh, talk on the person tick,
// the hero's timer, movement of the persons in view).
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <memory>
#include <set>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "harness/harness.h"
#include "scene/map.h"

namespace person_day {

// Resident memory of this process in KiB (VmRSS).
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class Team {
 public:
  // The world's persons as the new game made them; their update runs in the
  // game's own frame.
  explicit Team(harness::Game& game) : mGame(game) {
    for (int uid : {3, 4, 5, 6, 130})
      if (!GetCharacterRegistry().GetCharacter(uid)) mOk = false;
    if (GetGameData().mHero != GetCharacterRegistry().GetCharacter(130)) mOk = false;
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  Character& Get(int uid) { return *GetCharacterRegistry().GetCharacter(uid); }
  // Every person of the world was made and registered, the hero is 130.
  bool Ok() const { return mOk; }

  // One frame of the game, persons included.
  void Frame() { mGame.Step(1); }

 private:
  harness::Game& mGame;
  bool mOk = true;
};

}  // namespace person_day
