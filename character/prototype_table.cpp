/*
 * Loads and holds the fixed data of persons and items in one process-wide table. Four loaders fill
 * it: each opens a CSV table, walks its rows and writes into the table that GetPrototypeTable
 * returns. The item and character loaders create the objects, and the two name loaders then look
 * those objects up by number and fill in texts of the configured language, so they have to run
 * afterwards. A character is found by the id in its row, an item by its position in the list,
 * where element 0 stays empty. Lookups hand out plain pointers that the table owns, valid until
 * the object is replaced or the lists are cleared.
 */
#include "character/prototype_table.h"

#include <string>
#include <string_view>

#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"

std::string CharacterPrototype::GetModelNameNarrow() const { return txt::Utf16ToUtf8(mModelName); }

cPrototypeTable::cPrototypeTable() = default;
cPrototypeTable::~cPrototypeTable() = default;

CharacterPrototype* cPrototypeTable::GetCharacterPrototype(int id) const {
  if (id < 1 || id > kMaxPrototypeId) return nullptr;
  return mPrototypes[static_cast<size_t>(id)].get();
}

// The array has kMaxPrototypeId + 1 elements, so an id is its own index and element 0 stays
// unused. Storing over an id destroys the prototype there, and pointers handed out for it then
// dangle. The highest id only grows here; DeleteAll sets it back to 0.
bool cPrototypeTable::SetCharacterPrototype(int id, std::unique_ptr<CharacterPrototype> prototype) {
  if (id < 1 || id > kMaxPrototypeId) {
    GetLog().Warning(u"Character prototype id %d is out of range 1..%d", id, kMaxPrototypeId);
    return false;
  }
  mPrototypes[static_cast<size_t>(id)] = std::move(prototype);
  if (id > mHighestId) mHighestId = id;
  return true;
}

const ItemPrototype* cPrototypeTable::GetItem(int number) const {
  if (number <= 0 || number >= GetItemCount()) return nullptr;
  return mItems[static_cast<size_t>(number)].get();
}

// Shares the range check of the const overload. Casting the const away is well defined because the
// list holds non-const items.
ItemPrototype* cPrototypeTable::GetItem(int number) {
  return const_cast<ItemPrototype*>(static_cast<const cPrototypeTable*>(this)->GetItem(number));
}

// The item's number is the position it lands on; its mId is not consulted. ResetItems has to come
// first, so that the first item added becomes number 1.
void cPrototypeTable::AddItem(std::unique_ptr<ItemPrototype> item) { mItems.push_back(std::move(item)); }

void cPrototypeTable::ResetItems() {
  mItems.clear();
  mItems.emplace_back();  // item number 0 is no item
}

// Unlike ResetItems this leaves no empty element 0, so the item count is 0 and every item lookup
// gives null until the items are loaded again.
void cPrototypeTable::DeleteAll() {
  for (auto& p : mPrototypes) p.reset();
  mItems.clear();
  mHighestId = 0;
  mItemSheet.Clear();
}

cPrototypeTable& GetPrototypeTable() {
  static cPrototypeTable table;
  return table;
}

namespace {

// Opens a table from its archive entry, else from the loose copy under the
// archive's folder.
template <class Table>
bool OpenTable(Table& table, std::u16string_view archive, std::u16string_view name) {
  // The loose path is the archive path without its last four characters, so the archive name needs
  // a four-character extension: "data/csv_files.pkg" and "items.csv" give
  // "data/csv_files/items.csv".
  if (table.LoadPacked(archive, name)) return true;
  std::u16string loose(archive.substr(0, archive.size() - 4));
  loose += u'/';
  loose += name;
  return table.Load(loose);
}

struct LanguageColumn {
  std::u16string_view code;
  int column;
};

// The column of the configured language; a language the table has no column
// for reads the English one, said once per table in the log.
template <size_t N>
int LanguageColumnOf(const LanguageColumn (&columns)[N], const char16_t* table) {
  const std::u16string& language = GetConfig().mLanguage;
  // Stays -1 when the list has no "eng" entry, which is why callers test the column before reading
  // it. With "por" configured, the character names have no match and use column 2, while the item
  // descriptions have their own column 7.
  int english = -1;
  for (const LanguageColumn& c : columns) {
    if (c.code == language) return c.column;
    if (c.code == u"eng") english = c.column;
  }
  GetLog().Write(u"%s has no column for the language %s; English is used", table, language.c_str());
  return english;
}

template <class Char>
bool StartsWith(const std::basic_string<Char>& cell, Char c) {
  return !cell.empty() && cell.front() == c;
}

// A UTF-16 table keeps the byte-order mark at the front of its first cell.
std::u16string_view WithoutMark(const std::u16string& cell) {
  // The view points into the cell's own string and must not be used after that string changes.
  // Without this step the mark would hide a leading '*' or ';' in the first row and stand in front
  // of its number.
  std::u16string_view v(cell);
  if (!v.empty() && v.front() == u'\xFEFF') v.remove_prefix(1);
  return v;
}

}  // namespace

bool LoadItemPrototypes() {
  cPrototypeTable& prototypes = GetPrototypeTable();
  prototypes.GetItemSheet().Load(cPrototypeTable::kItemSheet);
  cCsvTableW table;
  if (!OpenTable(table, u"data/csv_files.pkg", u"items.csv")) {
    GetLog().Error(u"File items.csv not found");
    return false;
  }
  // The old items go only once the table is open, so a failed load leaves the previous list in
  // place.
  prototypes.ResetItems();
  // Opening the table already stands on its first row, so the body runs before the first NextRow.
  // A continue in this loop jumps to the NextRow test and therefore still advances.
  do {
    const std::u16string_view first = WithoutMark(table.GetCell(0));
    if (!first.empty() && (first.front() == u'*' || first.front() == u'"')) break;
    if (table.IsCommentRow() || (!first.empty() && first.front() == u';')) continue;
    auto item = std::make_unique<ItemPrototype>();
    item->mId = txt::ParseInt(first);
    item->mMixPartner = table.GetInt(1);
    item->mMixResult = table.GetInt(2);
    item->mText = table.GetCell(3);
    item->mValue = table.GetInt(4);
    const std::u16string& picture = table.GetCell(5);
    // The name is cut to kMaxPicture before the suffixes are added, so both smaller pictures share
    // the same stem and their names may be longer than that limit.
    item->mPicture = picture.substr(0, ItemPrototype::kMaxPicture);
    item->mPictureSmall = item->mPicture + u"_s";
    item->mPictureSmallest = item->mPicture + u"_xs";
    item->mType = table.GetCell(6).empty() ? u'\0' : table.GetCell(6).front();
    item->mLabel = table.GetCell(7).substr(0, ItemPrototype::kMaxName);
    // Columns 8 to 14 fill values 0 to 6, so value 3 comes from column 11.
    for (int i = 0; i < 7; ++i) item->mValues[static_cast<size_t>(i)] = table.GetInt(8 + i);
    item->mFlag = table.GetInt(15) != 0;
    item->mLastValue = table.GetInt(16);
    prototypes.AddItem(std::move(item));
  } while (table.NextRow());
  return true;
}

bool LoadCharacterPrototypes() {
  cCsvTable table;
  if (!OpenTable(table, u"data/csv_files.pkg", u"characters.csv")) {
    GetLog().Error(u"File characters.csv not found.");
    return false;
  }
  cPrototypeTable& prototypes = GetPrototypeTable();
  // Existing prototypes are not cleared first: a row replaces the one with its id, and ids absent
  // from the table keep theirs. If an id occurs twice, the later row wins. A row whose id is out
  // of range is dropped with a warning and loading goes on.
  do {
    const std::string& first = table.GetCell(0);
    if (StartsWith(first, '*') || StartsWith(first, '"')) break;
    if (table.IsCommentRow() || StartsWith(first, ';')) continue;
    auto prototype = std::make_unique<CharacterPrototype>();
    const int id = table.GetInt(0);
    prototype->mPrototypeId = id;
    prototype->mSex = table.GetCell(1);
    prototype->mProfession = table.GetCell(2);
    prototype->mHomeScene = table.GetInt(3);
    for (int i = 0; i < 4; ++i) prototype->mProperties[static_cast<size_t>(i)] = table.GetCell(4 + i);
    prototype->SetModelName(txt::Utf8ToUtf16(table.GetCell(8)));
    prototype->SetClipBaseName(table.GetCell(9));
    prototype->mClipSwitchFlag = table.GetCell(10);
    prototypes.SetCharacterPrototype(id, std::move(prototype));
  } while (table.NextRow());
  return true;
}

bool LoadCharacterNames() {
  cCsvTableW table;
  cGameData& game = GetGameData();
  if (!OpenTable(table, u"data/language.pkg", u"characters_name.csv")) {
    GetLog().Error(u"File characters_name.csv not found.");
    return false;
  }
  static constexpr LanguageColumn kColumns[] = {{u"rus", 1}, {u"eng", 2}, {u"usa", 2}, {u"esp", 3},
                                                {u"fra", 4}, {u"ger", 5}, {u"bul", 6}, {u"tur", 7}};
  const int column = LanguageColumnOf(kColumns, u"characters_name.csv");
  cPrototypeTable& prototypes = GetPrototypeTable();
  // Element 0 is counted from the start, so the count is 1 when no row matches a prototype.
  game.mPersonNameCount = 1;
  do {
    const std::u16string_view first = WithoutMark(table.GetCell(0));
    if (!first.empty() && first.front() == u'*') break;
    if (table.IsCommentRow() || (!first.empty() && first.front() == u';')) continue;
    const int id = txt::ParseInt(first);
    CharacterPrototype* prototype = prototypes.GetCharacterPrototype(id);
    // Rows without a prototype are passed over before the count is touched, so the character
    // prototypes must be loaded by now.
    if (!prototype) continue;
    if (column >= 0) {
      prototype->SetDisplayName(table.GetCell(column));
      if (id < cGameData::kPersonSlots) game.mCharacterNames[static_cast<size_t>(id)] = prototype->mDisplayName;
    }
    // Follows the last matching row, not the highest id: if that row has id 12, the count is 13.
    // The count therefore relies on rows in ascending order of id.
    game.mPersonNameCount = id + 1;
  } while (table.NextRow());
  return true;
}

bool LoadItemDescriptions() {
  cPrototypeTable& prototypes = GetPrototypeTable();
  // Each item first gets a placeholder, such as "  7 no name" for number 7. It remains when the
  // table cannot be opened or has no row for the item.
  for (int n = 1; n < prototypes.GetItemCount(); ++n) {
    if (ItemPrototype* item = prototypes.GetItem(n)) item->mDisplayName = txt::FormatW(u"%3d no name", n);
  }
  cCsvTableW table;
  if (!OpenTable(table, u"data/language.pkg", u"items_description.csv")) {
    GetLog().Error(u"File items_description.csv not found");
    return false;
  }
  static constexpr LanguageColumn kColumns[] = {{u"rus", 2}, {u"eng", 3}, {u"usa", 3}, {u"esp", 4}, {u"fra", 5},
                                                {u"ger", 6}, {u"por", 7}, {u"bul", 8}, {u"tur", 9}};
  const int column = LanguageColumnOf(kColumns, u"items_description.csv");
  do {
    const std::u16string_view first = WithoutMark(table.GetCell(0));
    if (!first.empty() && first.front() == u'*') break;
    if (!first.empty() && first.front() == u'#') continue;
    // The item number is in column 1 here; column 0 is used only for the end and comment signs.
    // The first number without an item ends the reading, and items named only in later rows keep
    // their placeholder, yet the result is still true.
    ItemPrototype* item = prototypes.GetItem(table.GetInt(1));
    if (!item) {
      GetLog().Error(u"Item Prototype name not found");
      break;
    }
    if (column >= 0) item->mDisplayName = table.GetCell(column).substr(0, ItemPrototype::kMaxName);
    item->mSecondText.clear();
  } while (table.NextRow());
  return true;
}
