// Tests of the table loaders run in a program folder of their own (a
// temporary folder as the working folder) with a fresh game-data object and
// the log captured.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/test_util.h"
#include "gamedata/game_data.h"

namespace table_test {

class TableTest : public ::testing::Test {
 protected:
  TableTest();
  ~TableTest() override;

  // An 8-bit table (UTF-8 text as it is) and a UTF-16 table (with its mark)
  // at a path under the program folder.
  void Write8(const std::string& path, const std::string& text);
  void Write16(const std::string& path, const std::string& text);
  // The log's text (UTF-8) and the number of times a text occurs in it.
  std::string LogText() const;
  int LogCount(const std::string& needle) const;
  // Sets the configured language for the rest of the test.
  void Language(const char16_t* code);

  files_test::TempDir mDir;
  files_test::ScopedCwd mCwd{mDir.Path()};
  std::unique_ptr<cGameData> g = std::make_unique<cGameData>();

 private:
  std::u16string mOldFolder;
  std::u16string mOldLanguage;
};

std::string U8(const std::u16string& s);

// A vip place of the scene its name begins with.
VipPlaceRecord Vip(const char* name, float x, float y, const char* user = "-", const char* flag = "-", int number = 0,
                   int direction = 0, const char* kind = "s", const char* animation = "bench");

}  // namespace table_test
