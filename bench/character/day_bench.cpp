// One game day of the sample world's persons at the fastest clock, headless
// (the real game over the recording engine, a fake clock): wall time of the
// day and resident memory at its start and end.
//   SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy build-bench/bin/day_bench
#include <chrono>
#include <cstdio>
#include <string>

#include "character/person_day.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "scene/game_clock.h"

int main() {
  harness::Options options;
  options.seed = 1;
  options.frameSeconds = 1.0 / 30.0;
  harness::Game game(options);
  if (!game.NewGame()) {
    std::fprintf(stderr, "day_bench: no game\n");
    return 1;
  }
  // The game's fast-forward: a game minute in every frame.
  game.Data().mSpeedTimeLength = 3 * 24 * 60;
  game.Flags().SetFlag("SPEED TIME");
  person_day::Team team(game);
  const long rssStart = person_day::ResidentKiB();
  const auto start = std::chrono::steady_clock::now();
  int minutes = 0, frames = 0, lastMinute = game.Clock().GetMinute();
  while (minutes < 24 * 60) {
    team.Frame();
    ++frames;
    if (game.Clock().GetMinute() != lastMinute) {
      lastMinute = game.Clock().GetMinute();
      ++minutes;
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  int persons = 0;
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid) persons += GetCharacterRegistry().GetCharacter(uid) != nullptr;
  std::printf("one game day, %d frames, %d persons: %.2f s wall (%.3f ms a frame); resident %ld KiB at start, %ld KiB at end\n",
              frames, persons, seconds, 1000.0 * seconds / frames, rssStart, person_day::ResidentKiB());
  return 0;
}
