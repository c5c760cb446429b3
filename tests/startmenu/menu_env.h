// The start-menu tests run in a program folder of their own: a temporary
// folder with config.cfg (English, 1024x768, windowed) whose user folder lies
// under a temporary XDG_DATA_HOME. Registered as a global test environment,
// so the configuration is built once before any test of the program runs.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "fake_engine.h"
#include "platform/clock.h"
#include "sheet_fixture.h"

namespace menu_test {

// The program folder the configuration was read from.
const std::filesystem::path& ProgramFolder();

// Changes the working folder for the lifetime of the object.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ~ScopedCwd();

 private:
  std::filesystem::path mOld;
};

// A fake clock installed for the lifetime of the object, with the frame timer
// reset on it; Advance moves the clock and ticks the frame timer.
class FakeTime {
 public:
  FakeTime();
  void Advance(double seconds);
  plat::cFakeClock& Clock() { return mClock; }

 private:
  plat::cFakeClock mClock{1000.0};
  plat::cScopedClock mScope{&mClock};
};

// A test in a temporary program folder of its own, on the fake clock and the
// recording engine, with the log captured.
class ProgramFolderTest : public ::testing::Test {
 protected:
  sheet_test::TempDir mDir;
  ScopedCwd mCwd{mDir.Path()};
  FakeTime mTime;
  fake::FakeEngine mEngine;
  sheet_test::LogCapture mLog;
};

}  // namespace menu_test
