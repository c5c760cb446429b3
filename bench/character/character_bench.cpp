// Path finding and the memory of persons:
// - the game's A* (shared workspace) across an open 256 x 256 grid and through
//   a maze, against a textbook A* (std::priority_queue) on the same grid; the
//   ratio game / textbook is the figure to watch (goal at most 1.0);
// - 175 persons built and registered: resident memory they add; and 175
//   persons of the world's prototypes with their clips: the process's memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "character/path_finder.h"
#include "character/prototype_table.h"
#include "scene/map.h"
#include "textbook_astar.h"

namespace {

constexpr int kSize = cPathFinder::kSize;

// A serpentine maze: a wall on every fourth row with one gap, at the right end
// on one wall and the left end on the next, so the way runs the whole width
// back and forth.
std::vector<uint8_t> MazeGrid() {
  std::vector<uint8_t> grid(size_t(kSize * kSize), 0);
  for (int y = 3; y < kSize - 1; y += 4) {
    const bool gapRight = (y / 4) % 2 == 0;
    for (int x = 0; x < kSize; ++x) {
      const bool gap = gapRight ? x >= kSize - 3 : x < 3;
      if (!gap) grid[size_t(y * kSize + x)] = 1;
    }
  }
  return grid;
}

std::vector<uint8_t> OpenGrid() { return std::vector<uint8_t>(size_t(kSize * kSize), 0); }

void Apply(const std::vector<uint8_t>& grid) {
  cPathFinder& finder = GetPathFinder();
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) finder.SetBlocked(x, y, grid[size_t(y * kSize + x)] == 1);
}

void GamePath(benchmark::State& state, const std::vector<uint8_t>& grid) {
  Apply(grid);
  std::vector<float> px, py;
  int cost = 0;
  for (auto _ : state) {
    px.assign(1, 254.5f);
    py.assign(1, 254.5f);
    if (!GetPathFinder().FindPath(1.5f, 1.5f, 254.5f, 254.5f, px, py)) state.SkipWithError("no path");
    cost = GetPathFinder().GetLastCost();
    benchmark::DoNotOptimize(px.data());
  }
  state.counters["cost"] = cost;
}

void TextbookPath(benchmark::State& state, const std::vector<uint8_t>& grid) {
  auto blocked = [&grid](int x, int y) { return grid[size_t(y * kSize + x)] == 1; };
  int cost = 0;
  for (auto _ : state) {
    cost = character_test::TextbookPathCost(kSize, blocked, 1, 1, 254, 254);
    if (cost < 0) state.SkipWithError("no path");
    benchmark::DoNotOptimize(cost);
  }
  state.counters["cost"] = cost;
}

void BM_GamePathOpen(benchmark::State& state) { GamePath(state, OpenGrid()); }
void BM_TextbookPathOpen(benchmark::State& state) { TextbookPath(state, OpenGrid()); }
void BM_GamePathMaze(benchmark::State& state) { GamePath(state, MazeGrid()); }
void BM_TextbookPathMaze(benchmark::State& state) { TextbookPath(state, MazeGrid()); }
BENCHMARK(BM_GamePathOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookPathOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GamePathMaze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextbookPathMaze)->Unit(benchmark::kMillisecond);

// Resident memory of the process in KiB (VmRSS).
long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

void BM_RegisterPersons(benchmark::State& state) {
  GetPathFinder();  // the shared workspace exists once, whatever the count
  for (auto _ : state) {
    state.PauseTiming();
    GetCharacterRegistry().DeleteAll();
    const long before = ResidentKiB();
    state.ResumeTiming();
    for (int uid = 1; uid <= cCharacterRegistry::kMaxUid; ++uid) {
      auto person = std::make_unique<Character>(uid, uid);
      GetCharacterRegistry().Add(uid, person);
    }
    state.PauseTiming();
    state.counters["persons"] = cCharacterRegistry::kMaxUid;
    state.counters["added_KiB"] = double(ResidentKiB() - before);
    state.counters["process_KiB"] = double(ResidentKiB());
    state.counters["bytes_per_person"] = double(sizeof(Character));
    state.ResumeTiming();
  }
  GetCharacterRegistry().DeleteAll();
}
BENCHMARK(BM_RegisterPersons)->Unit(benchmark::kMillisecond)->Iterations(3);

// 175 persons of the world's prototypes (taken in turn), each with its standing
// and walking clips loaded through the clip cache, as in a running game: the
// whole process's resident memory afterwards (goal: under 300 MB).
void BM_RegisterPersonsWithClips(benchmark::State& state) {
  std::filesystem::current_path(VELMORA_RUNTIME_DIR);
  GetClipCache().SetBaseFolder("./data/models");
  GetPrototypeTable().DeleteAll();
  if (!LoadItemPrototypes() || !LoadCharacterPrototypes()) {
    state.SkipWithError("the world's tables did not load");
    return;
  }
  std::vector<int> prototypes;
  for (int id = 1; id <= cPrototypeTable::kMaxPrototypeId; ++id)
    if (GetPrototypeTable().GetCharacterPrototype(id)) prototypes.push_back(id);
  if (prototypes.empty()) {
    state.SkipWithError("no prototypes");
    return;
  }
  Scene::cMap level;
  for (auto _ : state) {
    state.PauseTiming();
    GetCharacterRegistry().DeleteAll();
    GetClipCache().ReleaseAll();
    const long before = ResidentKiB();
    state.ResumeTiming();
    for (int uid = 1; uid <= cCharacterRegistry::kMaxUid; ++uid) {
      const int id = prototypes[size_t(uid) % prototypes.size()];
      auto person = std::make_unique<Character>(id, uid);
      person->AssignPrototype(*GetPrototypeTable().GetCharacterPrototype(id));
      person->SetLevelOfPerson(&level);
      Character* raw = person.get();
      GetCharacterRegistry().Add(uid, person);
      // Walking, then standing: both clips are held.
      raw->SetAnimationState(1);
      raw->UpdatePose();
      raw->SetAnimationState(0);
      raw->UpdatePose();
      if (!raw->GetClipPlayer().HasClip()) state.SkipWithError("a person has no clip");
    }
    state.PauseTiming();
    state.counters["added_KiB"] = double(ResidentKiB() - before);
    state.counters["process_KiB"] = double(ResidentKiB());
    state.ResumeTiming();
  }
  GetCharacterRegistry().DeleteAll();
  GetClipCache().ReleaseAll();
}
BENCHMARK(BM_RegisterPersonsWithClips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  RunWithRatios(argc, argv,
                {{"path across the open grid, game / textbook (goal <= 1.0)", "BM_GamePathOpen", "BM_TextbookPathOpen"},
                 {"path through the maze, game / textbook (goal <= 1.0)", "BM_GamePathMaze", "BM_TextbookPathMaze"}});
  return 0;
}
