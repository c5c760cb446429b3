/*
 * Draws a two-page help window in the middle of the screen, its lines taken from the GUI text
 * table through kPlaces. Init measures the pictures, and Update needs those sizes to place the
 * window and its buttons. DrawLine and Button build on the mX and mY that Update has just set.
 */
#include "gui/menus/menu_f1.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "gamedata/game_data.h"
#include "quillonu/renderer.h"

namespace Scene {

void MenuF1::Init() {
  LoadSheet(mPage, kSheet);
  ImageSize(u"menu.png", mWidth, mHeight);
  ImageSize(u"menu_button_off.png", mButtonWidth, mButtonHeight);
}

void MenuF1::DrawLine(int place, int row) {
  // The place is not checked and must be 0 to 14. Place 14 holds 0 and draws nothing.
  const int text = kPlaces[size_t(place)];
  if (text == 0 || !gFont13) return;
  SetFadedColor(0, 0, 0);
  gRenderer2D->DrawFontText(gFont13, mX + 96, mY + 91 + 23 * row, gGuiText[text], TextAlign::Left);
  SetFadedColor(255, 255, 255);
  gRenderer2D->DrawFontText(gFont13, mX + 95, mY + 90 + 23 * row, gGuiText[text], TextAlign::Left);
}

bool MenuF1::Button(const char16_t* caption, int32_t left) {
  return PictureTextButtonColored(gFont15Bold, u"menu_button_off.png", u"menu_button_over.png", caption, left,
                                  mY + mHeight - 50, mButtonWidth, mButtonHeight, 255, 255, 210, 210, 210, 255);
}

void MenuF1::Update() {
  cGameData& game = GetGameData();
  const cConfig& config = GetConfig();
  mX = (config.mScreenWidth - mWidth) / 2;
  mY = (config.mScreenHeight - mHeight) / 2;
  if (!game.mF1Open) return;
  UpdateFade();
  HitTest();
  DrawImage(u"menu.png", mX, mY);
  const int32_t pageButton = mX + mWidth / 2 - mButtonWidth / 2 - 70;
  // The two left edges are 150 pixels apart, 70 left and 80 right of a centred button.
  const int32_t closeButton = mX + mWidth / 2 - mButtonWidth / 2 + 80;
  if (game.mF1State == 1) {
    // Place 8 is on both pages, as row 8 here and as row 0 of page 2.
    for (int place = 0; place <= 8; ++place) DrawLine(place, place);
    if (Button(gGuiText[8], pageButton)) game.mF1State = 2;
  }
  // Turning from page 1 shows page 2 in the same frame.
  if (game.mF1State == 2) {
    for (int place = 8; place <= 14; ++place) DrawLine(place, place - 8);
    // Page 1 appears only on the next call, as its block has already been passed.
    if (Button(gGuiText[7], pageButton)) game.mF1State = 1;
  }
  if (Button(gGuiText[80], closeButton)) game.mF1Open = 0;
}

}  // namespace Scene
