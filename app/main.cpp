// The program entry. Until the game application is in, velmora runs the shell
// with one state that keeps the game loop going until the window is closed.
#include <filesystem>
#include <system_error>

#include "app/application.h"

namespace {

constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 768;

// The one state: stays on the stack until the program ends.
class cStateIdle final : public iProcess {
 public:
  cStateIdle() : iProcess(u"cStateIdle") {}
  bool Update(void*) override { return true; }
};

class cVelmoraApp final : public cApplication {
 public:
  cVelmoraApp() {
    // A decorated window the user can close.
    mStyle = plat::style::kOverlappedWindow;
  }

  bool Initialize() override {
    GetFrameTimer().Reset();
    SetClientSize(kWindowWidth, kWindowHeight);
    CenterWindow();
    return true;
  }

  bool IntroFrame() override {
    GetFrameTimer().Tick();
    return true;
  }

  bool LoadGame() override {
    mStates.Push(&mIdle, this);
    return true;
  }

  bool Frame() override {
    mProcesses.Update(this);
    const bool running = mStates.Update(this);
    GetFrameTimer().Tick();
    return running;
  }

 private:
  cStateIdle mIdle;
};

// The working folder is the program's own folder, beside data/ and config.cfg.
void ChangeToProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(exe.parent_path(), error);
}

}  // namespace

int main() {
  ChangeToProgramFolder();
  return RunApplication<cVelmoraApp>();
}
