// A small in-memory level for the level-object tests: a grid of cells, each
// with one bottom tile, some cells left empty.
#pragma once

#include <string>

#include "scene/map.h"
#include "script/script_fixture.h"

namespace level_test {

// Fills the level with a width x height grid; every cell has its own tile
// except the cells listed in `holes` as "x,y" pairs (e.g. {"2,1"}).
void BuildLevel(Scene::cMap& map, int width, int height,
                std::initializer_list<std::pair<int, int>> holes = {});

// A host with a scratch folder and a built 8 x 6 level (cells (7, 5) and
// (3, 2) empty), scene number 101.
class LevelTest : public script_test::HostTest {
 protected:
  void SetUp() override;
  // Writes "data/script/scene/level_setup_<n>.lua" in the scratch folder.
  void WriteLevelScript(int scene, const std::string& source);
  // A global of the level script's context as text.
  std::string LevelGlobal(const char* name);

  Scene::cMap mMap;
};

}  // namespace level_test
