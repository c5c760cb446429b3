/*
 * Looks up items in the prototype table and does the small jobs the item menus share. The flag and
 * text helpers go through Item, so an id of 0 or below, or one without a prototype, reads as false
 * or as an empty text. WrapItemText leaves its lines in the game data, so a caller has to draw
 * them before another text is wrapped.
 */
#include "gui/menus/item_menus.h"

#include "app/shell/game_app.h"
#include "app/shell/text_wrap.h"
#include "character/character.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "quillonu/font.h"
#include "platform/sound.h"

namespace Scene::items {

Character* Hero() { return GetGameData().mHero; }

const ItemPrototype* Item(int32_t id) { return id > 0 ? GetPrototypeTable().GetItem(id) : nullptr; }

bool IsUsable(int32_t id) {
  const ItemPrototype* item = Item(id);
  return item && item->mValues[1] != 0;
}

bool IsKeptAfterUse(int32_t id) {
  const ItemPrototype* item = Item(id);
  return item && item->mValues[2] != 0;
}

bool IsNotStorable(int32_t id) {
  const ItemPrototype* item = Item(id);
  return item && item->mValues[6] != 0;
}

bool HasActionMenuFlag(int32_t id) {
  const ItemPrototype* item = Item(id);
  return item && item->mLastValue != 0;
}

std::u16string ItemText(int32_t id, bool alwaysBreak) {
  const ItemPrototype* item = Item(id);
  if (!item) return {};
  std::u16string text = item->mDisplayName;
  if (alwaysBreak || !item->mSecondText.empty()) text += u"#" + item->mSecondText;
  return text;
}

void DrawItemPicture(int32_t id, int32_t x, int32_t y, int32_t alpha) {
  const ItemPrototype* item = Item(id);
  if (!item) return;
  GetPrototypeTable().GetItemSheet().Draw(item->mPicture.c_str(), x, y, 0, 0, 255, 255, 255, alpha);
}

int32_t WrapItemText(const std::u16string& text, int32_t width) {
  WrapText(GetGameData(), false, text.c_str(), width, gFont13);
  // Without the font the returned height stays 0.
  int size[2] = {0, 0};
  if (gFont13) gFont13->MeasureText(text.c_str(), size);
  return size[1];
}

int32_t RowOffset(int32_t row, int32_t rowGap) {
  // With a row gap of 17 the rows start at 0, 82 + 17 + 1 = 100 and 2 x 99 - 2 = 196. A row above
  // 2 gets the offset of row 2.
  if (row <= 0) return 0;
  if (row == 1) return kSlot + rowGap + 1;
  return 2 * (kSlot + rowGap) - 2;
}

void HeroTakes(int32_t item) {
  Character* hero = Hero();
  if (!hero) return;
  hero->GetInventory().AddItem(item);
  GetGameData().mTakenItem = item;
  // Runs last, so the event finds the item already added and named in mTakenItem.
  hero->CallScriptEvent("on_take");
}

void ClearAnimationName(Character& person) { person.mPreviousClipName.clear(); }

void WearCostume(Character& person, const std::string& costume) { person.WearCostume(costume); }

}  // namespace Scene::items
