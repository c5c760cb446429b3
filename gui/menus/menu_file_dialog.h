// The save and load dialog (slot 0): lists the saves of the save folder with
// their dates, newest first, shows the picture taken with the selected save,
// and saves, loads or deletes by the name in its text field. The same object
// is save or load dialog by the game data's load-mode byte.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "gui/menu_prototype.h"

class iTexture;

namespace Scene {

class MenuFileDialog : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_filedialog";
  static constexpr int32_t kWidth = 530;
  static constexpr int32_t kHeight = 402;
  static constexpr int32_t kRows = 6;
  // The question the confirmation box asks before a save is deleted.
  static constexpr uint8_t kDeleteQuestion = 2;
  // GUI texts of the delete question and of a failed save.
  static constexpr int kDeleteQuestionText = 22;
  static constexpr int kSaveFailedText = 21;
  static constexpr int kLoadRefusedText = 20;

  MenuFileDialog();
  ~MenuFileDialog() override;
  void Init() override;
  void Release() override;
  void Update() override;

  // Reads the save folder again (names, date texts, newest first) and the
  // thumbnail of the typed name.
  void ListSaves();
  // Puts the row's name into the text field and loads its thumbnail.
  void SelectSave(int32_t row);
  // The dialog's own button: true when clicked.
  bool DialogButton(const char16_t* label, int32_t x, int32_t y);
  // The folder of the saves (the user folder's "save").
  static std::u16string SaveFolder();
  // Date text of a save file's time (UTC): day first, month first for "usa".
  static std::u16string DateText(int64_t secondsSinceEpoch, bool monthFirst);

  int32_t mSelectedRow = -1;
  std::array<int32_t, 4> mThumbRect{};
  iTexture* mThumbnail = nullptr;
  int32_t mFirstRow = 0;
  uint8_t mCaretOn = 0;
  int32_t mOriginX = 0, mOriginY = 0;
  std::array<uint32_t, 2> mTextColors{};
  int32_t mButtonWidth = 54;
  int32_t mButtonTop = 275;
  int32_t mSaveButtonX = 35, mDeleteButtonX = 175, mCloseButtonX = 316;
  std::vector<std::u16string> mNames;
  std::vector<std::u16string> mDates;
  // The last save failed; the dialog says so until the next try.
  uint8_t mSaveFailed = 0;
  // The last load was refused (a damaged save); the dialog says so until
  // another save is chosen or the dialog opens again.
  uint8_t mLoadFailed = 0;

 private:
  void LoadThumbnail(const std::u16string& name);
  void DropThumbnail();
  void DrawList(int32_t x0, int32_t y0);
  void SaveGame();
  void LoadGame();
  void DeleteSelected();
  // Closes the dialog back to the icon bar.
  void Close();
  void ScrollKeysAndArrows(int32_t x, int32_t y, int32_t x0, int32_t y0);
};

}  // namespace Scene
