// The game menu (slot 23): save, load, options, quit and back. Each item
// closes the menu and opens the save dialog, the options or the confirmation
// box, or returns to the game.
#pragma once

#include <array>
#include <string>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuMain : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_main";
  static constexpr int32_t kItemWidth = 340;
  static constexpr int32_t kItemHeight = 30;
  // The longest save name the save dialog takes.
  static constexpr int32_t kSaveNameLength = 23;

  MenuMain();
  void Init() override;
  void Update() override;

  std::array<int32_t, 6> mItemX{};
  std::array<int32_t, 6> mItemY{};
  std::array<std::u16string, 6> mCaptions;

 private:
  void RunItem(int item);
};

}  // namespace Scene
