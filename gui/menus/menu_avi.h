// The video overlay of slot 25: it draws nothing; while its open flag is set
// it only counts as an open menu. Init and Release do nothing, Update fades.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuAvi : public MenuPrototype {
 public:
  MenuAvi() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override {}
  void Release() override {}
  void Update() override { UpdateFade(); }
};

}  // namespace Scene
