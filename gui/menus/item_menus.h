// What the suitcase, shop, storage box, exchange and laboratory share: the
// hero and its items, the item prototypes' flags and texts, the item pictures
// and the few things the menus do to the hero.
#pragma once

#include <cstdint>
#include <string>

namespace snd {
class Sound;
}
class Character;
class cInventory;
struct ItemPrototype;

namespace Scene::items {

// The slot size of every item grid.
constexpr int32_t kSlot = 82;

Character* Hero();
// The prototype of an item; null for 0 and items without a row.
const ItemPrototype* Item(int32_t id);
// usable (items.csv column 9), kept after use (10), not storable (14),
// offered by the hero's action menu (16).
bool IsUsable(int32_t id);
bool IsKeptAfterUse(int32_t id);
bool IsNotStorable(int32_t id);
bool HasActionMenuFlag(int32_t id);
// The item's name, then "#" and its description; without "#" when the
// description is empty unless `alwaysBreak`. Empty for an unknown item.
std::u16string ItemText(int32_t id, bool alwaysBreak = false);
// Draws the item's picture from the item picture sheet.
void DrawItemPicture(int32_t id, int32_t x, int32_t y, int32_t alpha);
// Wraps the text to `width` pixels with gFont13 into the game data's wrapped
// lines; the line height gFont13 measures for the whole text.
int32_t WrapItemText(const std::u16string& text, int32_t width);
// The top offset of grid row r (0, 1, 2) with the given row gap: the second
// row lies kSlot + gap + 1 below the first, the third 2 x (kSlot + gap) - 2.
int32_t RowOffset(int32_t row, int32_t rowGap);

// The hero takes an item out of a shop or a box: into the inventory (mixing
// as AddItem does), mTakenItem, the hero's "on_take".
void HeroTakes(int32_t item);
// Forgets the hero's chosen clip so the next animation update picks anew.
void ClearAnimationName(Character& person);
// Puts on a costume the way the hero's mantle rule wants it: "mantia" sets
// the story flag <name>_in_mantia, anything else removes it; "mantia",
// "normal" and "bikini" are worn, other costumes are not.
void WearCostume(Character& person, const std::string& costume);
// Stops a tracked sound, gives its handle back and forgets it.
void StopAndRelease(snd::Sound*& sound);

}  // namespace Scene::items
