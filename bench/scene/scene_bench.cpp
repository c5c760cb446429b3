// Loading the largest level the game takes (256 x 256 cells, a floor tile on
// every cell and an object on every fourth) from data/scene.pkg into the level
// object, against only reading the same entry's bytes from the archive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "scene/level_file.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/map_scroller.h"
#include "tools/pkgtool/pkg_writer.h"

namespace {

// Each cell gets a floor tile, and every fourth cell chains an object tile behind it through
// mNext, so 65536 floors and 16384 objects make 81920 tiles. mCells holds the index of a cell's
// first tile: cell 0 starts at 0 with its object at 1, cell 1 starts at 2, cell 4 at 5.
Scene::LevelData BigLevel() {
  Scene::LevelData level;
  level.mHeader = {256, 256, 0, 100, 255, 155};
  level.mInfos.push_back({0, 0, 79, 39, 0, 49, 0});
  level.mInfos.push_back({0, 0, 79, 99, 0, -11, 1});
  for (uint32_t k = 0; k < 256 * 256; ++k) {
    Scene::MapTile floor;
    floor.mFloor = 0;
    floor.mWalk = 1;
    level.mCells.push_back(uint32_t(level.mTiles.size()));
    level.mTiles.push_back(floor);
    if (k % 4 == 0) {
      Scene::MapTile object;
      object.mObject = 1;
      // The link is set before the object is pushed: back() is still the floor, and the size is
      // the index the object is about to take.
      level.mTiles.back().mNext = uint32_t(level.mTiles.size());
      level.mTiles.push_back(object);
    }
  }
  return level;
}

// A program folder holding data/scene.pkg with scene 100's level; made once.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_scene_bench_XXXXXX").string();
    // mkdtemp writes the real folder name over the X's in pattern, so the lines below use the
    // created path.
    if (!mkdtemp(pattern.data())) std::abort();
    const std::vector<uint8_t> bytes = Scene::WriteLevelBytes(BigLevel());
    pkg::Entry entry;
    entry.name = u"100/level100.db";
    entry.data.assign(bytes.begin(), bytes.end());
    std::string archive, error;
    if (!pkg::BuildArchive({entry}, pkg::Options{}, archive, error)) std::abort();
    std::filesystem::create_directories(std::filesystem::path(pattern) / "data");
    std::ofstream(std::filesystem::path(pattern) / "data/scene.pkg", std::ios::binary) << archive;
    // BM_ReadLevel256Bytes opens data/scene.pkg by a relative path, so the process has to stand in
    // this folder. The archive stream above is a temporary and is closed by now.
    std::filesystem::current_path(pattern);
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void BM_LoadLevel256(benchmark::State& state) {
  // Called before the loop, so making the archive is not timed.
  Folder();
  Scene::cMap map;
  Scene::cMapScroller view;
  Scene::cMapLoader loader(&map, &view);
  for (auto _ : state) {
    if (!loader.LoadLevelFile(100)) state.SkipWithError("the level did not load");
    benchmark::DoNotOptimize(map.GetCell(255, 255));
  }
  state.counters["tiles"] = double(map.mTiles.GetCount());
}
BENCHMARK(BM_LoadLevel256)->Unit(benchmark::kMillisecond);

void BM_ReadLevel256Bytes(benchmark::State& state) {
  Folder();
  cFileManager& files = GetFileManager();
  for (auto _ : state) {
    iFile* file = files.OpenPackedFile(u"data/scene.pkg", Scene::LevelEntryName(100));
    if (!file) state.SkipWithError("no entry");
    benchmark::DoNotOptimize(GetFileData(file));
    files.CloseFile(file);
  }
}
BENCHMARK(BM_ReadLevel256Bytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
