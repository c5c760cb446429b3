// The saved-game loader over arbitrary bytes: every file is read and checked
// whole; a refused one must leave the world alone without a fault, and an
// accepted one is applied to the world: persons of every prototype id, a
// 64 x 64 level of scene 101 with a tile in every cell (level flags, exits)
// and a view.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "character/character_prototype.h"
#include "character/prototype_table.h"
#include "gamedata/save_game_loader.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

struct World {
  Scene::cMap level;
  Scene::cMapScroller view;
  std::vector<Scene::MapTile> tiles;
  World() {
    for (int id = 1; id <= cPrototypeTable::kMaxPrototypeId; ++id)
      GetPrototypeTable().SetCharacterPrototype(id, std::make_unique<CharacterPrototype>());
    level.mLevelNumber = 101;
    level.mHeader = {64, 64, 1, 1, 62, 62};
    level.AllocateGrid();
    tiles.resize(64 * 64);
    for (size_t y = 0; y < 64; ++y)
      for (size_t x = 0; x < 64; ++x) level.mTileGrid[y][x] = &tiles[y * 64 + x];
    view.SetScreenSize(1024, 768);
    view.SetBounds(1, 1, 62, 62);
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
