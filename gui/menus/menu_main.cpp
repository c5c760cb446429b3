/*
 * Draws the game menu's picture with its five text items and turns a click into changes of flags
 * on the shared game data. Update places the menu, tests each item's rectangle and hands the
 * clicked number to RunItem, which sets the flags that close this menu and open the next window.
 * Init has to run first, because the centring uses the picture size it reads. Items are numbered
 * from 1, so slot 0 of the arrays stays unused.
 */
#include "gui/menus/menu_main.h"

#include "app/shell/config.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_options.h"
#include "platform/sound.h"

namespace Scene {

MenuMain::MenuMain() : MenuPrototype(0, 0, 0, 0) {
  // The step of 30 equals kItemHeight, so the rectangles follow each other without a gap: item 1
  // starts at 65 and item 5 at 185.
  for (size_t i = 1; i < mItemY.size(); ++i) mItemY[i] = 35 + 30 * int32_t(i);
}

void MenuMain::Init() {
  for (size_t i = 1; i < mCaptions.size(); ++i) mCaptions[i] = gGuiText[i - 1];
  LoadSheet(mPage, kSheet);
  ImageSize(u"menu_game.png", mWidth, mHeight);
}

void MenuMain::Update() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2;
  UpdateFade();
  // UpdateFade is called before this return, so it also runs in frames where the menu is closed or
  // the confirmation box is up.
  if (game.mSureOpen || !game.mMainOpen) return;
  HitTest();
  DrawImage(u"menu_game.png", mX, mY);
  for (int item = 1; item <= 5; ++item) {
    // Saving and loading are hidden while a script locks the interface.
    if (item <= 2 && game.IsInterfaceLocked()) continue;
    const int32_t left = mX + mItemX[size_t(item)], top = mY + mItemY[size_t(item)];
    const bool hovered = IsMouseInRect(left, top, left + kItemWidth, top + kItemHeight);
    const char16_t* caption = mCaptions[size_t(item)].c_str();
    DrawCaption(hovered ? gFont16BoldB : gFont15Bold, caption, left, top, kItemWidth, 0,
                hovered ? Rgb(255, 255, 210) : Rgb(255, 255, 200));
    if (hovered && game.mLeftClick) {
      // The click is used up here, so neither a later item of this loop nor a later reader of
      // mLeftClick acts on it again.
      game.mLeftClick = 0;
      game.mLeftDown = 0;
      game.PlaySoundEffect(0);
      RunItem(item);
    }
  }
  UpdateTooltipTimer();
}

void MenuMain::RunItem(int item) {
  cGameData& game = GetGameData();
  switch (item) {
    case 1:  // save
      game.mMainOpen = 0;
      game.mFileDialogOpen = 1;
      game.mFileDialogLoadMode = 0;
      game.mTextEntryActive = 1;
      game.mTextEntryMax = kSaveNameLength;
      game.MuteAudio(true);
      break;
    case 2:  // load
      game.mMainOpen = 0;
      game.mFileDialogOpen = 1;
      game.mFileDialogLoadMode = 1;
      game.MuteAudio(true);
      break;
    case 3:  // options
      game.mMainOpen = 0;
      game.mOptionsOpen = 1;
      // The cast gives null when the slot holds no MenuOptions; the page is then opened with its
      // old selection.
      if (auto* options = dynamic_cast<MenuOptions*>(GetMenuSet().Get(cMenuSet::kOptions)))
        options->SelectCurrentResolution();
      game.MuteAudio(true);
      break;
    case 4:  // quit: the confirmation box decides
      // Once the question has been confirmed, a further click changes nothing.
      if (game.mSureConfirmed) break;
      game.mSureOpen = 1;
      game.mSureQuestion = 0;
      game.mMainOpen = 0;
      snd::StopAndRelease(game.mPlayerTrack);
      break;
    default:  // back to the game
      game.mMainOpen = 0;
      // This branch takes back the muting that the save, load and options branches ask for.
      game.MuteAudio(false);
      break;
  }
}

}  // namespace Scene
