/*
 * Lists the items of the hero and the talk partner in two cases and swaps one item for another.
 * Update draws the cases and then calls UpdateSide for both sides, or for the partner alone when
 * mBaggageMode is set. The choices are item ids kept in mHeroChoice and mPartnerChoice from frame
 * to frame, with -1 for none. The Exchange and close buttons are handled inside the item loop of
 * UpdateSide, together with the first listed item.
 */
#include "gui/menus/menu_change.h"

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
// Items nobody hands over.
bool NeverShown(int32_t id) { return id == 25 || id == 27 || id == 235; }

}  // namespace

void MenuChange::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_inventory");
  mPage.GetImageSize(u"koffer.png", mWidth, mHeight);
  // The menu is two cases wide; Update halves this again to find where the right one starts.
  mWidth *= 2;
  mY = FloorHalf(GetConfig().mScreenHeight - mHeight);
  mPrepared = 0;
}

void MenuChange::Update() {
  cGameData& g = GetGameData();
  // Without a partner not even the fade advances; the code below reads the partner's name
  // unchecked.
  if (!g.mTalkPartner) return;
  mPrepared = 1;
  UpdateFade();
  HitTest();
  const int32_t alpha = GetAlpha();
  mX = 80;
  mY = FloorHalf(GetConfig().mScreenHeight - mHeight) + 20;
  const int32_t left = mX, right = mX + mWidth / 2;
  mPage.Draw(u"koffer.png", left, mY, 0, 0, 255, 255, 255, alpha);
  mPage.Draw(u"koffer.png", right, mY, 0, 0, 255, 255, 255, alpha);
  // The cast comes before the shift because an alpha of 128 or more would not fit a signed 32-bit
  // value.
  gRenderer2D->SetColor((uint32_t(alpha) << 24) | 0x00FFFFFFu);
  DrawCenteredText(true, g.mTalkPartner->mDisplayName.c_str(), right, mY + 20, mWidth / 2, gFont16Bold);
  if (g.mBaggageMode == 0) {
    UpdateExchangeSide(left, 0);
    UpdateExchangeSide(right, 1);
  } else {
    UpdateBaggage(right);
  }
  if (g.mEscapePressed) {
    g.mEscapePressed = 0;
    g.mChangeOpen = 0;
    mPrepared = 0;
    mHeroChoice = -1;
    mPartnerChoice = -1;
  }
}

void MenuChange::UpdateExchangeSide(int32_t x0, int32_t side) {
  cGameData& g = GetGameData();
  Character* owner = side == 0 ? items::Hero() : g.mTalkPartner;
  if (owner) UpdateSide(x0, *owner, side, false);
}

void MenuChange::UpdateBaggage(int32_t x0) {
  if (Character* partner = GetGameData().mTalkPartner) UpdateSide(x0, *partner, 1, true);
}

bool MenuChange::UpdateSide(int32_t x0, Character& owner, int32_t side, bool baggage) {
  cGameData& g = GetGameData();
  const int32_t alpha = GetAlpha();
  // At most 5 items in the baggage view and 9 for the hero; -1 means no limit for the partner.
  const int32_t limit = baggage ? 5 : (side == 0 ? 9 : -1);
  int32_t& choice = side == 0 ? mHeroChoice : mPartnerChoice;
  bool framed = false;
  int32_t n = 0;
  // The list is copied: a click on Exchange changes the owner's items.
  const std::vector<int> list = owner.GetInventory().GetItems();
  for (int32_t id : list) {
    // Hidden items are skipped before n is counted, so they leave no gap in the grid. The baggage
    // view hides nothing.
    if (!baggage && (NeverShown(id) || (side == 0 && items::IsNotStorable(id)))) continue;
    ++n;
    if (limit > 0 && n > limit) continue;
    int32_t r, c;
    // The first nine fill a 3 x 3 grid: n = 5 gets row 1, column 1. Later ones, which only the
    // unlimited partner side reaches, continue along row 0, so n = 10 gets column 9.
    if (n <= 9) {
      r = (n - 1) / 3, c = (n - 1) % 3;
    } else {
      r = 0, c = n - 1;
    }
    const int32_t x = x0 + 90 + c * (items::kSlot + 10);
    const int32_t y = mY + 24 + 30 + r * items::kSlot;
    items::DrawItemPicture(id, x - 10, y - 10, alpha);
    // The choice is an id, not a position, so of several equal items only the first is framed.
    if (!baggage && !framed && id == choice) {
      framed = true;
      mPage.Draw(u"items_rahmen.png", x, y, 0, 0, 0, 255, 0, alpha);
    }
    // Tied to the hero's first item so that the button appears once a frame. Both counts are
    // checked again because a chosen item may have left its inventory since the click.
    if (!baggage && side == 0 && n == 1 && mHeroChoice > 0 && mPartnerChoice > 0 && g.mTalkPartner &&
        owner.GetInventory().CountItem(mHeroChoice) > 0 &&
        g.mTalkPartner->GetInventory().CountItem(mPartnerChoice) > 0 &&
        TextButton(gFont13, gGuiText[94], x0 + 80, mY + 428, 131, 39, 155, 155, 0, 255, 255, 0)) {
      cInventory& mine = owner.GetInventory();
      cInventory& theirs = g.mTalkPartner->GetInventory();
      // Both items are taken out before either is put in, so neither AddItem meets the copy that
      // is being given away.
      mine.RemoveItem(mHeroChoice);
      theirs.RemoveItem(mPartnerChoice);
      mine.AddItem(mPartnerChoice);
      theirs.AddItem(mHeroChoice);
    }
    if (n == 1 &&
        (TextButton(gFont13, gGuiText[80], x0 + 220, mY + 428, 131, 39, 155, 155, 0, 255, 255, 0) ||
         g.mEscapePressed)) {
      g.mEscapePressed = 0;
      g.mChangeOpen = 0;
    }
    if (IsMouseInRect(x, y, x + 80, y + 80)) {
      mPage.Draw(u"items_rahmen.png", x, y, 0, 0, 255, 255, 255, alpha);
      if (g.mLeftClick) {
        // Clearing the click keeps the other side, updated later in the same frame, from acting on
        // it as well.
        g.ClearClicks();
        if (baggage) {
          mPartnerChoice = id;
        } else {
          choice = id;
        }
        return true;
      }
      const int32_t h = items::WrapItemText(items::ItemText(id), 300);
      gRenderer2D->SetColor(0xFFFFFF37u);
      for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
        gRenderer2D->DrawFontTextShadowed(gFont13, x0 + (baggage ? 80 : 95), mY + 370 + k * (h - 3),
                                          g.mWrappedLines[size_t(k)].c_str(), TextAlign::Left);
      }
    }
  }
  return false;
}

}  // namespace Scene
