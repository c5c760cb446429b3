// Cost of a new script world (main state and 175 contexts) and of calls by
// name, with and without the handler defined.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <lua.hpp>

#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "script/script.h"

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

// Bytes the Lua allocator holds for a state.
size_t LuaBytes(lua_State* state) {
  return static_cast<size_t>(lua_gc(state, LUA_GCCOUNT, 0)) * 1024 + static_cast<size_t>(lua_gc(state, LUA_GCCOUNTB, 0));
}

// A user folder in the temporary folder, so the missing-handler path writes
// its log entries to a real log.xml.
void OpenLog() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string folder = std::filesystem::temp_directory_path().string() + "/velmora_bench_XXXXXX";
  if (!mkdtemp(folder.data())) return;
  GetGameData().mUserFolder = txt::Utf8ToUtf16(folder);
  GetLog().Open();
}

void BM_InitializeWith175Contexts(benchmark::State& state) {
  size_t heap = 0;
  size_t luaMain = 0;
  size_t luaContext = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    Script::Initialize();
    for (int i = 0; i < Script::kMaxContexts; ++i) benchmark::DoNotOptimize(Scripting::AllocateContext());
    heap = HeapInUse() - before;
    luaMain = LuaBytes(Script::GetMainState());
    Scripting::SelectContext(0);
    luaContext = LuaBytes(Scripting::GetCurrentState());
    Scripting::RestoreMainContext();
    state.PauseTiming();
    Script::ShutDown();
    state.ResumeTiming();
  }
  state.counters["heap_MB"] = static_cast<double>(heap) / (1024.0 * 1024.0);
  state.counters["main_state_KB"] = static_cast<double>(luaMain) / 1024.0;
  state.counters["context_KB"] = static_cast<double>(luaContext) / 1024.0;
}
BENCHMARK(BM_InitializeWith175Contexts)->Unit(benchmark::kMillisecond);

void BM_AllocateAndFreeContext(benchmark::State& state) {
  Script::Initialize();
  for (auto _ : state) Scripting::FreeContext(Scripting::AllocateContext());
  Script::ShutDown();
}
BENCHMARK(BM_AllocateAndFreeContext)->Unit(benchmark::kMicrosecond);

// Calls by name in a selected context, the way a person's events arrive.
void CallLoop(benchmark::State& state, const char* name) {
  OpenLog();
  Script::Initialize();
  std::string path = std::filesystem::temp_directory_path().string() + "/velmora_bench_person.lua";
  std::ofstream(path) << "n = 0\nfunction DoIdle() n = n + 1 end\n";
  const int slot = Scripting::LoadScript(txt::Utf8ToUtf16(path), true);
  const int context = Scripting::AllocateContext();
  Scripting::SelectContext(context);
  Scripting::RunScript("Loading Character script file", slot);
  Scripting::RestoreMainContext();
  for (auto _ : state) {
    Scripting::SelectContext(context);
    benchmark::DoNotOptimize(Scripting::CallFunction("Character Anna: ", name));
    Scripting::RestoreMainContext();
  }
  state.SetItemsProcessed(state.iterations());
  Scripting::FreeContext(context);
  Scripting::UnloadScript(slot);
  Script::ShutDown();
  std::filesystem::remove(path);
}

void BM_CallFunctionDefined(benchmark::State& state) { CallLoop(state, "DoIdle"); }
BENCHMARK(BM_CallFunctionDefined);

void BM_CallFunctionMissing(benchmark::State& state) { CallLoop(state, "on_end_path"); }
BENCHMARK(BM_CallFunctionMissing);

}  // namespace

BENCHMARK_MAIN();
