// A frame of the running game in scene 101 of the built world on the
// offscreen GL context at 1024 x 768: the in-game state's whole update (the
// persons' step, hover, both drawing passes, present) with 40 persons walking
// about, against the same frame with no person. The figure is the main
// thread's CPU time per frame; the ratio is printed at the end.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/shell/engine_globals.h"
#include "bench/bench_engine.h"
#include "bench/ratio_reporter.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/random.h"
#include "quillonu/engine.h"
#include "scene/frame_texture_pool.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/state_game.h"
#include "script/script.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kPersons = 40;

using bench::ThreadCpuSeconds;

struct Engine {
  SDL_Window* window = nullptr;
  Engine() {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    window = bench::OpenEngineWindow(kWidth, kHeight, &gGraphicsDevice, &gRenderer2D);
  }
};

Engine& GetEngine() {
  static Engine engine;
  return engine;
}

// The game as a new game leaves it in scene 101, with the world's tables.
std::unique_ptr<Scene::cStateGame> EnterScene101() {
  GetEngine();
  std::filesystem::current_path(VELMORA_RUNTIME_DIR);
  plat::SeedRandom(11);
  cGameData& game = GetGameData();
  static bool loaded = false;
  if (!loaded) {
    Script::Initialize();
    game.LoadExits();
    game.LoadScenePlaces();
    game.LoadJumpPlaces();
    game.LoadCenters();
    game.LoadVipPlaces();
    game.LoadPlaces();
    game.LoadHiddenAreas();
    game.LoadLightPoints();
    LoadItemPrototypes();
    LoadCharacterPrototypes();
    LoadCharacterNames();
    loaded = true;
  }
  GetStory().ClearFlags();
  game.mHeroChoice = 9;
  game.mNewGameStart = 1;
  game.SetRequestedScene(101);
  game.SetCurrentScene(101);
  auto state = std::make_unique<Scene::cStateGame>();
  state->Init(nullptr);
  return state;
}

// Persons of the world's walking models until kPersons stand in scene 101.
void FillScene(Scene::cStateGame& state) {
  const int models[] = {3, 6};  // anna, walker
  int inScene = 0;
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid)
    if (const Character* c = GetCharacterRegistry().GetCharacter(uid)) inScene += c->GetScene() == 101;
  for (int uid = 10; inScene < kPersons && uid < 129; ++uid) {
    if (GetCharacterRegistry().GetCharacter(uid)) continue;
    const int id = models[uid % 2];
    auto person = std::make_unique<Character>(id, uid);
    person->AssignPrototype(*GetPrototypeTable().GetCharacterPrototype(id));
    person->mScene = person->mLastScene = person->mNextScene = 101;
    person->SetLevelOfPerson(&state.GetLevel());
    Character* raw = person.get();
    GetCharacterRegistry().Add(uid, person);
    raw->SetstartPlace(20.0f, 26.0f, 34.0f, 34.0f);
    raw->Stop();
    ++inScene;
  }
}

// Every person of the scene that is not walking starts a walk somewhere near.
void KeepWalking() {
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid) {
    Character* c = GetCharacterRegistry().GetCharacter(uid);
    if (!c || c->GetScene() != 101 || c->IsWalking()) continue;
    c->ClearPlan();
    c->MoveToRandom("walk", 4);
    c->RunNextAction();
  }
}

// No person at all: the registry is emptied and no cell names anybody.
void EmptyScene(Scene::cStateGame& state) {
  Scene::ReleasePersons();
  Scene::cMap& level = state.GetLevel();
  for (int y = 0; y < level.GetHeight(); ++y)
    for (int x = 0; x < level.GetWidth(); ++x)
      for (Scene::MapTile* t = level.GetCell(x, y); t; t = level.GetNextTile(*t))
        for (uint16_t& id : t->mOccupants) id = 0;
}

void Frames(benchmark::State& state, bool persons) {
  std::unique_ptr<Scene::cStateGame> game = EnterScene101();
  if (!game->IsSceneLoaded()) {
    state.SkipWithError("scene 101 did not load");
    return;
  }
  if (persons) FillScene(*game);
  else EmptyScene(*game);
  int walking = 0;
  for (auto _ : state) {
    if (persons) KeepWalking();
    const double start = ThreadCpuSeconds();
    game->Update(nullptr);
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid)
    if (const Character* c = GetCharacterRegistry().GetCharacter(uid)) walking += c->IsWalking();
  state.counters["persons_walking"] = walking;
  state.counters["pool_textures"] = GetFrameTexturePool().GetCreatedCount();
  game->Exit(nullptr);
}

void BM_FrameWith40Persons(benchmark::State& state) { Frames(state, true); }
void BM_FrameWithoutPersons(benchmark::State& state) { Frames(state, false); }
BENCHMARK(BM_FrameWith40Persons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_FrameWithoutPersons)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv) {
  RunWithRatios(argc, argv,
                {{"main-thread CPU a frame, 40 persons / none", "BM_FrameWith40Persons/iterations:300/manual_time",
                  "BM_FrameWithoutPersons/iterations:300/manual_time"}});
  return 0;
}
