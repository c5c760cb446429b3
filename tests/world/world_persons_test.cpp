// The world's persons and items, read by the game's own loaders from the built
// data: every person of the world plan with its model and clip names and its
// name in each language, and the items with their names and mix rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell/config.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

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
                          Person{3, "anna", "Anna", 101, "talk"}, Person{4, "boris", "Professor Boris", 102, "talk"},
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
  ASSERT_GE(table.GetItemCount(), 9);
  EXPECT_EQ(U8(table.GetItem(1)->mLabel), "Book");  // the hero's clip with the book
  EXPECT_EQ(U8(table.GetItem(1)->mDisplayName), "Textbook");
  int mixes = 0;
  for (int n = 1; n < table.GetItemCount(); ++n) {
    const ItemPrototype* item = table.GetItem(n);
    SCOPED_TRACE(n);
    EXPECT_EQ(item->mId, n);
    EXPECT_FALSE(item->mPicture.empty());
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
