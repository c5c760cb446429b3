// Crash safety of saving: a process that saves in a loop (save_loop, the
// game's own writer) is killed with SIGKILL at a random moment, 100 times;
// afterwards the save file is always one of the two complete saves, never a
// part of one. The kill moment is drawn at random within the next save's
// expected time, after the loop has reported a number of finished saves.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The save loop, its output read through a pipe.
class SaveLoop {
 public:
  explicit SaveLoop(const fs::path& folder) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string program = VELMORA_SAVE_LOOP, where = folder.string();
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(where.c_str()), nullptr};
    if (posix_spawn(&mPid, program.c_str(), &actions, nullptr, argv, environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    mOut = fds[0];
  }
  ~SaveLoop() {
    if (mPid > 0) Kill();
    if (mOut >= 0) close(mOut);
  }
  bool Started() const { return mPid > 0; }
  // Reads the output until `done` holds for it; false when the loop ends or
  // 120 s pass first.
  template <class Done>
  bool ReadUntil(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done(mText)) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{mOut, POLLIN, 0};
      if (poll(&p, 1, int(left.count())) <= 0) continue;
      char buffer[256];
      const ssize_t n = read(mOut, buffer, sizeof buffer);
      if (n <= 0) return false;
      mText.append(buffer, size_t(n));
    }
    return true;
  }
  // SIGKILL; true when that (and nothing before it) ended the loop.
  bool Kill() {
    kill(mPid, SIGKILL);
    int status = 0;
    waitpid(mPid, &status, 0);
    mPid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  const std::string& Text() const { return mText; }

 private:
  pid_t mPid = -1;
  int mOut = -1;
  std::string mText;
};

TEST(SaveGameCrash, AKilledSaveLeavesTheOldOrTheNewFileWhole) {
  std::string pattern = testing::TempDir() + "velmora_save_crash_XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path folder = pattern;
  const fs::path save = folder / "save_crash.game";
  const fs::path temporary = folder / "save_crash.game.tmp";
  std::mt19937 random(19);
  std::string one, two;
  int killedMidSave = 0;
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    SaveLoop loop(folder);
    ASSERT_TRUE(loop.Started());
    // "ready <microseconds>" and then 1 to 3 finished saves.
    const int saves = std::uniform_int_distribution<int>(1, 3)(random);
    size_t dots = 0;
    ASSERT_TRUE(loop.ReadUntil([&](const std::string& text) {
      const size_t line = text.find('\n');
      if (line == std::string::npos) return false;
      dots = text.size() - line - 1;
      return dots >= size_t(saves);
    })) << loop.Text();
    ASSERT_EQ(loop.Text().rfind("ready ", 0), 0u) << loop.Text();
    const long long micros = std::max(1LL, std::atoll(loop.Text().c_str() + 6));
    if (one.empty()) {
      one = ReadAll(folder / "expect_1.game");
      two = ReadAll(folder / "expect_22.game");
      ASSERT_GT(one.size(), 100000u);
      ASSERT_NE(one, two);
    }
    // The kill moment: somewhere in the next save (or just after it).
    std::this_thread::sleep_for(
        std::chrono::microseconds(std::uniform_int_distribution<long long>(0, micros + micros / 2)(random)));
    ASSERT_TRUE(loop.Kill()) << "the save loop ended by itself: " << loop.Text();
    killedMidSave += fs::exists(temporary) ? 1 : 0;
    const std::string left = ReadAll(save);
    EXPECT_TRUE(left == one || left == two) << "a save of " << left.size() << " bytes is neither complete save";
  }
  // The kills did land inside saves (a temporary file was being written).
  EXPECT_GT(killedMidSave, 0);
  RecordProperty("killed_mid_save", killedMidSave);
  fs::remove_all(folder);
}

}  // namespace
