/*
 * Runs scene tests with a temporary folder as the working folder, so relative paths such as
 * data/scene/101 resolve inside it. The level, load list, image and package helpers build their
 * bytes and hand them to WriteFile, which creates missing folders and replaces an existing file.
 */
#include "scene/scene_fixture.h"

#include <fstream>

#include "tools/pkgtool/pkg_writer.h"

namespace scene_test {

namespace {
std::filesystem::path EnterFolder(const std::filesystem::path& dir) {
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  return old;
}
}  // namespace

// mDir is declared before mOldCwd, so the folder exists when it is entered; mEngine and mLog are
// constructed after the switch.
SceneFolderTest::SceneFolderTest() : mOldCwd(EnterFolder(mDir.Path())) {}

SceneFolderTest::~SceneFolderTest() {
  // This body runs before mDir is destroyed, and the error_code overload keeps a failed switch
  // from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::current_path(mOldCwd, ec);
}

void SceneFolderTest::WriteFile(const std::string& rel, const std::string& bytes) const {
  const std::filesystem::path path = Path(rel);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

void SceneFolderTest::WriteLevel(int scene, const Scene::LevelData& level) const {
  const std::vector<uint8_t> bytes = Scene::WriteLevelBytes(level);
  WriteFile("data/scene/" + std::to_string(scene) + "/" + Scene::LevelFileName(scene),
            std::string(bytes.begin(), bytes.end()));
}

void SceneFolderTest::WriteLoadList(int scene, const std::string& text) const {
  const std::string n = std::to_string(scene);
  WriteFile("data/scene/" + n + "/load_list_" + n, text);
}

void SceneFolderTest::WriteImage(const std::string& name) const { WriteFile("data/graphics/" + name + ".dds", name); }

void SceneFolderTest::WritePackage(const std::string& rel,
                                   const std::vector<std::pair<std::u16string, std::string>>& entries) const {
  std::vector<pkg::Entry> list;
  for (const auto& [name, data] : entries) {
    pkg::Entry e;
    e.name = name;
    e.data = data;
    list.push_back(std::move(e));
  }
  std::string bytes, error;
  // A failure returns from this helper only, before anything is written; the calling test carries
  // on unless it checks for fatal failures.
  ASSERT_TRUE(pkg::BuildArchive(list, pkg::Options{}, bytes, error)) << error;
  WriteFile(rel, bytes);
}

std::string SceneFolderTest::TextureContent(iTexture* texture) {
  auto* t = dynamic_cast<fake::Texture*>(texture);
  return t ? t->mContent : std::string();
}

uint32_t SceneFolderTest::TextureKey(iTexture* texture) {
  auto* t = dynamic_cast<fake::Texture*>(texture);
  // Null and textures of another type both fail the cast and give 0xDEADBEEF.
  return t ? t->mColorKey : 0xDEADBEEFu;
}

}  // namespace scene_test
