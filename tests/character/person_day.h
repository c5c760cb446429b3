// The world's persons in a harness game: made from characters.csv with their
// plans and scripts in their plan scenes, and stepped frame by frame the way
// the game's person update steps them (task refresh, talk on the person tick,
// the hero's timer, movement of the persons in view).
#pragma once

#include <fstream>
#include <map>
#include <string>
#include <memory>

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
  explicit Team(harness::Game& game) : mGame(game) {
    cGameData& data = game.Data();
    const int current = data.GetCurrentScene();
    // The harness plays in the program folder; the clips lie in data/models.
    if (GetClipCache().GetBaseFolder().empty()) GetClipCache().SetBaseFolder("data/models");
    for (int uid : {3, 4, 5, 6, 130}) {
      const CharacterPrototype* proto = GetPrototypeTable().GetCharacterPrototype(uid);
      if (!proto) {
        mOk = false;
        continue;
      }
      auto person = std::make_unique<Character>(uid, uid);
      Character* c = person.get();
      c->AssignPrototype(*proto);
      c->mScene = c->mLastScene = c->mNextScene = uid == 130 ? current : proto->mHomeScene;
      if (!GetCharacterRegistry().Add(uid, person)) mOk = false;
      c->LoadPlans();
      if (uid == 130) data.mHero = c;
    }
    for (int uid : {3, 4, 5, 6, 130}) {
      Character* c = GetCharacterRegistry().GetCharacter(uid);
      if (!c) continue;
      if (uid != 130) {
        const int scene = c->FindCurrentPlanScene();
        if (scene != 0) c->mScene = c->mLastScene = c->mNextScene = scene;
      }
      c->SetLevelOfPerson(&game.Level());
      if (c->mScene == current) PlaceFree(*c, 30.5f + 2.0f * (uid % 4), 18.5f);
      c->LoadScript(0);
      c->CallScriptEvent("on_init");
      c->Stop();
      c->UpdatePoseName();
    }
  }
  ~Team() {
    GetGameData().mHero = nullptr;
    GetGameData().mTalkPartner = nullptr;
    GetCharacterRegistry().DeleteAll();
  }
  Team(const Team&) = delete;
  Team& operator=(const Team&) = delete;

  Character& Get(int uid) { return *GetCharacterRegistry().GetCharacter(uid); }
  // Every person of the world was made and registered.
  bool Ok() const { return mOk; }

  // One frame: the game's own steps, then the person update.
  void Frame() {
    mGame.Step(1);
    cGameData& data = mGame.Data();
    const int current = data.GetCurrentScene();
    cCharacterRegistry& registry = GetCharacterRegistry();
    for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
      Character* c = registry.GetCharacter(uid);
      if (!c || !c->mActivePerson) continue;
      if (c->mScene != c->mLastScene && c->mScene == current) {
        c->CallScriptEvent("on_init");  // the script notes the arrival (SetLastScene)
      }
      if (!c->IsHero()) {
        c->ClearFlagsInPlan();
        c->UpdateTaskFromPlans();
      }
      if (data.mClockFlag) {
        if (!c->IsHero() && c->mScene == current && c->UpdateTalk()) continue;
        if (c->IsHero()) c->CallScriptEvent("on_timer");
      }
      if (c->mScene != current) continue;
      c->UpdateMovement();
    }
  }

 private:
  // Onto the first walkable cell without occupants, searched in rings.
  void PlaceFree(Character& c, float x, float y) {
    Scene::cMap& level = mGame.Level();
    for (int r = 0; r < 20; ++r)
      for (int dx = -r; dx <= r; ++dx)
        for (int dy = -r; dy <= r; ++dy) {
          const Scene::MapTile* cell = level.GetCell(int(x) + dx, int(y) + dy);
          if (!cell || cell->mWalk == 0) continue;
          bool empty = true;
          for (uint16_t id : cell->mOccupants) empty = empty && id == 0;
          if (!empty) continue;
          c.SetPlace(int(x) + dx + 0.5f, int(y) + dy + 0.5f);
          return;
        }
  }

  harness::Game& mGame;
  bool mOk = true;
};

}  // namespace person_day
