/*
 * Runs the suitcase screen, drawing it and handling its input in the same pass. Each Update groups
 * the hero's flat item list into stacks again, so nothing about the items is kept between calls
 * except the page start and the selected stack index. Flags in cGameData decide where a click on a
 * slot goes: to the laboratory table first, then to an open box, otherwise to the hero's
 * selection. The first two share ReleaseFromHero, which takes the item off the hero after it has
 * been added to its new place. UseItem may end Update early, and Close resets the open flags of
 * this menu and its neighbours.
 */
#include "gui/menus/menu_inventory.h"

#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/cursor.h"
#include "app/shell/game_app.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/item_menus.h"
#include "platform/sound.h"
#include "gui/menus/menu_submenu.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"

namespace Scene {

namespace {

constexpr int32_t kPage = 9;
constexpr int32_t kMusicPlayerItem = 222;
constexpr uint32_t kYellow = 0x00FFFF00u;

// Rounds down where plain division rounds toward zero: for -3 and 2 it gives -((3 + 1) / 2) = -2
// and not -1. The divisor has to be positive.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The box open beside the suitcase can take one more item.
bool BoxCanTake(const cGameData& g) {
  // Kind 1 boxes hold 12 items, all others 9.
  const size_t capacity = g.mBoxKind == 1 ? 12 : 9;
  return g.mBoxOpen && g.mSceneBoxItems.size() < capacity;
}

}  // namespace

void MenuInventory::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_inventory");
  // The picture's size becomes the menu's size, which the slide-in and the vertical centring in
  // Update depend on.
  mPage.GetImageSize(u"koffer.png", mWidth, mHeight);
  mSlotWidth = 82;
  mSlotHeight = 82;
  mGridLeft = 80;
  mGridTop = 10;
  mSlotGap = 15;
  mGridTopExtra = 30;
  mHoverItem = 0;
  mSelectedStack = -1;
}

// Items 5, 8, 5 become {5, 2}, {8, 1}. Order follows the first occurrence, so taking one piece of
// a stack can move it if that piece came first. Without a hero the result is empty.
MenuInventory::Stacks MenuInventory::BuildStacks() {
  Stacks stacks;
  Character* hero = items::Hero();
  if (!hero) return stacks;
  for (int32_t id : hero->GetInventory().GetItems()) {
    auto it = std::find_if(stacks.begin(), stacks.end(), [id](const auto& s) { return s.first == id; });
    if (it != stacks.end()) {
      ++it->second;
    } else {
      stacks.emplace_back(id, 1);
    }
  }
  return stacks;
}

void MenuInventory::ReleaseFromHero(int32_t id) {
  cGameData& g = GetGameData();
  // The player's track stops when the player itself leaves the hero.
  if (id == kMusicPlayerItem) snd::StopAndRelease(g.mPlayerTrack);
  if (Character* hero = items::Hero()) hero->GetInventory().RemoveItem(id);
  mSelectedStack = 0;
  const int32_t left = int32_t(BuildStacks().size());
  // Steps back one page when the current one has run empty: with 10 stacks and page two shown
  // (mFirstStack 9), giving away the last stack leaves 9, so mFirstStack becomes 0.
  if (mFirstStack >= left) mFirstStack = std::max(0, mFirstStack - kPage);
}

void MenuInventory::Update() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  Character* hero = items::Hero();
  int32_t alpha = GetAlpha();
  // While open, the suitcase slides in with the fade, from -mWidth at alpha 0 to 80 at alpha 255.
  // While closing it stays at 80 and just fades.
  mX = g.mInventoryOpen ? alpha * (mWidth + 80) / 255 - mWidth : 80;
  mY = FloorDiv(config.mScreenHeight - mHeight, 2) + 20;

  // A snapshot for the whole pass: an item given away below stays in this list until the next
  // Update builds it afresh.
  const Stacks stacks = BuildStacks();
  // Items taken away elsewhere must not leave the pager behind the last page.
  if (mFirstStack > 0 && mFirstStack >= int32_t(stacks.size()))
    mFirstStack = std::max(0, (int32_t(stacks.size()) - 1) / kPage * kPage);

  UpdateFade();
  HitTest();
  alpha = GetAlpha();
  mPage.Draw(u"koffer.png", mX, mY, 0, 0, 255, 255, 255, alpha);

  std::u16string text;
  mHoverItem = 0;
  int32_t n = 0;
  bool arrow = false;
  int32_t arrowX = 0, arrowY = 0, arrowDir = 0;
  const int32_t selected = hero ? hero->GetInventory().GetSelected() : 0;
  for (int32_t i = std::max(0, mFirstStack); i < int32_t(stacks.size()); ++i) {
    const auto [id, count] = stacks[size_t(i)];
    if (id == 0 || !items::Item(id)) continue;
    // Items that cannot be stored are hidden beside a box or an exchange. They are skipped before
    // n is counted, so the following items move up and leave no hole.
    if (items::IsNotStorable(id) && (g.mBoxOpen || g.mChangeOpen)) continue;
    if (++n > kPage) continue;
    // The cell comes from the count of shown items, not from the stack index. The fifth shown item
    // has n = 5, so row 1 and column 1, at mX + 177 and mY + 122.
    const int32_t r = (n - 1) / 3, c = (n - 1) % 3;
    const int32_t x = mX + mGridLeft + c * (mSlotWidth + mSlotGap);
    const int32_t y = mY + mGridTop + mGridTopExtra + r * mSlotHeight;
    // Rows follow each other without a gap, so the 2 pixels taken off keep two slots from being
    // hit at once.
    if (IsMouseInRect(x, y, x + mSlotWidth - 2, y + mSlotHeight - 2)) {
      mPage.Draw(u"items_rahmen.png", x, y, 0, 0, 255, 255, 255, alpha);
      const bool labTakes = g.mLaboratoryOpen && g.mLaboratoryItems.size() < 3;
      if (labTakes || BoxCanTake(g)) GetCursor().SetCursor(u"to_right", 29);
      if (g.mLeftClick) {
        g.PlaySoundEffect(8);
        // Clearing the click at once keeps the buttons further down from reacting to it as well.
        g.ClearClicks();
        if (g.mLaboratoryOpen) {
          if (labTakes) {
            g.mLaboratoryItems.push_back(id);
            ReleaseFromHero(id);
            // Skips the drawing of the item just given away, and leaves mHoverItem at 0 so no text
            // is shown for it. Its cell stays empty for this one pass.
            continue;
          }
        } else if (g.mBoxOpen) {
          if (BoxCanTake(g)) {
            g.mSceneBoxItems.push_back({g.GetCurrentScene(), g.mOpenBoxNumber, id});
            // Set before the event, so it names this item while the script runs; the item leaves
            // the hero only after that.
            g.mTakenItem = id;
            if (hero) hero->CallScriptEvent("on_drop");
            ReleaseFromHero(id);
            continue;
          }
        } else if (hero && id != selected) {
          items::ClearAnimationName(*hero);
          // Item 105 cannot be chosen while InternRoom holds or the costume is "mantia"; the click
          // is still used up.
          const bool refused = id == 105 && (hero->InternRoom() || hero->mCostume == "mantia");
          if (!refused) {
            hero->GetInventory().SetItemToUse(id);
            hero->GetInventory().SelectItem(id);
            mSelectedStack = i;
            if (id == 128 && GetStory().FlagPresent("tutor_inv_drink")) GetStory().RemoveFlag("tutor_inv_drink");
          }
        }
      }
      mHoverItem = id;
    }
    if (i == mSelectedStack) {
      mPage.Draw(u"items_rahmen.png", x, y, 0, 0, 255, 0, 0, alpha);
      text = items::ItemText(id);
    }
    items::DrawItemPicture(id, x, y, alpha);
    // Read again because the click above may have changed the selection in this same pass.
    const int32_t nowSelected = hero ? hero->GetInventory().GetSelected() : 0;
    if (GetStory().FlagPresent("tutor_inv_drink") && id == 128) {
      arrow = true, arrowX = x, arrowY = y, arrowDir = 1;
    } else if (!GetStory().FlagPresent("telboock_used") && id == 223) {
      arrow = true;
      // For item 223 the arrow first points at its slot, and once it is selected at the Use button
      // below. The arrow is only noted here and drawn last, so it lies on top.
      if (nowSelected != 223) {
        arrowX = x, arrowY = y, arrowDir = 1;
      } else {
        arrowX = mX + 10, arrowY = mY + 440, arrowDir = 0;
      }
    }
    if (count > 1) {
      items::DrawItemPicture(id, x + 5, y + 5, alpha);
      gRenderer2D->SetColor((uint32_t(alpha) << 24) | 0x00FFFFFFu);
      gRenderer2D->DrawFontTextShadowed(gFont16Bold, x + 45, y + 45, txt::FormatW(u"%d", count).c_str(),
                                        TextAlign::Left);
    }
  }

  // The pointed item's text wins over that of the selected one.
  if (mHoverItem > 0) text = items::ItemText(mHoverItem);
  if (!text.empty()) {
    const int32_t h = items::WrapItemText(text, 300);
    gRenderer2D->SetColor((uint32_t(alpha) << 24) | kYellow);
    for (int32_t k = 0; k < g.mWrappedLineCount; ++k) {
      gRenderer2D->DrawFontTextShadowed(gFont13, mX + 73, mY + 369 + k * (h - 2),
                                        g.mWrappedLines[size_t(k)].c_str(), TextAlign::Left);
    }
  }

  const int32_t stackCount = int32_t(stacks.size());
  // Rounds up and shows at least one page: 10 stacks give 2, and none still reads "1/1".
  const int32_t pages = std::max(1, stackCount / kPage + (stackCount % kPage ? 1 : 0));
  gRenderer2D->SetColor((uint32_t(alpha) << 24) | kYellow);
  DrawCenteredText(true, txt::FormatW(u"%d/%d", mFirstStack / kPage + 1, pages).c_str(), mX + 183, mY + 334, 64,
                   gFont13);
  // The button call comes second, so on the first page it is not made at all; the right button is
  // tied to a following page in the same way.
  if (mFirstStack > 0 && PictureTextButton(gFont13, u"l_off.png", u"l_over.png", u"", mX + 79, mY + 327, 41, 32))
    mFirstStack = std::max(0, mFirstStack - kPage);
  if (mFirstStack + kPage < stackCount &&
      PictureTextButton(gFont13, u"r_off.png", u"r_over.png", u"", mX + 328, mY + 327, 41, 32))
    mFirstStack += kPage;

  if (!g.mBoxOpen && !g.mChangeOpen && hero) {
    const char16_t* caption = gGuiText[23];
    if (mHoverItem > 0) {
      // The result is not read: with the mouse on a slot it cannot be on the button, as the slots
      // end at mY + 284 and the button starts at mY + 430.
      if (items::IsUsable(mHoverItem)) TextButton(gFont13, caption, mX + 80, mY + 430, 106, 20, 185, 185, 0, 255, 255, 0);
    } else {
      const int32_t item = hero->GetInventory().GetSpecialItem();
      if (item != 0 && hero->GetInventory().CountItem(item) > 0 && items::IsUsable(item) &&
          TextButton(gFont13, caption, mX + 80, mY + 430, 106, 20, 185, 185, 0, 255, 255, 0)) {
        // False means the use has already settled what happens next, so the Close button and the
        // arrow are left out of this pass.
        if (!UseItem(item)) return;
      }
    }
  }

  if (TextButton(gFont13, gGuiText[80], mX + 244, mY + 430, 106, 20, 155, 155, 0, 255, 255, 0) ||
      g.mEscapePressed) {
    Close();
  }

  if (arrow) {
    if (auto* bar = dynamic_cast<MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu)))
      bar->DrawTutorialArrow(arrowX + 85, arrowY + 5, arrowDir);
  }
}

bool MenuInventory::UseItem(int32_t item) {
  cGameData& g = GetGameData();
  Character* hero = items::Hero();
  cInventory& inventory = hero->GetInventory();
  g.mUsedItem = item;
  hero->CallScriptEvent("on_use");
  switch (item) {
    case 142:
      // With item 105 chosen the mantle is left alone and nothing else happens.
      if (inventory.GetSelected() != 105) {
        g.mInventoryOpen = 0;
        hero->UpdateCostume();
      }
      return false;
    case kMusicPlayerItem:
      g.mInventoryOpen = 0;
      g.mShopOpen = 0;
      g.mMp3Open = 1;
      return false;
    case 223:
      hero->ExchangeNumbersWithAll();
      GetStory().SetFlag("telefon_list");
      return false;
    case 266:
      g.mSmsPage = 2;
      g.mPhoneMode = 2;
      g.ResetModes();
      g.mSmsOpen = 1;
      break;
    default:
      break;
  }
  if (!items::IsKeptAfterUse(g.mUsedItem)) {
    const auto& list = inventory.GetItems();
    const auto it = std::find(list.begin(), list.end(), g.mUsedItem);
    // Removes a single piece by its position, so the rest of a stack stays with the hero.
    if (it != list.end()) inventory.RemoveAt(int(it - list.begin()));
    inventory.SetItemToUse(0);
    inventory.ClearSelection();
    const int32_t left = int32_t(BuildStacks().size());
    if (mFirstStack != 0 && mFirstStack >= left) mFirstStack = std::max(0, mFirstStack - kPage);
  }
  return true;
}

void MenuInventory::Close() {
  cGameData& g = GetGameData();
  // Uses up the Escape press, so it does not act a second time.
  g.mEscapePressed = 0;
  g.CloseBoxMenu();
  g.mInventoryOpen = 0;
  g.mShopOpen = 0;
  g.mBoxOpen = 0;
  ResetTooltipFrame();
  // The sound depends on CloseLaboratory returning true, and that is called only while the
  // laboratory is open.
  if (g.mLaboratoryOpen && g.CloseLaboratory()) g.PlaySoundEffect(8);
}

}  // namespace Scene
