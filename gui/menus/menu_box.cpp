/*
 * Draws an open storage place, slides it in with the fade and moves a clicked item from
 * mSceneBoxItems to the hero. Update picks the view by mBoxKind and leaves kinds 0 and 9 to
 * UpdateBin. Both views settle size and position before they call UpdateItems, which places its
 * slots from mX, mY and the grid fields. The item it reports as hovered then has its text wrapped
 * and drawn, and the close button comes last.
 */
#include "gui/menus/menu_box.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/cursor.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {
// Rounds down for negative values too: -3 gives -2, where plain division gives -1. The value is
// negative when the picture is taller than the screen.
int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

void MenuBox::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_box");
  mPage.GetImageSize(u"menu_mulltonne.png", mWidth, mHeight);
  mGridLeft = 60;
  mGridTop = 60;
  mColumnGap = 5;
  mRowGap = 30;
  if (Character* hero = items::Hero()) hero->QuickClearSlot();
}

bool MenuBox::UpdateItems(int32_t shown, int32_t columns, int32_t& hovered) {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  for (size_t i = 0; i < g.mSceneBoxItems.size(); ++i) {
    const int32_t n = int32_t(i) + 1;
    // Items past the limit stay stored but are neither drawn nor clickable; they move up into a
    // visible slot when an earlier one is taken.
    if (n > shown) continue;
    const int32_t item = g.mSceneBoxItems[i].mItem;
    // n counts from 1: with 2 columns the third item gets row 2 / 2 = 1 and column 2 % 2 = 0.
    const int32_t r = (n - 1) / columns, c = (n - 1) % columns;
    const int32_t x = mX + mGridLeft + c * (items::kSlot + mColumnGap);
    const int32_t y = mY + mGridTop + items::RowOffset(r, mRowGap);
    if (IsMouseInRect(x, y, x + items::kSlot, y + items::kSlot)) {
      mPage.Draw(u"items_rahmen.tga", x, y, 0, 0, 255, 255, 255, alpha);
      GetCursor().SetCursor(u"to_left", 28);
      if (g.mLeftClick) {
        g.ClearClicks();
        // The erase shifts the later items down and so puts the loop index out of step, which is
        // why the pass ends here. The id was copied beforehand, because the entry is gone when
        // HeroTakes needs it.
        g.mSceneBoxItems.erase(g.mSceneBoxItems.begin() + std::ptrdiff_t(i));
        items::HeroTakes(item);
        return true;
      }
      hovered = item;
    } else {
      mPage.Draw(u"items_rahmen.tga", x, y, 0, 0, 155, 155, 155, alpha);
    }
    items::DrawItemPicture(item, x, y, alpha);
  }
  return false;
}

void MenuBox::Update() {
  cGameData& g = GetGameData();
  if (g.mBoxKind == 0 || g.mBoxKind == 9) {
    UpdateBin();
    return;
  }
  const cConfig& config = GetConfig();
  int32_t textWidth = 290;
  const char16_t* picture = nullptr;
  if (g.mBoxKind == 1) {
    mWidth = 444, mHeight = 426, picture = u"regal.png";
    mGridLeft = 90, mGridTop = 92, mColumnGap = 10, mRowGap = 17;
    textWidth = 260;
  } else if (g.mBoxKind == 2) {
    mWidth = 332, mHeight = 491, picture = u"anzeiger.tga";
    mGridLeft = 60, mGridTop = 90;
  }
  mY = FloorHalf(config.mScreenHeight - mHeight);
  UpdateFade();
  HitTest();
  const int32_t alpha = GetAlpha();
  // While the box is open the fade also moves it: at alpha 0 it starts at the right screen edge,
  // at 255 it rests 40 pixels inside. A shelf 444 wide on a 1024 screen ends at 1024 - 484 = 540.
  mX = g.mBoxOpen ? config.mScreenWidth - alpha * (mWidth + 40) / 255 : 90;
  if (picture) mPage.Draw(picture, mX, mY, 0, 0, 255, 255, 255, alpha);

  int32_t hovered = 0;
  const bool shelf = g.mBoxKind == 1;
  // The shelf is a grid of 2 x 2, the other kinds here are 3 x 3.
  UpdateItems(shelf ? 4 : 9, shelf ? 2 : 3, hovered);

  if (hovered > 0 && (g.mBoxKind == 1 || g.mBoxKind == 2)) {
    const int32_t h = items::WrapItemText(items::ItemText(hovered, true), textWidth);
    const int32_t dx = mX + mGridLeft, dy = mY + mGridTop + 3 * items::kSlot + 40;
    for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
      const char16_t* line = g.mWrappedLines[size_t(k)].c_str();
      if (shelf) {
        gRenderer2D->SetColor(0xFFFFFF00u);
        gRenderer2D->DrawFontTextShadowed(gFont13, dx - 35, dy - 70 + k * (h - 3), line, TextAlign::Left);
      } else {
        gRenderer2D->SetColor(0xFF9B9B00u);
        gRenderer2D->DrawFontTextShadowed(gFont13, dx + 5, dy + k * h, line, TextAlign::Left);
      }
    }
  }
  if (TextButton(gFont13, gGuiText[80], mX + mWidth / 2 - 100, mY + mHeight - 30, 200, 20, 155, 155, 0, 255, 255, 0))
    g.CloseBoxMenu();
}

void MenuBox::UpdateBin() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  const bool brown = g.mBoxKind == 9;
  const char16_t* picture = brown ? u"menu_mulltonne_braun.png" : u"menu_mulltonne.png";
  mWidth = 398, mHeight = 532;
  mPage.GetImageSize(picture, mWidth, mHeight);
  mGridLeft = 70, mGridTop = 90, mColumnGap = 30, mRowGap = brown ? 20 : 40;
  mY = FloorHalf(config.mScreenHeight - mHeight);
  UpdateFade();
  HitTest();
  const int32_t alpha = GetAlpha();
  // The same slide as in Update, but 80 pixels further left: a bin 398 wide on a 1024 screen rests
  // at 1024 - 438 - 80 = 506.
  mX = config.mScreenWidth - alpha * (mWidth + 40) / 255 - 80;
  mPage.Draw(picture, mX, mY, 0, 0, 255, 255, 255, alpha);

  int32_t hovered = 0;
  // Taking the last item closes the bin. One that was already empty when opened stays open, since
  // UpdateItems returns true only for a take.
  if (UpdateItems(4, 2, hovered) && g.mSceneBoxItems.empty()) g.mBoxOpen = 0;

  if (hovered > 0) {
    const int32_t h = items::WrapItemText(items::ItemText(hovered), 220);
    const int32_t dx = mX + 70 - 20, dy = mY + 90 + 3 * items::kSlot - 30;
    for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
      const char16_t* line = g.mWrappedLines[size_t(k)].c_str();
      // The black copy, one pixel right and down, has to come first so that the white text lies
      // over its shadow.
      gRenderer2D->SetColor(0xFF000000u);
      gRenderer2D->DrawFontText(gFont13, dx + 1, dy + 1 + k * (h - 5), line, TextAlign::Left);
      gRenderer2D->SetColor(0xFFFFFFFFu);
      gRenderer2D->DrawFontText(gFont13, dx, dy + k * (h - 5), line, TextAlign::Left);
    }
  }
  if (TextButton(gFont13, gGuiText[80], mX + 100, brown ? mY + mHeight : mY + mHeight - 30, 120, 20, 255, 255, 0,
                 255, 255, 255))
    g.CloseBoxMenu();
}

}  // namespace Scene
