#include "gui/menus/menu_sure.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/files/file.h"
#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_writer.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_file_dialog.h"
#include "platform/sound.h"

namespace Scene {

namespace {

// The save folder, made when it is missing (a user folder without save/).
bool MakeSaveFolder(const std::u16string& folder) {
  std::error_code error;
  std::filesystem::create_directories(NativePath(folder), error);
  return std::filesystem::is_directory(NativePath(folder), error);
}

// The previous "lastsave" is kept whole as "lastsave_back" before a quit
// writes over it, as F6 keeps the previous quick save; its thumbnail goes
// with it (the quit takes none of its own). False when it could not be kept.
bool KeepPreviousLastSave(const std::u16string& folder) {
  const std::u16string path = savegame::SavePath(folder, MenuSure::kQuitSave);
  std::ifstream in(NativePath(path), std::ios::binary);
  if (!in) return true;  // no earlier quit
  const std::string previous((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ReplaceFile(savegame::SavePath(folder, MenuSure::kQuitBackup), previous.data(),
                   static_cast<uint32_t>(previous.size())))
    return false;
  std::error_code error;
  const std::string picture = NativePath(folder + u"/image_" + MenuSure::kQuitSave + u".png");
  const std::string backPicture = NativePath(folder + u"/image_" + MenuSure::kQuitBackup + u".png");
  std::filesystem::remove(backPicture, error);
  if (std::filesystem::exists(picture, error)) std::filesystem::rename(picture, backPicture, error);
  return true;
}

}  // namespace

void MenuSure::Init() {
  LoadSheet(mPage, kSheet);
  ImageSize(u"menu_text.png", mWidth, mHeight);
  ImageSize(u"menu_button.png", mButtonWidth, mButtonHeight);
}

void MenuSure::Update() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  const int32_t x = (config.mScreenWidth - mWidth) / 2;
  const int32_t y = (config.mScreenHeight - mHeight) / 2;
  mX = x;
  mY = y;
  if (!game.mSureOpen) {
    mQuitSaveFailed = 0;  // a failure is told only while its question stands
    return;
  }
  UpdateFade();
  HitTest();
  DrawImage(u"menu_text.png", x, y);
  const char16_t* question = game.mSureQuestion == 0   ? gGuiText[50]
                             : game.mSureQuestion == 1 ? gGuiText[49]
                                                       : gGuiText[MenuFileDialog::kDeleteQuestionText];
  DrawCaption(gFont15Bold, question, x, y + 75, mWidth, Rgb(50, 50, 50), Rgb(255, 255, 210));
  // A quit whose save failed says so under its question; the game goes on.
  if (mQuitSaveFailed && game.mSureQuestion == 0)
    DrawCaption(gFont13, gGuiText[kSaveFailedText], x, y + 96, mWidth, Rgb(50, 50, 50), Rgb(255, 90, 60));

  if (PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[56], x + 85,
                               y + mHeight - 90, mButtonWidth, mButtonHeight + 5, 255, 255, 210, 210, 210, 255)) {
    // Yes to overwriting or deleting a save: the save dialog acts on its next frame.
    if (game.mSureQuestion != 0) {
      game.mSureOpen = 0;
      game.mSureConfirmed = 1;
    } else {
      QuitGame();
    }
  }
  if (PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[176],
                               x + mWidth - 200, y + mHeight - 90, mButtonWidth, mButtonHeight, 255, 255, 210, 210,
                               210, 255)) {
    game.mSureOpen = 0;
    mQuitSaveFailed = 0;
    if (!game.mMainOpen && !game.mFileDialogOpen) game.MuteAudio(false);
  }
  UpdateTooltipTimer();
}

void MenuSure::QuitGame() {
  cGameData& game = GetGameData();
  game.mSaveName = kQuitSave;
  // The game is left only once it is saved: a save that fails keeps the box
  // open with its failure, so the player's progress is never lost unseen.
  const bool saved = MakeSaveFolder(game.mSaveFolder) && KeepPreviousLastSave(game.mSaveFolder) &&
                     GetSaveGameWriter().Save();
  if (!saved) {
    mQuitSaveFailed = 1;
    GetLog().Error(u"MenuSure: the game could not be saved as \"%s\"; it goes on", game.mSaveName.c_str());
    return;
  }
  mQuitSaveFailed = 0;
  game.mSureOpen = 0;
  // No thumbnail: the game state that would take it ends in this frame, and
  // a picture taken later would show the next game.
  game.mStepCounter = 0;
  game.MuteAudio(false);
  game.mFileListDirty = 1;
  game.mSureConfirmed = 0;
  game.mMusicName = " ";  // the next level music starts anew
  snd::StopAndRelease(game.mScriptMusic);
  snd::StopAndRelease(game.mMusic);
  game.mMainOpen = 0;
  // The game ends (requested scene 0): the start menu shows, with Continue
  // for the save just written; its new game begins in the quit scene (the
  // configured start scene stays as it is), after the hero choice's intro.
  game.mNewGameScene = kQuitScene;
  game.mNewGameStart = 1;
  game.mLoadSavedGame = 0;
  game.SetRequestedScene(0);
  game.mPersonChoiceOpen = 1;
  if (MenuPrototype* choice = GetMenuSet().Get(cMenuSet::kChoiceperson)) {
    choice->Init();
    choice->Show(true);
  }
}

}  // namespace Scene
