// The process-wide table of what is fixed about persons and things: one
// CharacterPrototype per prototype id (characters.csv, named from
// characters_name.csv) and one ItemPrototype per item number (items.csv, named
// from items_description.csv), with the picture sheet of the items.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "character/character_prototype.h"
#include "character/item_prototype.h"
#include "gui/page_manager.h"

class cPrototypeTable {
 public:
  // Prototype ids run from 1 to kMaxPrototypeId.
  static constexpr int kMaxPrototypeId = 175;
  static constexpr const char16_t* kItemSheet = u"data/gui/interface/items";

  cPrototypeTable();
  ~cPrototypeTable();
  cPrototypeTable(const cPrototypeTable&) = delete;
  cPrototypeTable& operator=(const cPrototypeTable&) = delete;

  // Null for an id outside 1 .. kMaxPrototypeId or without a prototype.
  CharacterPrototype* GetCharacterPrototype(int id) const;
  // Stores the prototype under its id (replacing one there); false (with a log
  // line, the prototype dropped) for an id out of range.
  bool SetCharacterPrototype(int id, std::unique_ptr<CharacterPrototype> prototype);
  int GetHighestPrototypeId() const { return mHighestId; }

  // Null when the number is 0, negative or not below the item count.
  const ItemPrototype* GetItem(int number) const;
  ItemPrototype* GetItem(int number);
  // Size of the item list, counting the empty element 0 (0 before any load).
  int GetItemCount() const { return static_cast<int>(mItems.size()); }
  void AddItem(std::unique_ptr<ItemPrototype> item);
  // Starts the item list afresh with its empty element 0.
  void ResetItems();

  // Deletes every prototype and item and clears the picture sheet.
  void DeleteAll();

  CPageManager& GetItemSheet() { return mItemSheet; }

 private:
  CPageManager mItemSheet;
  std::array<std::unique_ptr<CharacterPrototype>, kMaxPrototypeId + 1> mPrototypes;
  std::vector<std::unique_ptr<ItemPrototype>> mItems;
  int mHighestId = 0;
};

cPrototypeTable& GetPrototypeTable();

// The four start-up loaders, in the order the application calls them. Each
// reads its table from its archive, else from the loose file; false (after an
// error line) only when neither opens.
bool LoadItemPrototypes();
bool LoadCharacterPrototypes();
bool LoadCharacterNames();
bool LoadItemDescriptions();
