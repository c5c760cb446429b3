// The saved-game loader over arbitrary bytes: every file is read and checked
// whole; a refused one must leave the world alone without a fault, and an
// accepted one is applied to the world. The world is the sample world's: its
// tables (SMS list, places, items, persons, quests, scene names) and scene
// 101's level with its view, so that the saves the game writes (the seeds)
// are accepted and applied; persons of every other prototype id can be
// applied too.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "character/character_prototype.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/quest_log.h"
#include "gamedata/save_game_loader.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/map_scroller.h"
#include "scratch_folder.h"

namespace {

struct World {
  Scene::cMap level;
  Scene::cMapScroller view;
  std::vector<Scene::MapTile> tiles;
  World() {
    fuzz::MakeProgramFolder("fuzz_save_game", {"data/csv_files", "data/language", "data/new_plans", "data/scene/101"});
    for (const char* file :
         {"csv_files/places.csv", "csv_files/vip_places.csv", "csv_files/exit.csv", "csv_files/items.csv",
          "csv_files/characters.csv", "csv_files/quest_flags.csv", "new_plans/studies_and_job.csv",
          "language/sms_vocabular.csv", "language/scene_names.csv", "language/quests.csv",
          "language/characters_name.csv", "scene/101/level101.db"})
      fuzz::CopyWorldFile(file);
    cGameData& g = GetGameData();
    g.LoadPlaces();
    g.LoadVipPlaces();
    g.LoadExits();
    g.LoadStudiesAndJobs();
    g.LoadSmsVocabulary();
    g.LoadSceneNames();
    g.LoadQuestFlags();
    GetQuestLog().LoadTexts();
    LoadItemPrototypes();
    LoadCharacterPrototypes();
    LoadCharacterNames();
    for (int id = 1; id <= cPrototypeTable::kMaxPrototypeId; ++id)
      if (!GetPrototypeTable().GetCharacterPrototype(id))
        GetPrototypeTable().SetCharacterPrototype(id, std::make_unique<CharacterPrototype>());

    // Scene 101 as the game loads it; without the built world, a 64 x 64
    // level with a tile in every cell.
    level.mLevelNumber = 101;
    Scene::cMapLoader loader(&level, &view);
    if (!loader.LoadLevelFile(101)) {
      level.mHeader = {64, 64, 1, 1, 62, 62};
      level.AllocateGrid();
      tiles.resize(64 * 64);
      for (size_t y = 0; y < 64; ++y)
        for (size_t x = 0; x < 64; ++x) level.mTileGrid[y][x] = &tiles[y * 64 + x];
    }
    view.SetScreenSize(1024, 768);
    view.SetBounds(level.mHeader.mLeft, level.mHeader.mTop, level.mHeader.mRight, level.mHeader.mBottom);
    GetSaveGameLoader().Bind(&level);
    GetSaveGameLoader().SetMapScroller(&view);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static World world;
  (void)GetSaveGameLoader().LoadBytes(std::string_view(reinterpret_cast<const char*>(data), size), u"fuzz");
  return 0;
}
