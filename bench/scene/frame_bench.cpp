// A game frame of scene 101 at 1440 x 900 on the real engine (off-screen GL)
// against the bare frame (clear, begin, end, present) of the same device: the
// game loaded as the program loads it from the build's data/ folder, New game
// taken, then whole application frames (cPPApp::Frame), each waited for with
// glFinish. Time is the wall time of a frame; cpu_ms the main thread's CPU
// time a frame (the GL driver's own threads are not counted in it).
#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "gamedata/game_data.h"
#include "quillonu/engine.h"
#include "bench/bench_engine.h"
#include "bench/ratio_reporter.h"

namespace {

constexpr int kWidth = 1440, kHeight = 900;

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The program folder with the world (VELMORA_RUNTIME_DIR, else the folder of
// this program), a user folder under a temporary XDG_DATA_HOME, the engine on
// an off-screen window, and the game loaded with scene 101 entered.
struct Game {
  SDL_Window* window = nullptr;
  cPPApp* app = nullptr;
  std::filesystem::path userRoot;

  Game() {
    const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
    std::filesystem::current_path(dir && *dir ? std::filesystem::path(dir)
                                              : std::filesystem::canonical("/proc/self/exe").parent_path());
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_frame_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    userRoot = pattern;
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    cConfig& config = GetConfig();
    config.SetWindowSize(kWidth, kHeight);
    window = bench::OpenEngineWindow(kWidth, kHeight, &gGraphicsDevice, &gRenderer2D);
    app = new cPPApp;
    GetGameData().mLogoSequenceRunning = 0;
    if (!app->LoadGame() || !app->OpenPersonChoice()) std::abort();
    app->Frame();  // the game state comes in and enters the start scene
    if (!app->GetStateGame().IsSceneLoaded() || GetGameData().GetCurrentScene() != 101) std::abort();
  }
  ~Game() {
    app->GetStates().Clear(app);
    app->ShutDown();
    delete app;
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::error_code ec;
    std::filesystem::remove_all(userRoot, ec);
  }
};

Game& TheGame() {
  static Game game;
  return game;
}

template <class Frame>
void RunFrames(benchmark::State& state, Frame frame) {
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const double before = ThreadCpuMs();
    frame();
    glFinish();
    cpu += ThreadCpuMs() - before;
    ++frames;
  }
  state.counters["cpu_ms"] = frames ? cpu / double(frames) : 0.0;
}

void BM_BareFrame1440(benchmark::State& state) {
  TheGame();
  RunFrames(state, [] {
    gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    gGraphicsDevice->BeginScene();
    gGraphicsDevice->EndScene();
    gGraphicsDevice->Present();
  });
}
BENCHMARK(BM_BareFrame1440)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Scene101Frame1440(benchmark::State& state) {
  Game& game = TheGame();
  RunFrames(state, [&] { game.app->Frame(); });
  if (!game.app->GetStateGame().IsSceneLoaded()) state.SkipWithError("the scene was left");
}
BENCHMARK(BM_Scene101Frame1440)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  RunWithRatios(argc, argv,
                {{"scene 101 frame / bare frame at 1440 x 900", "BM_Scene101Frame1440/real_time",
                  "BM_BareFrame1440/real_time"}});
  return 0;
}
