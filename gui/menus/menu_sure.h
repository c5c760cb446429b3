// The confirmation box (slot 30): asks whether to quit the running game, to
// overwrite a save or to delete one. Yes to quitting saves the game as
// "lastsave" (the previous one kept as "lastsave_back") and ends the game for
// the start menu; yes to the save dialog's questions lets it act on its next
// frame.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuSure : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_sure";
  // The scene a new game starts in after quitting.
  static constexpr int32_t kQuitScene = 158;
  // The save a quit writes (the start menu's Continue loads it) and the copy
  // of the one before it.
  static constexpr const char16_t* kQuitSave = u"lastsave";
  static constexpr const char16_t* kQuitBackup = u"lastsave_back";
  // GUI text: "The game could not be saved."
  static constexpr int kSaveFailedText = 21;

  MenuSure() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  int32_t mButtonHeight = 0;
  int32_t mButtonWidth = 0;
  // The last yes to quitting could not save the game (shown until an answer).
  uint8_t mQuitSaveFailed = 0;

 private:
  // Yes to quitting: save as "lastsave", silence the music, end the game.
  void QuitGame();
};

}  // namespace Scene
