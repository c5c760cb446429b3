// The world's persons and items, read by the game's own loaders from the built
// data: every person of the world plan with its model and clip names and its
// name in each language, and the items with their names and mix rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/config.h"
#include "character/prototype_table.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

#include <lua.hpp>

namespace fs = std::filesystem;

namespace {

std::string Runtime() {
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? dir : fs::current_path().string();
}

// The log and the user folder go to a temporary folder, not the user's home.
class UserFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("velmora_world_persons_" + std::to_string(getpid()));
    fs::create_directories(mDir);
    setenv("XDG_DATA_HOME", mDir.c_str(), 1);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(mDir, ec);
  }

 private:
  fs::path mDir;
};
const auto* const gUserFolder = ::testing::AddGlobalTestEnvironment(new UserFolder);

class WorldPersons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(Runtime().c_str()), 0);
    mLanguage = GetConfig().mLanguage;
    GetPrototypeTable().DeleteAll();
  }
  // The item picture sheet is loaded through the renderer.
  fake::FakeEngine mEngine;
  void TearDown() override {
    GetConfig().mLanguage = mLanguage;
    GetPrototypeTable().DeleteAll();
  }
  void LoadAll(const char16_t* language) {
    GetConfig().mLanguage = language;
    ASSERT_TRUE(LoadItemPrototypes());
    ASSERT_TRUE(LoadCharacterPrototypes());
    ASSERT_TRUE(LoadCharacterNames());
    ASSERT_TRUE(LoadItemDescriptions());
  }
  std::u16string mLanguage;
};

std::string U8(const std::u16string& s) { return txt::Utf16ToUtf8(s); }

TEST_F(WorldPersons, EveryPersonOfTheWorldPlanHasItsPrototypeAndName) {
  LoadAll(u"eng");
  struct Person {
    int uid;
    const char* model;
    const char* name;
    int home;
    const char* talks;  // text 1: "-" never talks
  };
  for (const Person& p : {Person{130, "hero", "Alex", 101, "talk"}, Person{129, "heroine", "Mira", 101, "talk"},
                          Person{3, "anna", "Anna", 101, "talk"}, Person{4, "boris", "Professor Boris", 101, "talk"},
                          Person{5, "doc", "Doc", 103, "talk"}, Person{6, "walker", "Passer-by", 101, "-"}}) {
    SCOPED_TRACE(p.uid);
    const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(p.uid);
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(U8(prototype->mModelName), p.model);
    EXPECT_EQ(prototype->mClipBaseName, p.model);  // the clips are named after the model
    EXPECT_EQ(prototype->mClipSwitchFlag, "-");
    EXPECT_EQ(prototype->mHomeScene, p.home);
    EXPECT_EQ(prototype->mProperties[1], p.talks);
    EXPECT_EQ(U8(prototype->mDisplayName), p.name);
    EXPECT_EQ(U8(GetGameData().mCharacterNames[size_t(p.uid)]), p.name);
  }
  EXPECT_EQ(GetPrototypeTable().GetCharacterPrototype(5)->mProfession, "d");  // doc's step sound
}

TEST_F(WorldPersons, NamesExistInEveryLanguage) {
  for (const char16_t* language : {u"rus", u"eng", u"usa", u"esp", u"fra", u"ger", u"por", u"ita", u"bul", u"tur"}) {
    SCOPED_TRACE(U8(language));
    LoadAll(language);
    for (int uid : {130, 129, 3, 4, 5, 6}) {
      const std::u16string& name = GetPrototypeTable().GetCharacterPrototype(uid)->mDisplayName;
      EXPECT_FALSE(name.empty());
      EXPECT_NE(U8(name), "????");
    }
    for (int n = 1; n < GetPrototypeTable().GetItemCount(); ++n) {
      const std::string name = U8(GetPrototypeTable().GetItem(n)->mDisplayName);
      EXPECT_EQ(name.find("no name"), std::string::npos) << n;
      EXPECT_FALSE(name.empty()) << n;
    }
  }
}

TEST_F(WorldPersons, ItemsHaveTheirPicturesAndConsistentMixRules) {
  LoadAll(u"eng");
  cPrototypeTable& table = GetPrototypeTable();
  CPageManager ground;
  ASSERT_TRUE(ground.Load(u"data/gui/interface/menu/menu_items_boden"));
  ASSERT_GE(table.GetItemCount(), 9);
  EXPECT_EQ(U8(table.GetItem(1)->mLabel), "Book");  // the hero's clip with the book
  EXPECT_EQ(U8(table.GetItem(1)->mDisplayName), "Textbook");
  int mixes = 0;
  for (int n = 1; n < table.GetItemCount(); ++n) {
    const ItemPrototype* item = table.GetItem(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(item->mId, n);
    EXPECT_FALSE(item->mPicture.empty());
    // The suitcase draws it from the item sheet, the scene from the ground sheet.
    EXPECT_TRUE(table.GetItemSheet().HasImage(item->mPicture.c_str())) << U8(item->mPicture);
    EXPECT_TRUE(ground.HasImage(item->mPicture.c_str())) << U8(item->mPicture);
    if (item->mMixPartner > 0) {
      ++mixes;
      // Either item of a pair mixes into the same result with the other.
      const ItemPrototype* partner = table.GetItem(item->mMixPartner);
      ASSERT_NE(partner, nullptr);
      EXPECT_EQ(partner->mMixPartner, n);
      EXPECT_EQ(partner->mMixResult, item->mMixResult);
      EXPECT_NE(table.GetItem(item->mMixResult), nullptr);
    }
  }
  EXPECT_EQ(mixes, 2);
}

}  // namespace

namespace {

// Every sheet of the menus holds the pictures its menu draws (by the names
// the menu uses), the laboratory's recipe names existing items, and the music
// player finds its six tracks.
TEST_F(WorldPersons, MenuSheetsRecipesAndTracksAreThere) {
  const std::vector<std::pair<const char16_t*, std::vector<const char16_t*>>> sheets = {
      {u"menu_inventory", {u"koffer.png", u"items_rahmen.png", u"l_off.png", u"l_over.png", u"r_off.png",
                           u"r_over.png"}},
      {u"menu_shop", {u"regal.png", u"items_rahmen.tga"}},
      {u"menu_box", {u"menu_mulltonne.png", u"menu_mulltonne_braun.png", u"regal.png", u"anzeiger.tga",
                     u"items_rahmen.tga"}},
      {u"menu_labor", {u"table3.png", u"yellow_off.png", u"yellow_over.png"}},
      {u"menu_submenu", {u"box_off.png", u"box_over.png", u"mail_off.png", u"laptop_over.png", u"handy_off.png",
                         u"map_over.png", u"mp3_off.png", u"ask_off.png", u"menu_over.png", u"space_full.png",
                         u"space_empty.png", u"tutor", u"menu_tutor", u"menu_button", u"menu_button_over",
                         u"pfeil_top0000", u"pfeil_links0019", u"pfeil_down0007", u"dialog_top2.png",
                         u"dialog_middle2.png", u"dialog_down2.png", u"mouse.png", u"mouse_while_over.png",
                         u"cursor_frage", u"cursor_go", u"box_cursor", u"box_cursor_normal"}},
      {u"menu_time", {u"middle", u"middle.png", u"plus_over", u"minus_off", u"pause_over", u"menu_time_next",
                      u"menu_time_next_over", u"next_off", u"menu_time_oval"}},
      {u"menu_player", {u"player_off.tga", u"play.tga", u"stop.tga", u"close.tga", u"next.tga", u"repeat.tga",
                        u"load.tga"}},
      {u"menu_events", {u"menu_face.png", u"person_130.png", u"person_129.png", u"money.png"}},
      {u"menu_dialog", {u"question_top4.png", u"question_middle4.png", u"question_down4.png", u"dialog_face.png",
                        u"hero.png", u"heroine.png"}},
  };
  for (const auto& [folder, pictures] : sheets) {
    SCOPED_TRACE(U8(folder));
    CPageManager sheet;
    ASSERT_TRUE(sheet.Load(std::u16string(u"data/gui/interface/menu/") + folder));
    for (const char16_t* picture : pictures) EXPECT_TRUE(sheet.HasImage(picture)) << U8(picture);
  }
  LoadAll(u"eng");
  cGameData& game = GetGameData();
  game.LoadExperiments();
  ASSERT_FALSE(game.mExperiments.empty());
  for (const ExperimentRecord& recipe : game.mExperiments) {
    for (int item : recipe.mIngredients) EXPECT_NE(GetPrototypeTable().GetItem(item), nullptr) << item;
    EXPECT_NE(GetPrototypeTable().GetItem(recipe.mResult), nullptr) << recipe.mResult;
  }
  for (const char* stem : {"snakeandmouse", "somethingaboutlove", "turntoyou", "useyourchance",
                           "betweentheoceanandthesky", "brokenhearted"})
    EXPECT_TRUE(fs::exists(std::string("data/sound/music/") + stem + ".ogg")) << stem;
}

}  // namespace

namespace {

// The laptop, the quest log and the letter bag: their sheets hold what they
// draw at the sizes their layouts assume, the laptop and the network card
// exist, the laptop's shop sells the book and the ink, and the quest log's
// hints are there under the keys it looks up.
TEST_F(WorldPersons, TheLaptopQuestLogAndLetterBagFindTheirPicturesItemsAndHints) {
  struct Sheet {
    const char16_t* folder;
    std::vector<const char16_t*> pictures;
    const char16_t* sized;  // the picture whose size the menu takes
    int w, h;
  };
  const std::vector<Sheet> sheets = {
      {u"menu_lappy",
       {u"lappy.tga", u"unterlage_over.tga", u"ftp_off.tga", u"ftp_over.tga", u"shopping_off.tga",
        u"shopping_over.tga", u"back_off.tga", u"back_over.tga", u"search_off.tga", u"search_over.tga",
        u"close_off.tga", u"close_over.tga", u"button", u"button_over", u"lappy_map.tga"},
       u"lappy_map.tga", 377, 275},
      {u"menu_log",
       {u"menu_pda_01.png", u"menu_pda_button1.png", u"menu_pda_button2.png", u"menu_pda_button3.png"},
       u"menu_pda_button1.png", 153, 36},
      {u"menu_post",
       {u"menu_letterbag.tga", u"check_over.tga", u"mail_over.tga", u"close_over.tga", u"check", u"blatt_info",
        u"sky_ticket", u"ok2_off.tga", u"ok2_over.tga"},
       u"blatt_info", 361, 490},
  };
  for (const Sheet& s : sheets) {
    SCOPED_TRACE(U8(s.folder));
    CPageManager sheet;
    ASSERT_TRUE(sheet.Load(std::u16string(u"data/gui/interface/menu/") + s.folder));
    for (const char16_t* picture : s.pictures) EXPECT_TRUE(sheet.HasImage(picture)) << U8(picture);
    int w = 0, h = 0;
    sheet.GetImageSize(s.sized, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(s.w, s.h));
  }
  // The laptop's screens need room: the route map lies at (110, 40) on it, the
  // tab buttons at y 336, the lists reach x 450.
  CPageManager laptop;
  ASSERT_TRUE(laptop.Load(u"data/gui/interface/menu/menu_lappy"));
  int w = 0, h = 0;
  laptop.GetImageSize(u"lappy.tga", w, h);
  EXPECT_GE(w, 110 + 377);
  EXPECT_GE(h, 336 + 30);

  LoadAll(u"eng");
  const cPrototypeTable& items = GetPrototypeTable();
  ASSERT_NE(items.GetItem(108), nullptr);
  ASSERT_NE(items.GetItem(111), nullptr);
  EXPECT_EQ(U8(items.GetItem(108)->mDisplayName), "Laptop");
  EXPECT_EQ(U8(items.GetItem(111)->mDisplayName), "Network card");
  std::vector<int> sold;
  for (int n = 1; n < items.GetItemCount(); ++n)
    if (items.GetItem(n)->mValue > 0 && items.GetItem(n)->mFlag) sold.push_back(n);
  EXPECT_EQ(sold, (std::vector<int>{1, 3}));

  cGameData& game = GetGameData();
  game.LoadQuestHelp();
  EXPECT_FALSE(game.GetQuestHelp(u"q1").empty());
  EXPECT_FALSE(game.GetQuestHelp(u"q1_1").empty());
}

// The game calls a script's event function whether the script has it or not,
// and a missing one is a script error in the log. Every script of the world
// defines each event the game raises on it: a person's (a click on any person
// starts a talk, so every person answers "on_speech" and
// "on_set_speech_option"), the hero's, and a scene's.
TEST(WorldScripts, EveryScriptDefinesTheEventsTheGameRaisesOnIt) {
  ASSERT_EQ(chdir(Runtime().c_str()), 0);
  const std::vector<std::string> person = {"on_init", "on_end_path", "on_end_plan", "on_story_flag",
                                           "DoIdle",  "DoPlan",      "on_speech",   "on_set_speech_option"};
  const std::vector<std::string> hero = {"on_init", "on_end_path", "on_end_plan", "on_story_flag", "DoIdle",
                                         "DoPlan",  "on_take",     "OnSit",       "on_timer"};
  const std::vector<std::string> scene = {"on_init",       "on_after_load", "on_leave",
                                          "on_level_flag", "on_story_flag", "on_timer"};
  struct Folder {
    const char* path;
    const char* prefix;  // of the scripts the folder holds
  } folders[] = {{"data/script/person", ""}, {"data/script/scene", "level_setup_"}};
  int scripts = 0;
  for (const Folder& folder : folders) {
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path)) {
      const std::string name = file.path().filename().string();
      if (file.path().extension() != ".lua" || name.rfind(folder.prefix, 0) != 0) continue;
      SCOPED_TRACE(name);
      ++scripts;
      // The scripts' own lines run on load; the game's tables are only used
      // inside the functions, so a bare state defines them all.
      std::unique_ptr<lua_State, decltype(&lua_close)> state(luaL_newstate(), &lua_close);
      ASSERT_EQ(luaL_dofile(state.get(), file.path().c_str()), LUA_OK) << lua_tostring(state.get(), -1);
      const std::vector<std::string>& events =
          std::string(folder.path).find("scene") != std::string::npos ? scene : name == "007_hero.lua" ? hero : person;
      for (const std::string& event : events) {
        lua_getglobal(state.get(), event.c_str());
        EXPECT_TRUE(lua_isfunction(state.get(), -1)) << "no function " << event;
        lua_pop(state.get(), 1);
      }
    }
  }
  EXPECT_EQ(scripts, 5 + 5) << "the five persons' and the five scenes' scripts";
}

}  // namespace
