// The mixing table (slot 26): up to three items put on it from the suitcase;
// the mix button looks them up in the experiment table and shows the result,
// which the hero takes into the inventory ("new item by mixed").
#pragma once

#include <array>
#include <cstdint>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuLaboratory : public MenuPrototype {
 public:
  MenuLaboratory() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  // Looks the table's three items up in the recipes; on a match the result
  // becomes the table's fourth entry.
  bool Mix();

  int32_t mButtonWidth = 0;
  int32_t mButtonHeight = 0;
  static constexpr std::array<int32_t, 4> kSlotX = {40, 160, 280, 160};
  static constexpr std::array<int32_t, 4> kSlotY = {70, 70, 70, 280};
  std::array<int32_t, 4> mSlotAlpha = {255, 255, 255, 0};
  uint8_t mMixing = 0;
};

}  // namespace Scene
