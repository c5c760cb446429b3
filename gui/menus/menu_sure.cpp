#include "gui/menus/menu_sure.h"

#include "app/shell/config.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_writer.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_file_dialog.h"
#include "platform/sound.h"

namespace Scene {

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
  if (!game.mSureOpen) return;
  UpdateFade();
  HitTest();
  DrawImage(u"menu_text.png", x, y);
  const char16_t* question = game.mSureQuestion == 0   ? gGuiText[50]
                             : game.mSureQuestion == 1 ? gGuiText[49]
                                                       : gGuiText[MenuFileDialog::kDeleteQuestionText];
  DrawCaption(gFont15Bold, question, x, y + 75, mWidth, Rgb(50, 50, 50), Rgb(255, 255, 210));

  if (PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[56], x + 85,
                               y + mHeight - 90, mButtonWidth, mButtonHeight + 5, 255, 255, 210, 210, 210, 255)) {
    game.mSureOpen = 0;
    // Yes to overwriting or deleting a save: the save dialog acts on its next frame.
    if (game.mSureQuestion != 0) game.mSureConfirmed = 1;
    else QuitGame();
  }
  if (PictureTextButtonColored(gFont15Bold, u"menu_button.png", u"menu_button_over.png", gGuiText[176],
                               x + mWidth - 200, y + mHeight - 90, mButtonWidth, mButtonHeight, 255, 255, 210, 210,
                               210, 255)) {
    game.mSureOpen = 0;
    if (!game.mMainOpen && !game.mFileDialogOpen) game.MuteAudio(false);
  }
  UpdateTooltipTimer();
}

void MenuSure::QuitGame() {
  cGameData& game = GetGameData();
  game.mSaveName = u"lastsave";
  // The quick saves stay as they are: quitting is no quick save.
  game.mStepCounter = 1;
  game.mThumbnailRequest = 1;
  GetSaveGameWriter().Save();
  game.MuteAudio(false);
  game.mFileListDirty = 1;
  game.mSureConfirmed = 0;
  game.mMusicName = " ";  // the next level music starts anew
  snd::StopAndRelease(game.mScriptMusic);
  snd::StopAndRelease(game.mMusic);
  game.mMainOpen = 0;
  // A new game in the quit scene; the configured start scene stays as it is.
  game.mNewGameStart = 1;
  game.mLoadSavedGame = 0;
  game.SetRequestedScene(kQuitScene);
  game.mSceneChange = 1;
  game.mPersonChoiceOpen = 1;
  if (MenuPrototype* choice = GetMenuSet().Get(cMenuSet::kChoiceperson)) {
    choice->Init();
    choice->Show(true);
  }
}

}  // namespace Scene
