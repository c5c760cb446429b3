// The menu of slot 16 of the menu set. Only the base's behaviour so far:
// opening, closing and the fade; it draws nothing and takes no input yet.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuPost : public MenuPrototype {
 public:
  MenuPost() : MenuPrototype(0, 0, 0, 0) {}
};

}  // namespace Scene
