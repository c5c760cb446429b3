// The in-game help (slot 13): a window of two pages of text with a button
// that turns to the other page and a close button. The menu set keeps it
// always open; it draws only while its open flag (mF1Open) is set.
#pragma once

#include <array>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuF1 : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_f1";
  // GUI text of each line place; 0 is the empty place.
  static constexpr std::array<int, 15> kPlaces = {154, 155, 156, 157, 169, 158, 159, 160,
                                                  161, 162, 165, 166, 167, 168, 0};

  MenuF1() : MenuPrototype(0, 0, 0, 0) {}
  ~MenuF1() override { Release(); }
  void Init() override;
  void Release() override { mPage.Clear(); }
  void Update() override;

  int32_t mButtonWidth = 0;
  int32_t mButtonHeight = 0;

 private:
  void DrawLine(int place, int row);
  bool Button(const char16_t* caption, int32_t left);
};

}  // namespace Scene
