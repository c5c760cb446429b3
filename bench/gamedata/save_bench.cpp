// Saving and loading the sample world: the real game (headless, over the
// recording engine) after New game with the world's persons, saved through
// cSaveGameWriter and loaded back through cSaveGameLoader. Prints the time
// of each (minimum and median of the runs) and the file's size.
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build-bench/bin/save_bench [runs]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/files/file.h"
#include "character/character_registry.h"
#include "character/person_day.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "harness/harness.h"

namespace {

struct Figures {
  double min = 0, median = 0;
};

template <class Work>
Figures Time(int runs, Work work) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!work()) {
      std::fprintf(stderr, "save_bench: a run failed\n");
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  return {ms.front(), ms[ms.size() / 2]};
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  harness::Game game;
  if (!game.NewGame()) {
    std::fprintf(stderr, "save_bench: no game\n");
    return 1;
  }
  // The world's persons, when New game did not make them.
  std::unique_ptr<person_day::Team> team;
  if (!game.Data().mHero) team = std::make_unique<person_day::Team>(game);
  game.Step(120);
  int persons = 0;
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid)
    persons += GetCharacterRegistry().GetCharacter(uid) != nullptr;

  cGameData& data = game.Data();
  data.mSaveName = u"bench";
  const std::string path = NativePath(savegame::SavePath(data.mSaveFolder, data.mSaveName));
  const Figures build = Time(runs, [] { return !GetSaveGameWriter().Build().empty(); });
  const Figures save = Time(runs, [] { return GetSaveGameWriter().Save(); });
  const auto size = std::filesystem::file_size(path);
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  cSaveGameLoader& loader = GetSaveGameLoader();
  loader.Bind(&game.Level());
  const Figures load = Time(runs, [&] { return loader.Load(u"bench"); });
  const Figures parse = Time(runs, [&] { return loader.LoadBytes(bytes, u"bench"); });
  loader.Bind(nullptr);
  // The loaded world saves to the same file.
  std::string again;
  GetSaveGameWriter().Save();
  std::ifstream check(path, std::ios::binary);
  again.assign(std::istreambuf_iterator<char>(check), std::istreambuf_iterator<char>());

  std::printf("sample world, %d persons, %d runs each (ms: minimum / median)\n", persons, runs);
  std::printf("  save (text only)        %8.3f / %8.3f\n", build.min, build.median);
  std::printf("  save (file, synced)     %8.3f / %8.3f\n", save.min, save.median);
  std::printf("  load (file)             %8.3f / %8.3f\n", load.min, load.median);
  std::printf("  load (bytes in memory)  %8.3f / %8.3f\n", parse.min, parse.median);
  std::printf("  save + load             %8.3f / %8.3f  (goal under 100)\n", save.min + load.min,
              save.median + load.median);
  std::printf("  file size               %llu bytes; saved again after the load: %s\n",
              static_cast<unsigned long long>(size), again == bytes ? "the same bytes" : "DIFFERENT bytes");
  if (team) team.reset();
  return again == bytes ? 0 : 1;
}
