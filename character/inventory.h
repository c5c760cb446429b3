// The items a person holds (item numbers in the order of acquisition, one
// number may occur several times), the item it has selected (its "slot"), and
// its money. Adding an item may mix it with one already held into a third, as
// the item table says. The hero's list also drives two game-state flags: one
// of the items 65-68 held, and the laptop (108).
#pragma once

#include <vector>

namespace Scene {
class cMap;
}
class Character;

class cInventory {
 public:
  explicit cInventory(Character* owner) : mOwner(owner) {}

  void SetLevel(Scene::cMap* level) { mLevel = level; }
  int GetMoney() const { return mMoney; }
  // A negative value becomes 0.
  void SetMoney(int money) { mMoney = money < 0 ? 0 : money; }
  // Money plus the amount; a result below 0 becomes 0.
  void AddMoney(int amount);
  int GetSelected() const { return mSelected; }
  void ClearSelection() { mSelected = 0; }
  int GetSpecialItem() const { return mSpecialItem; }
  // The item the suitcase's Use button acts on (0 none).
  void SetItemToUse(int item) { mSpecialItem = item; }
  int CountItem(int item) const;
  int GetCount() const { return static_cast<int>(mItems.size()); }
  // The entry at the index; 0 outside the entries.
  int GetAt(int index) const;
  const std::vector<int>& GetItems() const { return mItems; }

  // Adds an item: when the item table names a mix partner and result and the
  // partner is held, the partner goes and the result comes instead (the added
  // item is not kept), with the story flag "new item by mixed". Always true.
  bool AddItem(int item, int ignored = 0);
  // Appends an item as it is, without mixing (for a loaded game).
  void RestoreItem(int item);
  // Selects an item; a person other than the hero that does not hold it gets
  // one. An item of 0 or below only clears the selection.
  void SelectItem(int item);
  // Removes the first entry equal to the item (and its selection).
  void RemoveItem(int item);
  // Removes the entry at the index; nothing outside the entries.
  void RemoveAt(int index);
  // The fixed value (items.csv column 14) of the selected item; 0 for none.
  int GetSelectedFixedValue() const;

  std::vector<int> mStacks;  // rebuilt by the inventory menu

 private:
  bool OwnerIsHero() const;
  void Append(int item);
  // Clears the hero's item flags when the last copy of n is about to go.
  void ForgetHeroFlagsFor(int n, int leavingIndex);

  Scene::cMap* mLevel = nullptr;
  int mSelected = 0;
  std::vector<int> mItems;
  Character* mOwner;
  int mSpecialItem = 0;
  int mMoney = 0;
};
