// Video into a texture against FFmpeg alone: one 640 x 480 MPEG-4 video of
// 150 frames decoded (a) into memory by the decoder and converter alone, on
// one thread, and (b) into an engine texture on the off-screen OpenGL
// context, every frame in turn: the playback thread decodes and converts, the
// main thread copies each frame into the texture. Reported: frames a second
// of each, the main thread's CPU time a frame in (b), and their ratios.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/video/media_file.h"
#include "bench/bench_engine.h"
#include "quillonu/engine.h"
#include "tools/videomaker/video_writer.h"
#include "video.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFrames = 150;

using bench::ThreadCpuSeconds;

const std::string& BenchVideo() {
  static const std::string path = [] {
    // All frames are held in memory until they are written: 640 x 480 x 4 is 1228800 bytes a
    // frame, about 184 MB for 150.
    std::vector<videokit::Frame> frames(kFrames);
    for (int f = 0; f < kFrames; ++f) {
      videokit::Frame& fr = frames[size_t(f)];
      fr.width = kWidth;
      fr.height = kHeight;
      fr.rgba.resize(size_t(kWidth) * kHeight * 4);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          uint8_t* p = &fr.rgba[(size_t(y) * kWidth + x) * 4];
          // The box is centred on x = 100 + 3f, y = 240 and moves 3 pixels a frame. It covers x 41
          // to 159 in frame 0 and 488 to 606 in frame 149, so it never leaves the picture.
          const bool box = std::abs(x - 100 - f * 3) < 60 && std::abs(y - 240) < 60;
          p[0] = box ? 255 : uint8_t(x * 255 / kWidth);
          p[1] = box ? 255 : uint8_t(y * 255 / kHeight);
          // Blue is a diagonal ramp that wraps at 256 and shifts by 4 a frame, also inside the
          // box, so the whole picture changes from frame to frame.
          p[2] = uint8_t((x + y + f * 4) & 255);
          p[3] = 255;
        }
      }
    }
    // The process id keeps two runs at the same time from writing the same video.
    const std::string p = "/tmp/velmora_video_bench_" + std::to_string(getpid()) + ".mkv";
    videokit::VideoSettings settings;
    settings.quality = 3;
    videokit::WriteVideo(p, frames, settings);
    return p;
  }();
  return path;
}

// Filled by the two benchmarks and read by main after they have run. The CPU values are seconds a
// frame; a rate still at 0 means its benchmark gave no result, for instance because a filter left
// it out.
double gAloneFps = 0, gAloneCpu = 0, gTextureFps = 0, gTextureMainCpu = 0;

void BM_FfmpegAloneIntoMemory(benchmark::State& state) {
  std::vector<uint8_t> buffer(size_t(kWidth) * kHeight * 4);
  double frames = 0, wall = 0, cpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuSeconds();
    auto file = vid::MediaFile::Open(BenchVideo(), false, nullptr);
    if (!file) std::abort();
    double pts = 0;
    // Every frame is converted into the same buffer, with rows of 2560 bytes, so no allocation for
    // the output is counted.
    while (file->NextFrame(&pts)) {
      file->ConvertFrame(buffer.data(), kWidth * 4);
      ++frames;
    }
    benchmark::DoNotOptimize(buffer.data());
    cpu += ThreadCpuSeconds() - cpu0;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  gAloneFps = frames / wall;
  gAloneCpu = cpu / frames;
  state.counters["fps"] = gAloneFps;
  state.counters["cpu_us_per_frame"] = gAloneCpu * 1e6;
}
BENCHMARK(BM_FfmpegAloneIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Ties the window and renderer to a scope. In BM_VideoIntoTexture it is declared before the loop,
// so it outlives the video of every iteration.
struct Engine {
  SDL_Window* window = nullptr;
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  Engine() { window = bench::OpenEngineWindow(kWidth, kHeight, &device, &renderer); }
  ~Engine() { bench::CloseEngineWindow(window, renderer); }
};

void BM_VideoIntoTexture(benchmark::State& state) {
  Engine engine;
  double frames = 0, wall = 0, mainCpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // Copying char by char into UTF-16 is enough because the path is plain ASCII. Both iterators
    // come from the one static string BenchVideo() refers to.
    const std::u16string path(BenchVideo().begin(), BenchVideo().end());
    quillonu::cVideo* video = quillonu::cVideo::Open(path.c_str(),
                                                     vid::VideoPlayer::Pacing::EveryFrame);
    if (!video) std::abort();
    video->Play();
    vid::VideoPlayer& player = video->Player();
    while (!player.HasEnded()) {
      // With no frame ready the main thread gives up its time slice to the playback thread. The
      // CPU clock is read only after this check, so the waiting counts as wall time but not as
      // main-thread CPU time.
      if (!player.HasNewFrame()) {
        sched_yield();
        continue;
      }
      const double cpu0 = ThreadCpuSeconds();
      video->GetFrameTexture();
      mainCpu += ThreadCpuSeconds() - cpu0;
      ++frames;
    }
    delete video;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  gTextureFps = frames / wall;
  gTextureMainCpu = mainCpu / frames;
  state.counters["fps"] = gTextureFps;
  state.counters["main_cpu_us_per_frame"] = gTextureMainCpu * 1e6;
}
BENCHMARK(BM_VideoIntoTexture)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The ratios need figures from both benchmarks; after a filtered run one rate is 0 and the
  // summary is left out.
  if (gAloneFps > 0 && gTextureFps > 0) {
    std::printf("\n%dx%d MPEG-4, %d frames\n", kWidth, kHeight, kFrames);
    std::printf("FFmpeg alone into memory: %.0f frames/s, %.0f us CPU a frame\n", gAloneFps, gAloneCpu * 1e6);
    std::printf("into the texture:         %.0f frames/s, %.0f us main-thread CPU a frame\n", gTextureFps,
                gTextureMainCpu * 1e6);
    std::printf("ratio frames/s (texture / alone): %.2f\n", gTextureFps / gAloneFps);
    std::printf("ratio CPU a frame (main thread / FFmpeg alone): %.2f\n", gTextureMainCpu / gAloneCpu);
  }
  std::remove(BenchVideo().c_str());
  return 0;
}
