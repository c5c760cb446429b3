// Shared pieces of the script tests: a scratch folder holding script files (it
// is the working folder while a test runs), a reader of the entries the log
// gained since a mark, and a fixture that gives every test a fresh host.
#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "script/script.h"

namespace script_test {

struct LogEntry {
  std::string kind;     // "" plain, "warning" or "error"
  std::u16string text;  // as logged, time stamp included
  // The text without the "[mm:ss:hh] " stamp of warnings and errors.
  std::u16string Message() const;
};

// Opens the log once per test program in a scratch user folder.
void EnsureLogOpen();

// Entries appended to the log after construction.
class LogWatch {
 public:
  LogWatch();
  std::vector<LogEntry> Entries() const;

 private:
  size_t mStart;
};

// A fresh scratch folder made the working folder; removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  // Writes a file below the folder (sub-folders are made); returns its
  // absolute path.
  std::u16string Write(const std::string& relative, const std::string& content) const;
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  std::string mPreviousCwd;
};

// Every test starts with a freshly initialised host and shuts it down after.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a script file and loads it into the repository.
  int Load(const std::string& name, const std::string& source);
  // Runs Lua code directly in a state (test set-up, not through the host).
  static void Exec(lua_State* state, const std::string& code);
  // The global as text ("nil" when unset, "true"/"false" for booleans).
  static std::string Global(lua_State* state, const char* name);
  // The Lua state of an allocated context (selects and restores it).
  static lua_State* StateOf(int context);

  ScratchFolder mFolder;
};

}  // namespace script_test
