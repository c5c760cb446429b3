// The combination lock (slot 20): five digit wheels turned by clicks or the
// mouse wheel, a close and an open button. Open compares the wheels with the
// combination a script set (Map:SetKey): the right one sets the story flag
// "<combination> ok" and closes the lock, a wrong one "key_combination_alarm".
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuKey : public MenuPrototype {
 public:
  static constexpr int32_t kWheelX[5] = {48, 121, 194, 267, 340};
  static constexpr int32_t kWheelY = 79;
  static constexpr int32_t kWheelW = 23, kWheelH = 71;
  static constexpr int32_t kCloseX = 113, kOpenX = 259, kButtonY = 226;
  static constexpr int32_t kButtonW = 36, kButtonH = 24;

  MenuKey() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

 private:
  void UpdateWheel(int32_t wheel, int32_t alpha);
  // The label over a button while the mouse is near it: black, then coloured
  // one pixel up and left.
  void DrawLabel(const char16_t* text, int32_t x, int32_t y);
  void TryOpen();
};

}  // namespace Scene
