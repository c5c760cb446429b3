// The help mini-dialog (slot 7): a short scripted talk of one fixed figure
// over a full-screen picture. A script starts it (Map:StartMonchDialog) with a
// dialog number; while it runs the story flag "monch" is set and the rest of
// the game waits. The picture fades in, each click on the continue button
// shows the next line, and after the last line everything fades out. Dialog
// 777 is the end of the game.
#pragma once

#include <string>
#include <vector>

#include "app/shell/process.h"
#include "gui/menu_prototype.h"

namespace Scene {

struct HelpLine {
  int32_t mDialog = 0;
  int32_t mNumber = 0;
  std::u16string mFaceCode;
  std::u16string mText;
  std::string mFlag;  // "-" none
};

class MenuHelp : public MenuPrototype {
 public:
  static constexpr int32_t kEndDialog = 777;

  MenuHelp() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;

  // Loads the full-screen picture sheet for the screen width; mAlpha = start alpha.
  void LoadPageForResolution(int32_t startAlpha);
  // Starts a fade (1 in) from line 0 with the figure's music.
  void Start(int32_t fadeDirection);
  void SetDialog(int32_t dialog);
  void LoadLines();
  // Face picture of a face code and the current suffix ("" for an unknown code).
  std::u16string FacePicture(const std::u16string& code) const;

  uint8_t mLinesLoaded = 0;
  int32_t mDialogId = 0;
  nUtil::cTimer mFadeStepTimer;
  nUtil::cTimer mClickTimer;
  std::u16string mFacePicture;
  std::u16string mFaceSuffix;
  std::vector<HelpLine> mLines;
  std::u16string mText;
  std::u16string mFaceCode;
  int32_t mLineCount = 0;
  int32_t mLineIndex = 0;
  int32_t mAlpha = 0;
  int32_t mFadeDirection = 0;

 private:
  void NewFaceSuffix();
  // Shows line i: its text and face, its flag set unless "-" or present.
  void ShowLine(int32_t i, bool setFlag);
  // The end of the mini-dialog: "monch" goes, music and input come back.
  void Finish();
  void DrawDialog();
};

// Map:StartMonchDialog: pauses the game and starts the menu set's help
// mini-dialog with that dialog; false (and nothing set) without the menu.
bool StartMonchDialog(int32_t dialog, int32_t startAlpha);

}  // namespace Scene
