// The row readers of the world tables over arbitrary bytes. The first byte
// picks the table, the rest is its file: items and characters (the
// prototypes), game_setup (the persons of a new game, made with their plans),
// quests, exits, places, lights and light points, music, sounds and speech
// words. The lookups that walk what was read run after each load.
#include <cstdint>
#include <string>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "scene/map_loader.h"
#include "scratch_folder.h"

namespace {

enum Table : uint8_t {
  kItems,
  kCharacters,
  kGameSetup,
  kQuests,
  kExits,
  kPlaces,
  kLights,
  kLightPoints,
  kMusic,
  kSounds,
  kSpeechWords,
  kTableCount
};

// Where each table's loose file lies.
const char* const kFiles[kTableCount] = {
    "data/csv_files/items.csv",      "data/csv_files/characters.csv", "data/csv_files/game_setup.csv",
    "data/language/quests.csv",      "data/csv_files/exit.csv",       "data/csv_files/places.csv",
    "data/csv_files/light.csv",      "data/csv_files/light_point.csv", "data/sound/music.csv",
    "data/sound/sound.csv",          "data/language/speech_word.csv",
};

// The world's own tables, read once, so the persons of game_setup have
// prototypes, plans and places to go to.
void LoadWorld() {
  for (const char* file : kFiles) fuzz::CopyWorldFile(std::string(file).substr(5));
  for (const char* file : {"new_plans/all_plans.csv", "new_plans/protagonist.csv", "new_plans/studies_and_job.csv",
                           "new_plans/london/anna__london.csv",
                           "new_plans/london/boris__london.csv", "new_plans/london/doc__london.csv",
                           "new_plans/london/walker__london.csv", "csv_files/vip_places.csv", "language/characters_name.csv"})
    fuzz::CopyWorldFile(file);
  cGameData& g = GetGameData();
  g.LoadPlaces();
  g.LoadVipPlaces();
  g.LoadStudiesAndJobs();
  LoadItemPrototypes();
  LoadCharacterPrototypes();
  LoadCharacterNames();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeProgramFolder("fuzz_world_rows", {"data/csv_files", "data/language", "data/sound", "data/new_plans"});
  LoadWorld();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const Table table = Table(data[0] % kTableCount);
  fuzz::Put(kFiles[table], data + 1, size - 1);
  cGameData& g = GetGameData();
  switch (table) {
    case kItems: {
      LoadItemPrototypes();
      cPrototypeTable& prototypes = GetPrototypeTable();
      for (int n = 0; n <= prototypes.GetItemCount(); ++n) (void)prototypes.GetItem(n);
      break;
    }
    case kCharacters:
      LoadCharacterPrototypes();
      LoadCharacterNames();
      break;
    case kGameSetup: {
      Scene::cMapLoader loader(nullptr, nullptr);
      g.mHeroChoice = data[0] & 0x80 ? 24 : 9;
      loader.LoadTeam(101);
      cCharacterRegistry& registry = GetCharacterRegistry();
      for (int uid = 1; uid <= registry.GetHighestUid(); ++uid)
        if (const Character* c = registry.GetCharacter(uid)) (void)c->FindCurrentPlanScene();
      Scene::ReleasePersons();
      break;
    }
    case kQuests:
      GetQuestLog().LoadTexts();
      break;
    case kExits:
      g.LoadExits();
      break;
    case kPlaces:
      g.LoadPlaces();
      for (const PlaceRecord& p : g.mPlaces) (void)g.GetPlaceDirectionAt(p.mScene, p.mX, p.mY);
      break;
    case kLights:
      g.LoadLights();
      break;
    case kLightPoints:
      g.LoadLightPoints();
      break;
    case kMusic:
      g.LoadMusicTable();
      break;
    case kSounds:
      g.LoadSounds();
      break;
    case kSpeechWords:
      g.LoadSpeechWords();
      break;
    case kTableCount:
      break;
  }
  // The next input finds the world's own table again.
  fuzz::CopyWorldFile(std::string(kFiles[table]).substr(5));
  return 0;
}
