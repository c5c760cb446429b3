// The confirmation box (slot 30): asks whether to quit the running game, to
// overwrite a save or to delete one. Yes to quitting saves the game as
// "lastsave" and starts a new game; yes to the save dialog's questions lets it
// act on its next frame.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuSure : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_sure";
  // The scene a new game starts in after quitting.
  static constexpr int32_t kQuitScene = 158;

  MenuSure() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  int32_t mButtonHeight = 0;
  int32_t mButtonWidth = 0;

 private:
  // Yes to quitting: save as "lastsave", silence the music, begin anew.
  void QuitGame();
};

}  // namespace Scene
