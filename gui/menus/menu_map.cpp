/*
 * Shows the map with labels for the scenes the story knows and moves the hero when one is clicked.
 * Update goes through mSceneNames, draws the labels and remembers the hovered scene; DrawCaption
 * runs after that loop, so no later label is drawn over the name plate. Both take a label's place
 * from the first two values of the scene's record, counted from the map's corner. The jump is only
 * requested here, through mJumpRequested.
 */
#include "gui/menus/menu_map.h"

#include <string>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr int32_t kLabel = 20;     // a label's size
constexpr int32_t kPlatePart = 31;  // width of each piece of the name plate

// Scene 12, for example, is known once the flag "second time on level 12" is present.
bool IsKnown(int32_t scene) { return GetStory().FlagPresent("second time on level " + std::to_string(scene)); }

}  // namespace

void MenuMap::Init() {
  LoadSheetSized(u"data/gui/interface/menu/menu_map", u"map.png");
}

void MenuMap::Update() {
  cGameData& g = GetGameData();
  UpdateCentred();
  const int32_t alpha = GetAlpha();
  mPage.Draw(u"map.png", mX, mY, 0, 0, 255, 255, 255, alpha);
  int32_t hovered = -1;
  for (const SceneNameRecord& row : g.mSceneNames) {
    const int32_t s = row.mScene;
    // An x of 0 means that the scene has no place on the map. The number tests come first, so the
    // flag's name is built only for rows that pass them.
    if (s >= 200 || s == 151 || row.mValues[0] == 0 || !IsKnown(s)) continue;
    const int32_t lx = mX + row.mValues[0], ly = mY + row.mValues[1];
    if (!IsMouseInRect(lx, ly, lx + kLabel, ly + kLabel)) {
      mPage.Draw(u"maplabel.png", lx, ly, 0, 0, 255, 255, 255, alpha);
      continue;
    }
    mPage.Draw(u"maplabel.png", lx, ly, 0, 0, 255, 0, 0, alpha);
    hovered = s;
    if (g.mLeftClick) {
      // Clearing the click also keeps an overlapping label later in the loop from choosing a
      // second scene.
      g.ClearClicks();
      g.mMapOpen = 0;
      if (Character* hero = g.mHero) {
        hero->SetScene(s);
        hero->SetPosition(0, 0);
        g.mJumpRequested = 1;
      }
    }
  }
  if (hovered != -1) DrawCaption(hovered);
}

void MenuMap::DrawCaption(int32_t scene) {
  const SceneNameRecord* row = nullptr;
  for (const SceneNameRecord& r : GetGameData().mSceneNames) {
    if (r.mScene == scene) {
      row = &r;
      break;
    }
  }
  if (!row) return;
  int size[2] = {0, 0};
  if (gFont16Bold) gFont16Bold->MeasureText(row->mName.c_str(), size);
  int32_t left = mX + row->mValues[0];
  const int32_t top = mY + row->mValues[1];
  // The middle piece is repeated for each full 31 of text width, and the two end pieces take up
  // the rest. Text 100 wide gives n = 3: middle pieces at 31, 62 and 93, the end piece at 124, and
  // 155 in all.
  const int32_t n = size[0] / kPlatePart;
  cGuiSymbols& symbols = GetGuiSymbols();
  symbols.DrawPicture(u"part1.png", left, top);
  for (int32_t k = 0; k < n; ++k) symbols.DrawPicture(u"part2.png", left + kPlatePart + kPlatePart * k, top);
  symbols.DrawPicture(u"part3.png", left + kPlatePart + kPlatePart * n, top);
  const int32_t width = (n + 2) * kPlatePart;
  // Near the right edge only the text moves left.
  if (left + width + 20 > GetConfig().mScreenWidth) left -= 20;
  gRenderer2D->SetColor(0xFFFFBE00u);
  DrawCenteredText(true, row->mName.c_str(), left, top, width, gFont16Bold);
}

}  // namespace Scene
