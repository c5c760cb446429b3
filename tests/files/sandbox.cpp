// Every test process of this folder runs with $XDG_DATA_HOME in a temporary
// folder, and the process-wide configuration is built there once before the
// first test, so no test ever writes to the real user folder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/shell/config.h"
#include "app/files/log.h"
#include "app/files/xml_stream.h"
#include "files/test_util.h"

namespace {

class Sandbox : public ::testing::Environment {
 public:
  void SetUp() override {
    mDir = std::make_unique<files_test::TempDir>();
    setenv("XDG_DATA_HOME", (mDir->Path() / "xdg").c_str(), 1);
    files_test::WriteBytes(mDir->Path() / "prog" / "config.cfg",
                           files_test::Utf16Bytes("[LANGUAGE]\r\neng\r\n[mute]\r\n0\r\n"));
    {
      files_test::ScopedCwd cwd(mDir->Path() / "prog");
      GetConfig();
    }
    // Tests open their own log.
    while (!XmlStreamPath(0).empty()) XmlCloseStream(0);
    gLogStream = -1;
  }
  void TearDown() override { mDir.reset(); }

 private:
  std::unique_ptr<files_test::TempDir> mDir;
};

const auto* const gSandbox = ::testing::AddGlobalTestEnvironment(new Sandbox);

}  // namespace
