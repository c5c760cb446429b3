/*
 * Fills a working shelf from the shop list in the game data, slides the page in from the right as
 * it fades in, and handles pointing and buying in one pass over the shelf. Update copies the open
 * shop's offers into g.mShopShelf when mPrepared is 0; a purchase erases from that copy, while
 * g.mShopItems stays as it is. Buying the last offer closes the shop. Without a hero the money
 * counts as 0 and nothing can be bought.
 */
#include "gui/menus/menu_shop.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/cursor.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {
constexpr int32_t kOffers = 12;
// Halves rounding down for negative values too: -5 gives -3, where plain division gives -2. The
// difference is negative when the page is taller than the screen.
int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

void MenuShop::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_shop");
  mPage.GetImageSize(u"regal.png", mWidth, mHeight);
  mPrepared = 0;
  if (Character* hero = items::Hero()) hero->QuickClearSlot();
}

void MenuShop::Update() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  mY = FloorHalf(config.mScreenHeight - mHeight);
  UpdateFade();
  HitTest();
  const int32_t alpha = GetAlpha();
  if (g.mShopOpen) {
    if (alpha == 33) mPrepared = 0;
    // Alpha drives the slide: at 0 the page starts at the right screen edge, at 255 it lies mWidth
    // + 20 pixels further left. A 300 pixel page at alpha 51 has moved 64 pixels.
    mX = config.mScreenWidth - alpha * (mWidth + 20) / 255;
  } else {
    mX = 90;
  }
  mPage.Draw(u"regal.png", mX, mY, 0, 0, 255, 255, 255, alpha);
  // A script opening another shop while this one is open gets that shop's offers.
  if (mShelfNumber != g.mShopNumber) mPrepared = 0;
  if (!mPrepared) {
    g.mShopShelf.clear();
    for (const ShopItemRecord& offer : g.mShopItems)
      if (offer.mShop == g.mShopNumber) g.mShopShelf.push_back(offer);
    mShelfNumber = g.mShopNumber;
    mPrepared = 1;
  }

  Character* hero = items::Hero();
  const int32_t tx = mX + 40, ty = mY + 30 + 3 * items::kSlot + 65;
  int32_t hovered = 0;
  for (size_t i = 0; i < g.mShopShelf.size(); ++i) {
    const int32_t n = int32_t(i) + 1;
    // Offers past the twelfth stay on the shelf undrawn and move up into view when an earlier one
    // is bought.
    if (n > kOffers) continue;
    const ShopItemRecord offer = g.mShopShelf[i];
    // Four offers a row: the seventh lands in row 1, column 2.
    const int32_t r = (n - 1) / 4, c = (n - 1) % 4;
    const int32_t x = mX + 40 + c * (items::kSlot + 5);
    const int32_t y = mY + 30 + items::RowOffset(r, 17);
    if (IsMouseInRect(x, y, x + items::kSlot, y + items::kSlot)) {
      const int32_t money = hero ? hero->GetInventory().GetMoney() : 0;
      uint32_t tint;
      if (offer.mNumber <= money) {
        tint = 0x0000FF00u;
        mPage.Draw(u"items_rahmen.tga", x, y, 0, 0, 0, 255, 0, alpha);
        GetCursor().SetCursor(u"to_left", 28);
        if (g.mLeftClick && hero) {
          g.ClearClicks();
          items::HeroTakes(offer.mItem);
          g.PlaySoundEffect(8);
          hero->GetInventory().SetMoney(money - offer.mNumber);
          g.mShopShelf.erase(g.mShopShelf.begin() + std::ptrdiff_t(i));
          if (g.mShopShelf.empty()) g.mShopOpen = 0;
          // The erase has shifted the offers behind index i, so the pass ends here; the rest of
          // the shelf is drawn again next frame.
          return;
        }
      } else {
        tint = 0x00FF0000u;
        mPage.Draw(u"items_rahmen.tga", x, y, 0, 0, 255, 0, 0, alpha);
        if (g.mLeftClick) {
          g.ClearClicks();
          g.PlaySoundEffect(13);
        }
      }
      hovered = offer.mItem;
      gRenderer2D->SetColor((uint32_t(alpha) << 24) | tint);
      gRenderer2D->DrawFontTextShadowed(gFont13, tx + 300, ty - 20,
                                        txt::FormatW(u"%s %d", gGuiText[26], offer.mNumber).c_str(),
                                        TextAlign::Left);
    }
    items::DrawItemPicture(offer.mItem, x, y, alpha);
  }
  // The pointed offer's name and description under the shelf.
  if (hovered > 0) {
    // WrapItemText leaves the lines in g.mWrappedLines, which the loop reads at once.
    const int32_t h = items::WrapItemText(items::ItemText(hovered), 380);
    for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
      const char16_t* line = g.mWrappedLines[size_t(k)].c_str();
      gRenderer2D->SetColor(0xFF323232u);
      gRenderer2D->DrawFontText(gFont13, tx + 6, ty + 1 + k * (h - 4), line, TextAlign::Left);
      gRenderer2D->SetColor(0xFFFFFFD2u);
      gRenderer2D->DrawFontText(gFont13, tx + 5, ty + k * (h - 4), line, TextAlign::Left);
    }
  }
}

}  // namespace Scene
