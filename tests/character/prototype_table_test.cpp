// The prototype table and its four tables: columns, row rules, language
// columns and missing files.
#include "character/prototype_table.h"

#include <gtest/gtest.h>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "platform/text/text.h"
#include "scene/map.h"
#include "scene/map_loader.h"
#include "scene/map_scroller.h"

namespace {

using sheet_test::Utf16Bytes;
using sheet_test::WriteBytes;

// Lets the UTF-16 names be compared with plain literals, and a failed check then prints readable
// text.
std::string U8(const std::u16string& s) { return txt::Utf16ToUtf8(s); }

// The prototype table and the configuration are shared by the whole program. They are therefore
// emptied or put back around each test, so that no test sees the rows or the language of another.
class PrototypeTableTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    GetPrototypeTable().DeleteAll();
    mOldLanguage = GetConfig().mLanguage;
  }
  void TearDown() override {
    GetPrototypeTable().DeleteAll();
    GetConfig().mLanguage = mOldLanguage;
  }
  void Write(const std::string& rel, const std::string& bytes) { WriteBytes(mDir.Path() / rel, bytes); }
  // Two usable rows, then a row starting with "*" and one more behind it that must not be read.
  // The bytes are written as they are, while the item table and the language tables are written as
  // UTF-16.
  void WriteCharacters() {
    Write("data/csv_files/characters.csv",
          "3;f;s;101;talks;a;b;c;anna;annaclip;-\r\n"
          "4;m;l;102;x;x;x;x;boris;boris;boris_switch\r\n"
          "*;end\r\n"
          "5;m;d;103;x;x;x;x;doc;doc;-\r\n");
  }
  // The row with an empty first field lies between the two items and takes no number, so "half" is
  // item 2 and not 3.
  void WriteItems(const std::string& extra = "") {
    // No heading: every row is an item and its position is its number.
    Write("data/csv_files/items.csv",
          Utf16Bytes("1;0;0;book text;12;book;b;Book;1;2;3;4;5;6;7;0;9\r\n"
                     ";commented;0;0;x;0;x;x;x;0;0;0;0;0;0;0;0;0\r\n"
                     "2;3;4;half;5;half;m;None;0;0;0;0;0;0;0;1;0\r\n" +
                     extra));
  }

  std::u16string mOldLanguage;
};

TEST_F(PrototypeTableTest, CharacterRowsFillEveryColumnAndAStarEndsTheTable) {
  WriteCharacters();
  ASSERT_TRUE(LoadCharacterPrototypes());
  cPrototypeTable& table = GetPrototypeTable();
  const CharacterPrototype* anna = table.GetCharacterPrototype(3);
  ASSERT_NE(anna, nullptr);
  EXPECT_EQ(anna->mPrototypeId, 3);
  EXPECT_EQ(anna->mSex, "f");
  EXPECT_EQ(anna->mProfession, "s");
  EXPECT_EQ(anna->mHomeScene, 101);
  EXPECT_EQ(anna->mProperties[0], "talks");
  EXPECT_EQ(anna->mProperties[3], "c");
  EXPECT_EQ(U8(anna->mModelName), "anna");
  EXPECT_EQ(anna->mClipBaseName, "annaclip");
  EXPECT_EQ(anna->mClipSwitchFlag, "-");
  // The character table holds no display name. The four question marks stay until
  // LoadCharacterNames finds a name for the id.
  EXPECT_EQ(U8(anna->mDisplayName), "????");
  EXPECT_EQ(table.GetCharacterPrototype(4)->mClipSwitchFlag, "boris_switch");
  EXPECT_EQ(table.GetCharacterPrototype(5), nullptr);  // after the '*' row
  // The highest id that was loaded, not the number of rows: two persons are in the table, and the
  // answer is 4.
  EXPECT_EQ(table.GetHighestPrototypeId(), 4);
}

TEST_F(PrototypeTableTest, PrototypeIdsOutsideTheTableAreRefused) {
  // Ids from 1 to 175 fit. The rows 0, 176 and -2 lie just outside or below and give one message
  // each, while 175 is kept. Refused rows do not make the load itself fail.
  Write("data/csv_files/characters.csv",
        "0;f;s;1;a;a;a;a;zero;z;-\r\n175;f;s;1;a;a;a;a;last;l;-\r\n176;f;s;1;a;a;a;a;past;p;-\r\n"
        "-2;f;s;1;a;a;a;a;neg;n;-\r\n");
  ASSERT_TRUE(LoadCharacterPrototypes());
  cPrototypeTable& table = GetPrototypeTable();
  EXPECT_EQ(table.GetCharacterPrototype(0), nullptr);
  ASSERT_NE(table.GetCharacterPrototype(175), nullptr);
  EXPECT_EQ(U8(table.GetCharacterPrototype(175)->mModelName), "last");
  EXPECT_EQ(table.GetCharacterPrototype(176), nullptr);
  EXPECT_EQ(table.GetCharacterPrototype(-2), nullptr);
  EXPECT_EQ(mLog.Count("out of range"), 3);
}

TEST_F(PrototypeTableTest, LongNamesAreCutToTheirFields) {
  // 40 characters are more than either field keeps. Both names are cut to 31, and the row is
  // loaded all the same.
  const std::string longName(40, 'm');
  Write("data/csv_files/characters.csv", "7;f;s;1;a;a;a;a;" + longName + ";" + longName + ";-\r\n");
  ASSERT_TRUE(LoadCharacterPrototypes());
  const CharacterPrototype* p = GetPrototypeTable().GetCharacterPrototype(7);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->mModelName.size(), 31u);
  EXPECT_EQ(p->mClipBaseName.size(), 31u);
}

TEST_F(PrototypeTableTest, ItemRowsFollowTheEmptyItemZeroAndACommentRowIsSkipped) {
  WriteItems();
  ASSERT_TRUE(LoadItemPrototypes());
  cPrototypeTable& table = GetPrototypeTable();
  // Element 0 is always empty and is part of the count, so with a count of 3 the usable numbers
  // are 1 and 2. The numbers 0, 3 and -1 all give null.
  ASSERT_EQ(table.GetItemCount(), 3);  // the empty element and two items
  EXPECT_EQ(table.GetItem(0), nullptr);
  EXPECT_EQ(table.GetItem(3), nullptr);  // the count itself
  EXPECT_EQ(table.GetItem(-1), nullptr);
  const ItemPrototype* book = table.GetItem(1);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(U8(book->mText), "book text");
  EXPECT_EQ(book->mValue, 12);
  EXPECT_EQ(U8(book->mPicture), "book");
  // The table names one picture. The two smaller ones get their names from it, with "_s" and "_xs"
  // added.
  EXPECT_EQ(U8(book->mPictureSmall), "book_s");
  EXPECT_EQ(U8(book->mPictureSmallest), "book_xs");
  EXPECT_EQ(book->mType, u'b');
  EXPECT_EQ(U8(book->mLabel), "Book");
  EXPECT_EQ(book->mValues, (std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}));
  // The fixed value is the last of the seven values, here 7, and not the separate last column,
  // which holds 9.
  EXPECT_EQ(book->GetFixedValue(), 7);
  EXPECT_FALSE(book->mFlag);
  EXPECT_EQ(book->mLastValue, 9);
  const ItemPrototype* half = table.GetItem(2);
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->mMixPartner, 3);
  EXPECT_EQ(half->mMixResult, 4);
  EXPECT_TRUE(half->mFlag);
}

// One language with the names expected from it. The two are kept apart because the person and item
// tables do not have the same language columns.
struct LanguageCase {
  const char16_t* language;
  const char* personName;  // "" keeps "????"
  const char* itemName;
};

class PrototypeLanguageTest : public PrototypeTableTest, public testing::WithParamInterface<LanguageCase> {};

TEST_P(PrototypeLanguageTest, NamesComeFromTheLanguageColumnOrEnglish) {
  WriteCharacters();
  WriteItems();
  // There is no "por" column here, but the item table below has one. A Portuguese player therefore
  // sees English person names and Portuguese item names.
  Write("data/language/characters_name.csv",
        Utf16Bytes("id;rus;eng;esp;fra;ger;bul;tur\r\n"
                   "3;anna-rus;anna-eng;anna-esp;anna-fra;anna-ger;anna-bul;anna-tur\r\n"
                   "99;ghost;ghost;ghost;ghost;ghost;ghost;ghost\r\n"));
  Write("data/language/items_description.csv",
        Utf16Bytes("x;1;book-rus;book-eng;book-esp;book-fra;book-ger;book-por;book-bul;book-tur\r\n"
                   "#;2;skipped;skipped;skipped;skipped;skipped;skipped;skipped;skipped\r\n"));
  GetConfig().mLanguage = GetParam().language;
  // The prototypes must be loaded before the names, since a name is stored only in a prototype
  // that already exists. Row 99 has none and is dropped.
  ASSERT_TRUE(LoadCharacterPrototypes());
  ASSERT_TRUE(LoadItemPrototypes());
  ASSERT_TRUE(LoadCharacterNames());
  ASSERT_TRUE(LoadItemDescriptions());
  cPrototypeTable& table = GetPrototypeTable();
  EXPECT_EQ(U8(table.GetCharacterPrototype(3)->mDisplayName), GetParam().personName);
  // Each name is kept twice, in the prototype and in the game data under the same id, and both
  // have to agree.
  EXPECT_EQ(U8(GetGameData().mCharacterNames[3]), GetParam().personName);
  EXPECT_EQ(U8(table.GetCharacterPrototype(4)->mDisplayName), "????");
  // Row 99 has no prototype: it changes nothing, not even the count.
  EXPECT_EQ(GetGameData().mPersonNameCount, 4);
  EXPECT_EQ(U8(table.GetItem(1)->mDisplayName), GetParam().itemName);
  EXPECT_TRUE(table.GetItem(1)->mSecondText.empty());
  // Item 2 has only a "#" row, which is skipped, so it keeps its placeholder: the number padded to
  // three characters and "no name". Its second text stays a single space, while a description that
  // was read leaves it empty.
  EXPECT_EQ(U8(table.GetItem(2)->mDisplayName), "  2 no name");
  EXPECT_EQ(U8(table.GetItem(2)->mSecondText), " ");
}

// "usa" shares the English column, and "ita", which has no column in either table, falls back to
// it as well.
INSTANTIATE_TEST_SUITE_P(Languages, PrototypeLanguageTest,
                         testing::Values(LanguageCase{u"rus", "anna-rus", "book-rus"},
                                         LanguageCase{u"eng", "anna-eng", "book-eng"},
                                         LanguageCase{u"usa", "anna-eng", "book-eng"},
                                         LanguageCase{u"ger", "anna-ger", "book-ger"},
                                         LanguageCase{u"tur", "anna-tur", "book-tur"},
                                         // No name column for "por": the English one.
                                         LanguageCase{u"por", "anna-eng", "book-por"},
                                         LanguageCase{u"ita", "anna-eng", "book-eng"}),
                         [](const testing::TestParamInfo<LanguageCase>& info) {
                           // The language code becomes the end of the test's name, so a failure
                           // shows at once which language it belongs to.
                           return txt::Utf16ToUtf8(info.param.language);
                         });

TEST_F(PrototypeTableTest, AnUnknownItemNumberStopsTheDescriptions) {
  WriteItems();
  // The first row names item 0, which is the empty element and so unknown. Reading stops there:
  // the valid row for item 1 is not applied and the placeholder stays. The load still returns
  // true, and only the log shows the stop.
  Write("data/language/items_description.csv",
        Utf16Bytes("x;0;zero;zero;zero;zero;zero;zero;zero;zero\r\n"
                   "x;1;book;book;book;book;book;book;book;book\r\n"));
  ASSERT_TRUE(LoadItemPrototypes());
  EXPECT_TRUE(LoadItemDescriptions());
  EXPECT_EQ(mLog.Count("Item Prototype name not found"), 1);
  EXPECT_EQ(U8(GetPrototypeTable().GetItem(1)->mDisplayName), "  1 no name");
}

TEST_F(PrototypeTableTest, MissingFilesAreReportedAndLeaveTheTablesAsTheyWere) {
  WriteCharacters();
  ASSERT_TRUE(LoadCharacterPrototypes());
  // The table was filled before its file is removed. The failing second load must leave it alone,
  // so prototype 3 is still found at the end.
  std::filesystem::remove(mDir.Path() / "data/csv_files/characters.csv");
  EXPECT_FALSE(LoadItemPrototypes());
  EXPECT_FALSE(LoadCharacterPrototypes());
  EXPECT_FALSE(LoadCharacterNames());
  EXPECT_FALSE(LoadItemDescriptions());
  EXPECT_EQ(mLog.Count("File items.csv not found"), 1);
  EXPECT_EQ(mLog.Count("File characters.csv not found."), 1);
  EXPECT_EQ(mLog.Count("File characters_name.csv not found."), 1);
  EXPECT_EQ(mLog.Count("File items_description.csv not found"), 1);
  EXPECT_NE(GetPrototypeTable().GetCharacterPrototype(3), nullptr);
}

// A person of game_setup.csv whose id names no prototype is left out with a
// warning (it would have no model, clips or script); the others are made.
TEST_F(PrototypeTableTest, TheTeamLeavesOutAnIdWithoutAPrototype) {
  WriteCharacters();
  ASSERT_TRUE(LoadCharacterPrototypes());
  // The id without a prototype stands between two valid ones, so finding person 4 shows that the
  // loader goes on after the warning.
  Write("data/csv_files/game_setup.csv", Utf16Bytes("id;scene\r\n3;102\r\n77;101\r\n4;101\r\n"));
  cCharacterRegistry& registry = GetCharacterRegistry();
  // The registry outlives the test, so persons from elsewhere must be gone before the team is
  // loaded, and the team made here is removed again at the end.
  registry.DeleteAll();
  Scene::cMap level;
  Scene::cMapScroller view;
  Scene::cMapLoader loader(&level, &view);
  // The scene given does not limit who is made: person 3 belongs to scene 102 and is created as
  // well, with that scene kept.
  ASSERT_TRUE(loader.LoadTeam(101));
  ASSERT_NE(registry.GetCharacter(3), nullptr);
  EXPECT_EQ(registry.GetCharacter(3)->mScene, 102);
  ASSERT_NE(registry.GetCharacter(4), nullptr);
  EXPECT_EQ(registry.GetCharacter(77), nullptr);
  EXPECT_EQ(mLog.Count("no prototype 77 in characters.csv, the person is left out"), 1);
  registry.DeleteAll();
}

}  // namespace
