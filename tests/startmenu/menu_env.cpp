/*
 * Gives the test program a temporary program folder with a configuration before the first test and
 * deletes it after the last. Registration happens during static initialisation, so no main has to
 * name the environment. The scoped helpers below then change the working folder or the clock for
 * single tests.
 */
#include "menu_env.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "app/shell/config.h"
#include "app/shell/process.h"
#include "sheet_fixture.h"

namespace menu_test {
namespace {

std::filesystem::path gProgramFolder;

class MenuEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora_program_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    gProgramFolder = pattern;
    sheet_test::WriteBytes(gProgramFolder / "config.cfg",
                           sheet_test::Utf16Bytes("[language]\r\neng\r\n[X RESOLUTION]\r\n1024\r\n[Y RESOLUTION]\r\n768\r\n"
                                                  "[screen mode]\r\n0\r\n[mute]\r\n0\r\n[intro]\r\n0\r\n"
                                                  "[music volume]\r\n   0.50000\r\n[sound volume]\r\n   1.00000\r\n"
                                                  "[speech volume]\r\n   1.00000\r\n[StartLevel]\r\n158\r\n"));
    setenv("XDG_DATA_HOME", (gProgramFolder / "xdg").c_str(), 1);
    std::filesystem::current_path(gProgramFolder);
    // Called last, because config.cfg, the user folder and the working folder must be in place
    // first.
    GetConfig();
  }
  void TearDown() override {
    std::error_code ec;
    // Leaves the folder before deleting it.
    std::filesystem::current_path(std::filesystem::temp_directory_path(), ec);
    std::filesystem::remove_all(gProgramFolder, ec);
  }
};

// GoogleTest takes ownership of the environment; the comma expression only supplies a value to
// initialise.
const bool kRegistered = (::testing::AddGlobalTestEnvironment(new MenuEnvironment), true);

}  // namespace

const std::filesystem::path& ProgramFolder() { return gProgramFolder; }

ScopedCwd::ScopedCwd(const std::filesystem::path& dir) : mOld(std::filesystem::current_path()) {
  std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  std::filesystem::current_path(mOld, ec);
}

// The member mScope has already installed the fake clock, so the reset reads that one.
FakeTime::FakeTime() { GetFrameTimer().Reset(); }

void FakeTime::Advance(double seconds) {
  // The clock counts milliseconds: 1.25 s becomes 1250.
  mClock.Advance(seconds * 1000.0);
  GetFrameTimer().Tick();
}

}  // namespace menu_test
