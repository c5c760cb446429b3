// The hero's suitcase (slot 22): up to 9 item stacks a page in a 3 x 3 grid,
// a pager, the text of the pointed or chosen item, Use and Close. Beside the
// laboratory or a storage box a click moves one item onto the table or into
// the box instead of choosing it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuInventory : public MenuPrototype {
 public:
  // {item id, count}, one a distinct item in order of first occurrence.
  using Stacks = std::vector<std::pair<int32_t, int32_t>>;

  MenuInventory() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  // The hero's items as stacks.
  static Stacks BuildStacks();

  int32_t mSelectedStack = -1;
  int32_t mHoverItem = 0;
  int32_t mFirstStack = 0;
  int32_t mSlotWidth = 82;
  int32_t mSlotHeight = 82;
  int32_t mGridLeft = 80;
  int32_t mGridTop = 10;
  int32_t mSlotGap = 15;
  int32_t mGridTopExtra = 30;

 private:
  // One item of the id leaves the hero for the table or the box.
  void ReleaseFromHero(int32_t id);
  // The Use button's action; false when Update ends after it.
  bool UseItem(int32_t item);
  void Close();
};

}  // namespace Scene
