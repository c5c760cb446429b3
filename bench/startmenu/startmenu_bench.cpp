// Start-up of the whole program to the first frame of the start menu, and the
// peak memory at that point. Each iteration starts a fresh process (this
// program, in its child role) headless on the built world: it runs the game
// application, and right after the start menu's first frame it reports the
// time since it was forked and its peak resident memory, and ends.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/game_app.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Peak resident memory of this process in kB.
long PeakKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

double gForkedAt = 0;
int gReportFd = -1;

// The game application up to the first frame of the start menu.
class FirstMenuFrameApp final : public cPPApp {
 public:
  bool Frame() override {
    cPPApp::Frame();
    const std::string report = std::to_string(NowMs() - gForkedAt) + " " + std::to_string(PeakKb()) + "\n";
    if (write(gReportFd, report.data(), report.size()) < 0) return false;
    return false;
  }
};

int RunChild(char** argv) {
  gForkedAt = std::atof(argv[2]);
  gReportFd = std::atoi(argv[3]);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("XDG_DATA_HOME", argv[4], 1);
  std::filesystem::current_path(VELMORA_RUNTIME_DIR);
  return RunApplication<FirstMenuFrameApp>();
}

std::string gSelf;

void BM_StartToFirstMenuFrame(benchmark::State& state) {
  char pattern[] = "/tmp/velmora_bench_XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) {
    state.SkipWithError("no temporary folder");
    return;
  }
  double peakMb = 0;
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      break;
    }
    const std::string forkedAt = std::to_string(NowMs());
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execl(gSelf.c_str(), gSelf.c_str(), "--child", forkedAt.c_str(), fd.c_str(), root, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[128] = {};
    ssize_t n = read(fds[0], buffer, sizeof(buffer) - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = 0;
    long kb = 0;
    if (n <= 0 || std::sscanf(buffer, "%lf %ld", &ms, &kb) != 2 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not reach the start menu");
      break;
    }
    state.SetIterationTime(ms / 1000.0);
    peakMb = std::max(peakMb, double(kb) / 1024.0);
  }
  state.counters["peak_MB"] = peakMb;
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--child") == 0) return RunChild(argv);
  gSelf = std::filesystem::canonical("/proc/self/exe").string();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
