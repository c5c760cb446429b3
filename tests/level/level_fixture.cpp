/*
 * Lays out a small walkable grid in memory for level tests and links them to the level's script
 * file and globals.
 */
#include "level_fixture.h"

#include "platform/text/text.h"

namespace level_test {

void BuildLevel(Scene::cMap& map, int width, int height,
                std::initializer_list<std::pair<int, int>> holes) {
  map.ClearLevelData();
  map.mHeader = Scene::MapHeader{width, height, 0, 0, width, height};
  map.mTiles.Resize(width * height);
  map.mTiles.SetCount(width * height);
  map.AllocateGrid();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      bool hole = false;
      for (const auto& [hx, hy] : holes) hole = hole || (hx == x && hy == y);
      if (hole) continue;
      // Tiles are stored row by row: in the 8 x 6 level, cell (3, 1) is tile 1 * 8 + 3 = 11. A
      // hole's tile stays in the array, unlinked.
      Scene::MapTile* tile = map.mTiles.Get(y * width + x);
      tile->mWalk = 1;
      map.mTileGrid[y][x] = tile;
    }
  }
}

void LevelTest::SetUp() {
  HostTest::SetUp();
  BuildLevel(mMap, 8, 6, {{7, 5}, {3, 2}});
  mMap.mLevelNumber = 101;
}

void LevelTest::WriteLevelScript(int scene, const std::string& source) {
  mFolder.Write(txt::Format("data/script/scene/level_setup_%3d.lua", scene), source);
}

// Needs a loaded level script: mScriptContext is -1 after Unload.
std::string LevelTest::LevelGlobal(const char* name) { return Global(StateOf(mMap.mScriptContext), name); }

}  // namespace level_test
