// Scene tests in a program folder of their own (a temporary working folder)
// with the recording engine and the log captured, and helpers that write a
// scene's files into it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "scene/level_file.h"
#include "startmenu/fake_engine.h"
#include "startmenu/sheet_fixture.h"

class iTexture;

namespace scene_test {

class SceneFolderTest : public ::testing::Test {
 public:
  SceneFolderTest();
  ~SceneFolderTest() override;

  std::filesystem::path Path(const std::string& rel) const { return mDir.Path() / rel; }
  void WriteFile(const std::string& rel, const std::string& bytes) const;
  // data/scene/<N>/level<N>.db and data/scene/<N>/load_list_<N>.
  void WriteLevel(int scene, const Scene::LevelData& level) const;
  void WriteLoadList(int scene, const std::string& text) const;
  // data/graphics/<name>.dds whose bytes are its name (the fake renderer keeps them).
  void WriteImage(const std::string& name) const;
  // An archive of the given entries.
  void WritePackage(const std::string& rel, const std::vector<std::pair<std::u16string, std::string>>& entries) const;

  // What a fake texture was made from; "" for none.
  static std::string TextureContent(iTexture* texture);
  static uint32_t TextureKey(iTexture* texture);

  sheet_test::TempDir mDir;
  std::filesystem::path mOldCwd;
  fake::FakeEngine mEngine;
  sheet_test::LogCapture mLog;
};

}  // namespace scene_test
