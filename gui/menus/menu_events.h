// The corner of the HUD at the top left (slot 21): the hero's portrait, which
// centres the view on the hero when clicked, and the hero's money.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuEvents : public MenuPrototype {
 public:
  MenuEvents() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  void DrawPortrait();
};

}  // namespace Scene
