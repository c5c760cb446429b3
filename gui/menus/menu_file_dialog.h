// The menu of slot 0 of the menu set. Only the base's behaviour so far:
// opening, closing and the fade; it draws nothing and takes no input yet.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuFileDialog : public MenuPrototype {
 public:
  MenuFileDialog() : MenuPrototype(0, 0, 486, 327) {}
};

}  // namespace Scene
