// Level files over arbitrary bytes: the reader either refuses the file or
// gives a level whose every index is in range, so walking every stack and
// writing the level again must stay inside its arrays.
#include <cstdint>
#include <cstdlib>

#include "scene/level_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scene::LevelData level;
  Scene::LevelReport report;
  if (!Scene::ReadLevelBytes(data, size, level, report)) return 0;
  size_t reached = 0;
  for (uint32_t cell : level.mCells)
    for (uint32_t t = cell; t != Scene::kNoIndex; t = level.mTiles.at(t).mNext) {
      const Scene::MapTile& tile = level.mTiles.at(t);
      if (tile.mFloor != Scene::kNoIndex) (void)level.mInfos.at(tile.mFloor);
      if (tile.mObject != Scene::kNoIndex) (void)level.mInfos.at(tile.mObject);
      if (++reached > level.mTiles.size()) std::abort();  // a tile reached twice
    }
  (void)Scene::WriteLevelBytes(level);
  return 0;
}
