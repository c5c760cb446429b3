// Frame cost of the engine on the offscreen GL context at 1440 x 900: a frame
// of 3,000 textured 80 x 40 quads in blend mode 9 and 50 text lines, against
// a bare clear-and-present frame measured in the same run; and MeasureText.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "quillonu/engine.h"

namespace {

constexpr int kWidth = 1440;
constexpr int kHeight = 900;

struct Engine {
  SDL_Window* window = nullptr;
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  iTexture* texture = nullptr;
  iFont* font = nullptr;

  Engine() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    InitEngine(kEngineInterfaceVersion, &device, &renderer);
    if (!window || device->Create(window, kWidth, kHeight, 32, false) != S_OK) std::abort();
    renderer->CreateBlendStates();
    texture = renderer->CreateTexture(80, 40);
    auto* bits = static_cast<uint32_t*>(texture->Lock(nullptr, 0));
    for (int i = 0; i < 80 * 40; ++i) bits[i] = 0x80FFFFFFu ^ uint32_t(i * 2654435761u & 0x00FFFFFFu);
    texture->Unlock();
    font = renderer->CreateD3DXFont(u"calibri", 12, 0);
  }
  ~Engine() {
    delete font;
    delete texture;
    renderer->ReleaseBlendStates();
    CloseEngine();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void BareFrame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    device->BeginScene();
    device->EndScene();
    device->Present();
    glFinish();
  }

  void FullFrame() {
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    device->BeginScene();
    renderer->SetDepth(2.0f);
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(texture);
    renderer->SetColor(0xFFFFFFFFu);
    for (int i = 0; i < 3000; ++i) {
      const int x = (i * 37) % (kWidth - 80), y = (i * 53) % (kHeight - 40);
      RECT dest{x, y, x + 80, y + 40};
      renderer->DrawTexture(nullptr, &dest, nullptr, 0.0f);
    }
    for (int line = 0; line < 50; ++line)
      renderer->DrawFontText(font, 20, 10 + line * 17, u"The quick brown fox jumps over the lazy dog 0123456789",
                             TextAlign::Left);
    device->EndScene();
    device->Present();
    glFinish();
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

double MillisecondsPerFrame(void (Engine::*frame)(), int frames) {
  Engine& e = TheEngine();
  (e.*frame)();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) (e.*frame)();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

void BM_BareFrame(benchmark::State& state) {
  Engine& e = TheEngine();
  for (auto _ : state) e.BareFrame();
  state.counters["frame_ms"] = MillisecondsPerFrame(&Engine::BareFrame, 30);
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMillisecond);

void BM_Frame3000QuadsAnd50TextLines(benchmark::State& state) {
  Engine& e = TheEngine();
  const double bare = MillisecondsPerFrame(&Engine::BareFrame, 30);
  for (auto _ : state) e.FullFrame();
  const double full = MillisecondsPerFrame(&Engine::FullFrame, 10);
  state.counters["bare_ms"] = bare;
  state.counters["frame_ms"] = full;
  state.counters["ratio_to_bare"] = full / bare;
}
BENCHMARK(BM_Frame3000QuadsAnd50TextLines)->Unit(benchmark::kMillisecond);

void BM_MeasureText10000Strings(benchmark::State& state) {
  Engine& e = TheEngine();
  std::vector<std::u16string> texts;
  for (int i = 0; i < 10000; ++i) {
    std::u16string s = u"Item ";
    for (int k = 0; k < 5 + i % 30; ++k) s.push_back(char16_t(u'a' + (i * 7 + k * 13) % 26));
    texts.push_back(s);
  }
  int size[2];
  for (auto _ : state) {
    for (const auto& t : texts) {
      e.font->MeasureText(t.c_str(), size);
      benchmark::DoNotOptimize(size[0]);
    }
  }
}
BENCHMARK(BM_MeasureText10000Strings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
