// The world's phone and world map, read by the game's own loaders: the sheets
// hold every picture the two menus draw and a portrait for every person, the
// district grid is loose and whole, and every home scene has its place on the
// GPS map (a district of the grid or a point of scene_names.csv).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/files/csv_table.h"
#include "app/shell/config.h"
#include "character/item_prototype.h"
#include "character/prototype_table.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "gui/page_manager.h"
#include "platform/text/text.h"

namespace fs = std::filesystem;

namespace {

// The folder of the built world (the persons' tests of the same program set
// the user folder aside).
std::string Runtime() {
  // Without the variable, the tests expect to be started from the built world's folder.
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? dir : fs::current_path().string();
}

// The fake engine is a member, so it exists before SetUp runs and lasts until the test's sheets,
// which are locals of the test body, are gone.
class WorldPhone : public ::testing::Test {
 protected:
  // The paths in these tests are relative to the runtime folder. The change of folder holds for
  // the whole process, so a test must not count on the folder it was started from.
  void SetUp() override { ASSERT_EQ(chdir(Runtime().c_str()), 0); }
  fake::FakeEngine mEngine;
};

std::string U8(const std::u16string& s) { return txt::Utf16ToUtf8(s); }

TEST_F(WorldPhone, SheetsHoldEveryPictureThePhoneAndTheMapDraw) {
  const std::vector<std::pair<const char16_t*, std::vector<const char16_t*>>> sheets = {
      {u"menu_sms",
       {u"menu_communicator_01.png", u"menu_communicator_button_01.png", u"menu_communicator_button_02.png",
        u"menu_communicator_button_03.png", u"menu_communicator_button_04.png", u"menu_communicator_felder1.png",
        u"menu_communicator_felder1_over.png", u"arrow_up.png", u"arrow_up_over.png", u"arrow_down.png",
        u"arrow_down_over.png", u"gps.png", u"gps_map.png", u"gps_rahmen.png", u"gps_02.png", u"gps_point1.png",
        u"gps_point2.png", u"gps_point3.png", u"goldring.png", u"goldring_over.png"}},
      {u"menu_map", {u"map.png", u"maplabel.png"}},
  };
  for (const auto& [folder, pictures] : sheets) {
    SCOPED_TRACE(U8(folder));
    CPageManager sheet;
    // A sheet that fails to load ends the test, while missing pictures are merely recorded, so one
    // run lists all those absent from a loaded sheet.
    ASSERT_TRUE(sheet.Load(std::u16string(u"data/gui/interface/menu/") + folder));
    for (const char16_t* picture : pictures) EXPECT_TRUE(sheet.HasImage(picture)) << U8(picture);
  }
  // The phone's layout rests on these sizes: the body, the buttons, the map.
  CPageManager phone;
  ASSERT_TRUE(phone.Load(u"data/gui/interface/menu/menu_sms"));
  const std::tuple<const char16_t*, int, int> sizes[] = {
      {u"menu_communicator_01.png", 580, 600}, {u"menu_communicator_button_01.png", 80, 40},
      {u"gps.png", 240, 200}, {u"gps_02.png", 240, 200}, {u"menu_communicator_felder1.png", 400, 27}};
  for (const auto& [name, w, h] : sizes) {
    // Zero matches none of the expected sizes, so a lookup that writes nothing fails the
    // comparison.
    int32_t width = 0, height = 0;
    phone.GetImageSize(name, width, height);
    EXPECT_EQ(std::make_pair(int(width), int(height)), std::make_pair(w, h)) << U8(name);
  }
  // The world map's caption plate comes from the symbols sheet.
  CPageManager symbols;
  ASSERT_TRUE(symbols.Load(u"data/gui/symbols"));
  for (const char16_t* part : {u"part1.png", u"part2.png", u"part3.png"}) EXPECT_TRUE(symbols.HasImage(part));
}

TEST_F(WorldPhone, EveryPersonHasAPortrait) {
  cCsvTable persons;
  ASSERT_TRUE(persons.Load(u"data/csv_files/characters.csv"));
  CPageManager phone;
  ASSERT_TRUE(phone.Load(u"data/gui/interface/menu/menu_sms"));
  // Persons sharing a model collapse into one entry, so the minimum of six below counts distinct
  // models, not table rows.
  std::set<std::string> models;
  // The row the table stands on after loading is read before the first NextRow. A skipped row
  // still advances, because the step sits in the loop header.
  for (bool more = persons.IsValid(); more; more = persons.NextRow()) {
    const std::string model = persons.GetCell(8);
    // The empty test must come first, as the others look at the first character. Cells starting
    // with a dash or a semicolon are not taken as model names.
    if (model.empty() || model[0] == '-' || model[0] == ';') continue;
    models.insert(model);
  }
  EXPECT_GE(models.size(), 6u);
  // The portrait is looked up as the model name plus ".png", so "anna" needs "anna.png" in the
  // phone's sheet.
  for (const std::string& model : models)
    EXPECT_TRUE(phone.HasImage(txt::Utf8ToUtf16(model + ".png").c_str())) << model;
}

TEST_F(WorldPhone, TheDistrictGridIsLooseWholeAndNamesOnlyTheCourtyard) {
  const fs::path grid = "data/gui/interface/menu/menu_sms/gps.dat";
  ASSERT_TRUE(fs::exists(grid));
  std::string bytes(size_t(fs::file_size(grid)), '\0');
  {
    std::FILE* f = std::fopen(grid.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
  }
  // One byte per cell, 48000 in all, matching the 240 by 200 size that the sheet test demands of
  // gps.png.
  ASSERT_EQ(bytes.size(), 240u * 200u);
  size_t courtyard = 0;
  for (char c : bytes) {
    // The cast through uint8_t makes a failure print the byte as a number from 0 to 255, not as a
    // character or a negative value.
    ASSERT_TRUE(c == 0 || c == 68) << int(uint8_t(c));
    // The comparison adds 1 for a courtyard cell and 0 otherwise. The final check wants more than
    // 1000 such cells, so a grid of zeros fails.
    courtyard += c == 68;
  }
  EXPECT_GT(courtyard, 1000u);
}

TEST_F(WorldPhone, ThePhoneBookAndTheGoldRingAreUsableAndStay) {
  const auto language = GetConfig().mLanguage;
  // The expected names are English, so the language is switched for the loading and then put back,
  // since the configuration is shared with other tests. The prototype table is shared too, hence
  // the clearing before loading and again at the end.
  GetConfig().mLanguage = u"eng";
  GetPrototypeTable().DeleteAll();
  ASSERT_TRUE(LoadItemPrototypes());
  ASSERT_TRUE(LoadItemDescriptions());
  GetConfig().mLanguage = language;
  const std::pair<int, const char*> items[] = {{223, "Phone book"}, {266, "Gold ring"}};
  for (const auto& [id, name] : items) {
    SCOPED_TRACE(id);
    const ItemPrototype* item = GetPrototypeTable().GetItem(id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mId, id);
    EXPECT_EQ(U8(item->mDisplayName), name);
    EXPECT_EQ(item->mValues[1], 1) << "usable";
    EXPECT_EQ(item->mValues[2], 1) << "kept after use";
    EXPECT_TRUE(GetPrototypeTable().GetItemSheet().HasImage(item->mPicture.c_str())) << U8(item->mPicture);
  }
  GetPrototypeTable().DeleteAll();
}

// Runs the grid tool on the source recipe into a temporary folder and compares its gps.dat byte
// for byte with the one in the built world. The tool's path and the source folder come in as
// macros.
TEST_F(WorldPhone, TheGridRecipeGivesTheSameBytesAgain) {
  const fs::path tmp = fs::temp_directory_path() / ("velmora_grid_again_" + std::to_string(getpid()));
  // Clears leftovers of an earlier process with the same id, so that an old gps.dat cannot stand
  // in for the tool's new output.
  fs::remove_all(tmp);
  // The leading assignment sets the variable for this one command. It turns off leak detection,
  // since a leak report in a sanitizer build would make the exit status nonzero and fail the check
  // below.
  const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 '") + WORLD_GRIDMAKER + "' '" + WORLD_SOURCE_DIR +
                          "/data/gui/interface/menu/menu_sms/gps.grid' '" + tmp.string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  auto read = [](const fs::path& p) {
    std::string bytes(size_t(fs::file_size(p)), '\0');
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (f) {
      // Cutting the string to the count actually read makes a short read show up as a difference
      // in length.
      bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
      std::fclose(f);
    }
    return bytes;
  };
  EXPECT_EQ(read(tmp / "gps.dat"), read("data/gui/interface/menu/menu_sms/gps.dat"));
  fs::remove_all(tmp);
}

TEST_F(WorldPhone, EveryHomeSceneHasItsPlaceOnTheMaps) {
  cGameData& g = GetGameData();
  const auto language = GetConfig().mLanguage;
  GetConfig().mLanguage = u"eng";
  g.LoadSceneNames();
  GetConfig().mLanguage = language;
  std::set<int> placed;
  for (const SceneNameRecord& row : g.mSceneNames) {
    // Rows for scenes numbered 200 and up are left out of both the position checks and the final
    // set.
    if (row.mScene >= 200) continue;
    SCOPED_TRACE(row.mScene);
    EXPECT_GT(row.mValues[0], 0);
    // The point is taken as 11 pixels across on the 240 by 200 map: x = 229 ends exactly at 240
    // and passes, 230 fails. Zero fails as well, so a row without a position is caught.
    EXPECT_LE(row.mValues[0] + 11, 240);  // a whole GPS point on the map
    EXPECT_GT(row.mValues[1], 0);
    EXPECT_LE(row.mValues[1] + 11, 200);
    placed.insert(row.mScene);
  }
  // Comparing whole sets catches a missing scene as well as an unexpected one below 200. Several
  // rows for the same scene count once.
  EXPECT_EQ(placed, (std::set<int>{101, 102, 103, 158}));
  // The records live in the shared game data, so they are emptied for the tests that follow.
  g.mSceneNames.clear();
}

}  // namespace
