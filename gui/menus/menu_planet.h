// The night sky (slot 19): one of three pictures "galaxy1.tga" to
// "galaxy3.tga" over the whole screen. A left click shows the next picture, a
// right click closes the view; the picture last seen is shown again at the
// next opening.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuPlanet : public MenuPrototype {
 public:
  MenuPlanet() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  int32_t GetPicture() const { return mPicture; }

 private:
  int32_t mPicture = 1;  // 1..3
};

}  // namespace Scene
