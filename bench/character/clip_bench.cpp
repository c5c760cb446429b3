// Animation clips of the built world: decoding every frame of every clip
// through the codec (as the clip player does, into its 256 x 256 buffer)
// against a bare zlib inflate of the same frame bytes, and the memory the clip
// cache holds with every world clip loaded.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "character/clips/clip.h"
#include "character/clips/clip_cache.h"
#include "character/clips/clip_parser.h"
#include "platform/mrxcodec/mrxcodec.h"
#include "platform/mrxcodec/stream_format.h"

namespace fs = std::filesystem;

namespace {

fs::path Models() { return fs::path(VELMORA_RUNTIME_DIR) / "data" / "models"; }

// Looks only at the folder itself, not at subfolders. The order of the files is whatever the file
// system gives, so nothing here may depend on it.
std::vector<fs::path> ClipFiles() {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(Models()))
    if (e.path().extension() == ".mrx") out.push_back(e.path());
  return out;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every world clip parsed, as the cache holds them.
const std::vector<std::unique_ptr<cClip>>& Clips() {
  // Built on the first call and kept until the program ends; later calls get the same clips
  // without reading the files again.
  static const std::vector<std::unique_ptr<cClip>> clips = [] {
    std::vector<std::unique_ptr<cClip>> v;
    for (const fs::path& p : ClipFiles()) {
      const std::string b = ReadAll(p);
      v.emplace_back(Zel::Parser::Parse(reinterpret_cast<const uint8_t*>(b.data()), uint32_t(b.size()), 16));
      // Stopping here keeps one clip for each file, which the cache benchmark relies on when it
      // compares its count with the number of files.
      if (!v.back()) std::abort();
    }
    return v;
  }();
  return clips;
}

// The frames' stored bytes as they lie in the "data" chunks.
struct PackedFrame {
  // The method decides whether body is inflated or just copied; rawSize is the size its header
  // gives for the pixels.
  int method;
  uint32_t rawSize;
  std::string body;
};

const std::vector<PackedFrame>& PackedFrames() {
  static const std::vector<PackedFrame> frames = [] {
    std::vector<PackedFrame> v;
    for (const fs::path& p : ClipFiles()) {
      const std::string b = ReadAll(p);
      const auto* u = reinterpret_cast<const uint8_t*>(b.data());
      // Chunks follow one another, each with a four-byte tag, a 32-bit body size and the body. A
      // body of 24 bytes therefore moves the position on by 32.
      for (size_t at = 0; at + 8 <= b.size();) {
        const uint32_t size = Zel::format::Read32(u + at + 4);
        if (b.compare(at, 4, "data") == 0) {
          const uint8_t* s = u + at + 8;
          const uint32_t n = Zel::format::Read16(s + 6);
          for (uint32_t i = 0; i < n; ++i) {
            // The offsets start 8 bytes into the chunk's body and count from the start of that
            // body. A frame ends where the next one begins, so n frames need n + 1 offsets: frame
            // 2 reads those at 16 and 20.
            const uint32_t from = Zel::format::Read32(s + 8 + 4 * i), to = Zel::format::Read32(s + 12 + 4 * i);
            const Zel::format::FrameHeader h = Zel::format::ReadFrameHeader(s + from);
            // The frame's 8-byte header is left out of the body: a frame from 40 to 100 keeps 52
            // bytes.
            v.push_back({h.method, h.pixelBytes,
                         std::string(reinterpret_cast<const char*>(s + from + 8), to - from - 8)});
          }
        }
        at += 8 + size;
      }
    }
    return v;
  }();
  return frames;
}

void BM_DecodeWorldFrames(benchmark::State& state) {
  // Fetched before the timed loop, so that reading and parsing the files is not measured as
  // decoding.
  const auto& clips = Clips();
  std::vector<uint32_t> buffer(256 * 256);
  int64_t frames = 0, bytes = 0;
  for (auto _ : state) {
    for (const auto& clip : clips) {
      for (int d = 0; d < cClip::kSequences; ++d) {
        const ClipSequence* s = clip->GetSequence(d);
        // A clip may lack some of its sequences; a null one is passed over.
        for (int f = 0; s && f < s->GetFrameCount(); ++f) {
          if (Zel::DecodeFrame(s->GetCodeStream(), buffer.data(), 1024, f) != 0) state.SkipWithError("decode failed");
          ++frames;
          // Counts the decoded pixels at four bytes each, not the packed size: a 40 x 60 frame
          // adds 9600.
          bytes += int64_t(s->GetRect(f).width) * s->GetRect(f).height * 4;
        }
      }
    }
    benchmark::DoNotOptimize(buffer.data());
  }
  // The library divides these totals by the time of all iterations, so the counters are not reset
  // between rounds.
  state.SetItemsProcessed(frames);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_DecodeWorldFrames)->Unit(benchmark::kMillisecond);

void BM_BareInflateWorldFrames(benchmark::State& state) {
  const auto& frames = PackedFrames();
  std::vector<uint8_t> out(256 * 256 * 4);
  int64_t count = 0, bytes = 0;
  for (auto _ : state) {
    for (const PackedFrame& f : frames) {
      // Set anew for each frame, because uncompress takes the room in the output here and
      // overwrites it with the length it wrote.
      uLongf length = f.rawSize;
      if (f.method == Zel::kMethodZlib) {
        if (uncompress(out.data(), &length, reinterpret_cast<const Bytef*>(f.body.data()), f.body.size()) != Z_OK)
          state.SkipWithError("uncompress failed");
      } else {
        // Frames that are not packed with zlib cost only a copy, but they still count as frames
        // and with their rawSize.
        std::memcpy(out.data(), f.body.data(), f.body.size());
      }
      ++count;
      bytes += f.rawSize;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(count);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BareInflateWorldFrames)->Unit(benchmark::kMillisecond);

// Heap in use after loading every world clip through the cache (one row per
// name, one clip per variant), against the clip files' size on disk.
void BM_CacheWithAllWorldClips(benchmark::State& state) {
  const std::vector<fs::path> files = ClipFiles();
  size_t fileBytes = 0;
  for (const fs::path& p : files) fileBytes += fs::file_size(p);
  for (auto _ : state) {
    // A new cache in each round starts empty, so every round loads the clips again.
    cClipCache cache;
    cache.SetBaseFolder(Models().string().c_str());
    const size_t before = mallinfo2().uordblks;
    int loaded = 0;
    for (const auto& clip : Clips()) {
      // The handle is gone before the heap is read again, so the figure shows what the cache keeps
      // without any handle in use.
      ClipHandle h;
      loaded += cache.Acquire(h, clip->GetName(), clip->GetVariant(), clip->GetSuffix()) >= 0;
    }
    const size_t after = mallinfo2().uordblks;
    // Each round overwrites the counters, so the report shows the last one.
    state.counters["clips"] = loaded;
    state.counters["cache_KiB"] = double(after - before) / 1024.0;
    state.counters["files_KiB"] = double(fileBytes) / 1024.0;
    if (loaded != int(files.size())) state.SkipWithError("a world clip did not load");
  }
}
BENCHMARK(BM_CacheWithAllWorldClips)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // The bare inflate comes first because a ratio of speeds is the ratio of times turned round: 8
  // ms for it against 10 ms for the decoder means 0.8 of its speed.
  RunWithRatios(argc, argv,
                {{"decode speed / bare inflate speed (goal >= 0.8)", "BM_BareInflateWorldFrames",
                  "BM_DecodeWorldFrames"}});
  return 0;
}
