// Speed of the file layer: mounting a large enciphered archive, inflating a
// big entry (against a bare uncompress of the same bytes) and parsing a big
// UTF-16 CSV table (against a plain byte scan of the same file).
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "app/files/archive.h"
#include "bench/ratio_reporter.h"
#include "app/files/csv_table.h"
#include "app/files/file.h"
#include "app/files/file_manager.h"
#include "platform/text/text.h"
#include "tools/pkgtool/pkg_writer.h"

namespace {

// The lambda runs on the first call alone, so every archive of a run lands in one fresh folder.
// mkdtemp writes the folder's final name over the X characters in place, which is why the pattern
// is a mutable string. main calls this too, after the benchmarks, to learn which folder to delete.
std::filesystem::path WorkDir() {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_bench_XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return std::filesystem::path(pattern);
  }();
  return dir;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Packs the entries in memory and returns the archive's bytes. A failed build ends the process, so
// callers use the result without a check.
std::string BuildOrDie(const std::vector<pkg::Entry>& entries, bool encipher) {
  std::string out, error;
  pkg::Options options;
  options.encipher = encipher;
  if (!pkg::BuildArchive(entries, options, out, error)) {
    std::fprintf(stderr, "archive: %s\n", error.c_str());
    std::abort();
  }
  return out;
}

// Table-like text: rows of numbers and words, as the game's data is.
std::string TableText(size_t bytes) {
  // A fixed start value makes the text the same in every run, and the unsigned arithmetic wraps by
  // definition. The first step gives x = 3554416254, so the first row is 254;place_52;56;"some
  // text";-
  std::string s;
  // The loop can pass the wanted size by part of a row. A row has at most 31 bytes, so 64 spare
  // ones keep the string from growing again.
  s.reserve(bytes + 64);
  unsigned x = 12345;
  while (s.size() < bytes) {
    x = x * 1103515245u + 12345u;
    s += std::to_string(x % 1000) + ";place_" + std::to_string((x >> 8) % 97) + ";" + std::to_string((x >> 16) % 60) +
         ";\"some text\";-\r\n";
  }
  // Cuts to the exact size asked for, so the last row may end anywhere, even without its line end.
  s.resize(bytes);
  return s;
}

// ---- mounting ------------------------------------------------------------------------

const std::u16string& BigArchive() {
  static const std::u16string path = [] {
    std::vector<pkg::Entry> entries;
    for (int i = 0; i < 10000; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "scene%03d/table_%05d.csv", i / 100, i);
      // Sizes run from 120 to 319 bytes and repeat every 200 entries. Entry 5000 gets the name
      // scene050/table_05000.csv, the one the benchmark opens; a change to the name format must be
      // made there too.
      entries.push_back({txt::Utf8ToUtf16(name), TableText(120 + i % 200), true, false});
    }
    const std::filesystem::path file = WorkDir() / "big.pkg";
    WriteFile(file, BuildOrDie(entries, true));
    return txt::Utf8ToUtf16(file.string());
  }();
  return path;
}

void BM_MountEnciphered10000AndOpenOne(benchmark::State& state) {
  // Fetched before the loop, so building the 10000 entries is not timed.
  const std::u16string& path = BigArchive();
  cFileManager manager;
  for (auto _ : state) {
    iFile* file = manager.OpenPackedFile(path, u"scene050/table_05000.csv");
    if (!file || !file->GetData()) {
      state.SkipWithError("entry not found");
      break;
    }
    benchmark::DoNotOptimize(file->GetData());
    manager.CloseFile(file);  // the last close unmounts: every pass mounts again
  }
}
BENCHMARK(BM_MountEnciphered10000AndOpenOne)->Unit(benchmark::kMillisecond);

// ---- inflating -------------------------------------------------------------------------

struct BigEntry {
  std::string plain;
  std::string packed;
  cArchive archive;
};

BigEntry& Big4MB() {
  // Built once and never deleted: the reference stays valid until the process ends, and the open
  // archive is not destroyed at exit.
  static BigEntry* big = [] {
    auto* b = new BigEntry;
    b->plain = TableText(4u << 20);
    const std::filesystem::path file = WorkDir() / "big4mb.pkg";
    // Left unenciphered, because the slice taken from the file below goes straight to uncompress.
    WriteFile(file, BuildOrDie({{u"big.csv", b->plain, true, false}}, false));
    if (!b->archive.Open(txt::Utf8ToUtf16(file.string()))) std::abort();
    const ArchiveEntry* e = b->archive.FindEntry(u"big.csv");
    const std::string bytes = [&] {
      std::ifstream in(file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    b->packed = bytes.substr(e->mOffset, e->mStoredSize);
    return b;
  }();
  return *big;
}

void BM_Inflate4MBEntry(benchmark::State& state) {
  BigEntry& big = Big4MB();
  for (auto _ : state) {
    iFile* file = big.archive.OpenEntry(u"big.csv");
    // The size check stops the benchmark when the entry opens with another length than the text
    // that was packed.
    if (!file || file->GetSize() != big.plain.size()) {
      state.SkipWithError("inflate failed");
      break;
    }
    benchmark::DoNotOptimize(file->GetData());
    big.archive.CloseEntry(file);
  }
  // Counts inflated bytes, as the bare uncompress does, so the two throughputs can be compared.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.plain.size()));
}
BENCHMARK(BM_Inflate4MBEntry)->Unit(benchmark::kMillisecond);

void BM_BareUncompress4MB(benchmark::State& state) {
  BigEntry& big = Big4MB();
  for (auto _ : state) {
    // The same work the entry does: a block of its own, then uncompress.
    std::unique_ptr<uint8_t[]> block(new uint8_t[big.plain.size()]);
    // uncompress reads this as the room in the block and writes the produced length back, so it is
    // set anew in each pass.
    uLongf length = big.plain.size();
    if (uncompress(block.get(), &length, reinterpret_cast<const Bytef*>(big.packed.data()), big.packed.size()) != Z_OK)
      state.SkipWithError("uncompress failed");
    benchmark::DoNotOptimize(block.get());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(big.plain.size()));
}
BENCHMARK(BM_BareUncompress4MB)->Unit(benchmark::kMillisecond);

// ---- CSV ------------------------------------------------------------------------------------

const std::string& Csv2MB() {
  // The text is plain ASCII, so each of its 1048576 characters takes two bytes in UTF-16.
  static const std::string bytes = txt::EncodeUtf16LE(txt::Utf8ToUtf16(TableText(1u << 20)), true);
  return bytes;  // 2 MB of UTF-16
}

void BM_ParseUtf16Csv2MB(benchmark::State& state) {
  const std::string& bytes = Csv2MB();
  for (auto _ : state) {
    // A new table for each pass, so no pass starts with memory or rows of the one before.
    cCsvTableW table;
    if (!table.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())) state.SkipWithError("no rows");
    benchmark::DoNotOptimize(table.GetRowCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseUtf16Csv2MB)->Unit(benchmark::kMillisecond);

void BM_ByteScan2MB(benchmark::State& state) {
  const std::string& bytes = Csv2MB();
  for (auto _ : state) {
    // Counting separators and line ends: the least any parser has to do.
    size_t cells = 0, lines = 0;
    for (char c : bytes) {
      // In little-endian UTF-16 an ASCII separator is its own byte followed by a zero byte, so a
      // scan by single bytes counts it once.
      cells += c == ';';
      lines += c == '\n';
    }
    benchmark::DoNotOptimize(cells + lines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ByteScan2MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The names must match the registered benchmarks. When a command line filter leaves one of a
  // pair out, that ratio is not printed.
  RunWithRatios(argc, argv,
                {{"inflate 4 MB entry / bare uncompress", "BM_Inflate4MBEntry", "BM_BareUncompress4MB"},
                 {"parse 2 MB UTF-16 CSV / byte scan", "BM_ParseUtf16Csv2MB", "BM_ByteScan2MB"}});
  std::error_code ec;
  // With the error code a failed removal does not throw, and the program still returns 0.
  std::filesystem::remove_all(WorkDir(), ec);
  return 0;
}
