// A shop shelf (slot 24): up to 12 offers of the open shop beside the
// suitcase; a click buys an affordable offer (money down, item to the hero,
// "on_take"), which then leaves the shelf until the shop opens again.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuShop : public MenuPrototype {
 public:
  MenuShop() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

 private:
  int32_t mShelfNumber = -1;  // the shop whose offers the shelf holds
};

}  // namespace Scene
