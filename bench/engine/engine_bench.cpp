// Frame cost of the engine on the offscreen GL context at 1440 x 900, each
// frame measured against another in the same run and printed side by side:
// - 3,000 textured 80 x 40 quads in blend mode 9 and 50 text lines, against a
//   bare clear-and-present frame;
// - 3,000 quads from one texture against the same quads from four sheet pages
//   as a scene draws them (the page changing every one to three quads);
// - 50 text lines against plain quads of one texture, one for each glyph the
//   lines show, of the same size: the cost a glyph adds to a plain batch;
// and MeasureText.
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "quillonu/engine.h"

namespace {

constexpr int kWidth = 1440;
constexpr int kHeight = 900;
constexpr int kQuads = 3000;
constexpr int kLines = 50;
const char16_t* const kLine = u"The quick brown fox jumps over the lazy dog 0123456789";

iTexture* NoiseTexture(iRenderer2D* renderer, int w, int h, uint32_t seed) {
  iTexture* texture = renderer->CreateTexture(unsigned(w), unsigned(h));
  auto* bits = static_cast<uint32_t*>(texture->Lock(nullptr, 0));
  for (int i = 0; i < w * h; ++i) bits[i] = 0x80FFFFFFu ^ (uint32_t(i + seed) * 2654435761u & 0x00FFFFFFu);
  texture->Unlock();
  return texture;
}

struct Engine {
  SDL_Window* window = nullptr;
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  iTexture* texture = nullptr;
  iTexture* pages[4] = {};
  iTexture* glyphTexture = nullptr;
  iFont* font = nullptr;
  std::vector<int> quadPage;   // page of each quad of the scene frame
  std::vector<RECT> glyphBoxes;  // where the text frame's glyphs lie, as plain quads

  Engine() {
    window = bench::OpenEngineWindow(kWidth, kHeight, &device, &renderer);
    texture = NoiseTexture(renderer, 80, 40, 0);
    for (int p = 0; p < 4; ++p) pages[p] = NoiseTexture(renderer, 256, 256, uint32_t(p) * 7919u);
    glyphTexture = NoiseTexture(renderer, 16, 16, 3);
    font = renderer->CreateD3DXFont(u"calibri", 12, 0);
    if (!font) std::abort();
    // Runs of one to three quads, the page moving on after each run.
    for (int i = 0, run = 0; i < kQuads; ++run)
      for (int k = 0; k < 1 + (run * 7 + run / 3) % 3 && i < kQuads; ++k, ++i) quadPage.push_back(run % 4);
    // One plain quad the size of a glyph cell for every character but spaces.
    int size[2];
    font->MeasureText(u"o", size);
    for (int line = 0; line < kLines; ++line) {
      int x = 20;
      for (const char16_t* p = kLine; *p; ++p) {
        const char16_t one[2] = {*p, 0};
        font->MeasureText(one, size);
        if (*p != u' ') glyphBoxes.push_back(RECT{x, 10 + line * 17, x + size[0], 10 + line * 17 + size[1]});
        x += size[0];
      }
    }
  }
  ~Engine() {
    delete font;
    delete glyphTexture;
    for (iTexture* p : pages) delete p;
    delete texture;
    bench::CloseEngineWindow(window, renderer);
  }

  // Submitting a frame (from its clear to the end of EndScene, which flushes
  // the render queue) is timed apart from presenting it and waiting for the
  // rasterizer.
  void Begin() {
    submitStart = std::chrono::steady_clock::now();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0);
    device->BeginScene();
    renderer->SetDepth(2.0f);
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetColor(0xFFFFFFFFu);
  }
  void End() {
    device->EndScene();
    submitMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - submitStart).count();
    device->Present();
    glFinish();
  }
  std::chrono::steady_clock::time_point submitStart;
  double submitMs = 0;
  static RECT QuadAt(int i) {
    const int x = (i * 37) % (kWidth - 80), y = (i * 53) % (kHeight - 40);
    return RECT{x, y, x + 80, y + 40};
  }
  void Quads(bool interleaved) {
    renderer->SetTexture(texture);
    for (int i = 0; i < kQuads; ++i) {
      if (interleaved) renderer->SetTexture(pages[quadPage[size_t(i)]]);
      const RECT dest = QuadAt(i);
      const RECT source{(i * 13) % 176, (i * 29) % 216, (i * 13) % 176 + 80, (i * 29) % 216 + 40};
      renderer->DrawTexture(interleaved ? &source : nullptr, &dest, nullptr, 0.0f);
    }
  }
  void Text() {
    for (int line = 0; line < kLines; ++line)
      renderer->DrawFontText(font, 20, 10 + line * 17, kLine, TextAlign::Left);
  }

  void BareFrame() {
    Begin();
    End();
  }
  void FullFrame() {
    Begin();
    Quads(false);
    Text();
    End();
  }
  void OneTextureFrame() {
    Begin();
    Quads(false);
    End();
  }
  void FourPagesFrame() {
    Begin();
    Quads(true);
    End();
  }
  void TextFrame() {
    Begin();
    Text();
    End();
  }
  void GlyphQuadsFrame() {
    Begin();
    renderer->SetTexture(glyphTexture);
    for (const RECT& box : glyphBoxes) renderer->DrawTexture(nullptr, &box, nullptr, 0.0f);
    End();
  }
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// Milliseconds a frame: the whole frame, and its submission alone (what the
// engine and the GL driver's front end cost the game's thread; the software
// rasterizer's threads, which a busy machine slows down, are not in it).
struct FrameCost {
  double wall = 0;
  double submit = 0;
};

FrameCost CostPerFrame(void (Engine::*frame)(), int frames) {
  Engine& e = TheEngine();
  (e.*frame)();
  e.submitMs = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) (e.*frame)();
  FrameCost cost;
  cost.submit = e.submitMs / frames;
  cost.wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  return cost;
}

double MillisecondsPerFrame(void (Engine::*frame)(), int frames) { return CostPerFrame(frame, frames).wall; }

// The lower of several measurements of each frame, the two taken in turn, so
// that a busy machine weighs on both alike.
void SideBySide(void (Engine::*a)(), void (Engine::*b)(), int frames, FrameCost* costA, FrameCost* costB) {
  *costA = *costB = FrameCost{1e300, 1e300};
  for (int round = 0; round < 9; ++round) {
    const FrameCost ca = CostPerFrame(a, frames), cb = CostPerFrame(b, frames);
    costA->wall = std::min(costA->wall, ca.wall);
    costA->submit = std::min(costA->submit, ca.submit);
    costB->wall = std::min(costB->wall, cb.wall);
    costB->submit = std::min(costB->submit, cb.submit);
  }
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

// Frames a (the reference) and b side by side: "<a>_submit_ms", "<b>_submit_ms",
// "<a>_ms", "<b>_ms" and "extra_submit_ns_per_<unit>", what b's submission
// costs more than a's for each of its units.
void ReportSideBySide(benchmark::State& state, const std::string& a, void (Engine::*frameA)(), const std::string& b,
                      void (Engine::*frameB)(), int frames, const std::string& unit, double units) {
  FrameCost costA, costB;
  SideBySide(frameA, frameB, frames, &costA, &costB);
  state.counters[a + "_submit_ms"] = costA.submit;
  state.counters[b + "_submit_ms"] = costB.submit;
  state.counters[a + "_ms"] = costA.wall;
  state.counters[b + "_ms"] = costB.wall;
  state.counters["extra_submit_ns_per_" + unit] = (costB.submit - costA.submit) * 1e6 / units;
}

// 3,000 quads from one texture and from four pages interleaved as a scene
// draws them: what the page changes add to each quad on the game's thread.
void BM_QuadsOneTextureAgainstFourPages(benchmark::State& state) {
  Engine& e = TheEngine();
  for (auto _ : state) e.FourPagesFrame();
  int changes = 0;
  for (size_t i = 1; i < e.quadPage.size(); ++i) changes += e.quadPage[i] != e.quadPage[i - 1];
  state.counters["page_changes"] = changes;
  ReportSideBySide(state, "one_texture", &Engine::OneTextureFrame, "four_pages", &Engine::FourPagesFrame, 10, "quad",
                   kQuads);
}
BENCHMARK(BM_QuadsOneTextureAgainstFourPages)->Unit(benchmark::kMillisecond);

// 50 text lines against one plain quad of one texture for each of their
// glyphs (a glyph cell in size): what drawing a glyph as text adds on the
// game's thread.
void BM_TextAgainstPlainQuads(benchmark::State& state) {
  Engine& e = TheEngine();
  for (auto _ : state) e.TextFrame();
  const double glyphs = double(e.glyphBoxes.size());
  state.counters["glyphs"] = glyphs;
  ReportSideBySide(state, "plain_quads", &Engine::GlyphQuadsFrame, "text", &Engine::TextFrame, 20, "glyph", glyphs);
}
BENCHMARK(BM_TextAgainstPlainQuads)->Unit(benchmark::kMillisecond);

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
