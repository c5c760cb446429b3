/*
 * Runs the mixing table, whose items are kept in cGameData so that the suitcase can add to them.
 * Entries 0 to 2 are the inputs, and a fourth entry exists only after a successful Mix and holds
 * the result. The size of that list is therefore the state: below four items can be mixed or taken
 * back, at four only the result can be taken. Taking the result clears the list, and with it the
 * inputs, and closes the table.
 */
#include "gui/menus/menu_laboratory.h"

#include <algorithm>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/gui_symbols.h"
#include "gui/menus/item_menus.h"

namespace Scene {

namespace {
// Half rounded down, also for negatives: -3 gives -((3 + 1) / 2) = -2.
int32_t FloorHalf(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

void MenuLaboratory::Init() {
  mPage.Load(u"data/gui/interface/menu/menu_labor");
  mPage.GetImageSize(u"table3.png", mWidth, mHeight);
  mPage.GetImageSize(u"yellow_off.png", mButtonWidth, mButtonHeight);
  mPrepared = 0;
  mMixing = 0;
  mSlotAlpha = {255, 255, 255, 0};
  // Items a road left on the table go back to the hero before it is emptied.
  cGameData& g = GetGameData();
  // Kept and put back, so that emptying the table here leaves the open state as it was.
  const uint8_t open = g.mLaboratoryOpen;
  g.CloseLaboratory();
  g.mLaboratoryOpen = open;
}

bool MenuLaboratory::Mix() {
  cGameData& g = GetGameData();
  const auto& table = g.mLaboratoryItems;
  // A fourth entry means a result is already waiting, so there is no second mix.
  if (table.size() >= 4) return false;
  for (const ExperimentRecord& recipe : g.mExperiments) {
    // Each input takes the first table position holding it that no earlier
    // input took, so a recipe naming one item twice needs it twice.
    std::array<bool, 4> used = {};
    // For a recipe A, A, B and a table A, B, A, the first A takes position 0, the second A
    // position 2 and B position 1.
    for (int32_t input : recipe.mIngredients) {
      for (size_t p = 0; p < table.size(); ++p) {
        if (!used[p] && table[p] == input) {
          used[p] = true;
          break;
        }
      }
    }
    // All three positions must have been claimed, so fewer than three items on the table never
    // match.
    if (used[0] && used[1] && used[2]) {
      mMixing = 1;
      g.mLaboratoryItems.push_back(recipe.mResult);
      return true;
    }
  }
  return false;
}

void MenuLaboratory::Update() {
  cGameData& g = GetGameData();
  const cConfig& config = GetConfig();
  mY = FloorHalf(config.mScreenHeight - mHeight);
  UpdateFade();
  HitTest();
  int32_t alpha = GetAlpha();
  if (mMixing) {
    for (size_t i = 0; i < 3; ++i)
      if (mSlotAlpha[i] > 0) mSlotAlpha[i] = std::max(0, mSlotAlpha[i] - 5);
    // After a mix the result fades in by 5 per Update, never brighter than the menu itself.
    if (mSlotAlpha[3] < alpha) mSlotAlpha[3] = std::min(alpha, mSlotAlpha[3] + 5);
  }
  if (g.mLaboratoryOpen) {
    if (alpha == 33) mPrepared = 0;
    // Slides in from the right: at alpha 0 the left edge is at the screen's right border, at 255
    // the table stands 20 pixels clear of it.
    mX = config.mScreenWidth - alpha * (mWidth + 20) / 255;
  } else {
    mX = 90;
  }
  mPage.Draw(u"table3.png", mX, mY, 0, 0, 255, 255, 255, alpha);

  auto& table = g.mLaboratoryItems;
  if (table.size() < 4) {
    // Mix runs only on a press, and the sound only follows a match; an unknown mixture changes
    // nothing.
    if (PictureButton(u"yellow_off.png", u"yellow_over.png", mX + 163, mY + 177, mButtonWidth, mButtonHeight) &&
        Mix())
      g.PlaySoundEffect(8);
  } else {
    mPage.Draw(u"yellow_off.png", mX + 163, mY + 177, 0, 0, 255, 255, 255, alpha);
  }

  const bool mixed = table.size() == 4;
  // Once mixed, the loop starts at the result, so the inputs are neither drawn nor clickable.
  for (size_t i = mixed ? 3 : 0; i < table.size() && i < 4; ++i) {
    const int32_t x = mX + kSlotX[i], y = mY + kSlotY[i];
    const int32_t item = table[i];
    if (IsMouseInRect(x, y, x + items::kSlot, y + items::kSlot)) {
      GetCursor().SetCursor(u"to_left", 28);
      if (g.mLeftClick) {
        g.ClearClicks();
        Character* hero = items::Hero();
        if (hero) hero->GetInventory().AddItem(item);
        g.PlaySoundEffect(8);
        if (mixed) {
          g.mMixedItem = item;
          GetStory().SetFlag("new item by mixed");
          table.clear();
          g.mLaboratoryOpen = 0;
        } else {
          // Items behind the one taken move up one slot.
          table.erase(table.begin() + std::ptrdiff_t(i));
        }
        // The list being walked has just changed, so the loop must not go on.
        return;
      }
    }
    // The flag is tested so that the items vanish at once on closing, while the table itself still
    // fades.
    if (g.mLaboratoryOpen) items::DrawItemPicture(item, x, y, mSlotAlpha[i]);
  }
}

}  // namespace Scene
