/*
 * Fills the screen at its current size with one of three sky pictures, handling the clicks before
 * it draws so that a left click shows the next picture in the same frame.
 */
#include "gui/menus/menu_planet.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

void MenuPlanet::Init() {
  gRenderer2D->SetColor(0);
  mPage.Load(u"data/gui/interface/menu/menu_planet");
  gRenderer2D->SetColor(0xFFFFFFFFu);
  mWidth = GetConfig().mScreenWidth;
  mHeight = GetConfig().mScreenHeight;
}

void MenuPlanet::Update() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  mX = mY = 0;
  mWidth = config.mScreenWidth;
  mHeight = config.mScreenHeight;
  UpdateFade();
  HitTest();
  if (g.mLeftClick) {
    g.ClearClicks();
    // The number runs 1, 2, 3 and back to 1, as it becomes part of the picture's name below.
    mPicture = mPicture >= 3 ? 1 : mPicture + 1;
  }
  if (g.mRightClick) {
    g.mRightClick = 0;
    g.mPlanetOpen = 0;
  }
  const std::u16string name = txt::FormatW(u"galaxy%d.tga", mPicture);
  mPage.DrawStretched(name.c_str(), 0, 0, config.mScreenWidth, config.mScreenHeight, 255, 255, 255, GetAlpha());
}

}  // namespace Scene
