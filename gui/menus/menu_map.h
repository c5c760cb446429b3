// The world map (slot 15): the home region with a label on every known scene
// that has a place on the map; the hovered label's caption names the scene
// and a click on a label sends the hero there.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuMap : public MenuPrototype {
 public:
  MenuMap() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  // The name plate of a scene at its label.
  void DrawCaption(int32_t scene);
};

}  // namespace Scene
