// The program entry: the game application, run from the program's own folder.
#include <filesystem>
#include <system_error>

#include "app/shell/game_app.h"
#include "platform/random.h"

namespace {

// The working folder is the program's own folder, beside data/ and config.cfg.
void ChangeToProgramFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(exe.parent_path(), error);
}

}  // namespace

int main() {
  ChangeToProgramFolder();
  plat::SeedRandomFromTime();
  return RunApplication<cPPApp>();
}
