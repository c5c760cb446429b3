/*
 * Keeps a person's items, selection and money, and mirrors part of the hero's list into the game
 * data. Items enter the list through Append and leave through RemoveItem or RemoveAt, which
 * consult ForgetHeroFlagsFor before erasing, so that is where the hero's flags change. Other
 * people's lists use the same code but never touch those flags. AddItem puts mixing and the
 * costume on top of Append, while RestoreItem goes straight to it.
 */
#include "character/inventory.h"

#include <algorithm>

#include "character/character.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"

namespace {

constexpr int kCostumeItem = 142;
constexpr int kLaptopItem = 108;
constexpr int kDetectorItem = 215;

bool IsItem65Kind(int item) { return item >= 65 && item <= 68; }

}  // namespace

bool cInventory::OwnerIsHero() const { return mOwner && GetGameData().mHero == mOwner; }

void cInventory::AddMoney(int amount) {
  // Summed in 64 bits so that the result can be clamped: 100 with -150 gives 0, and a sum past the
  // int range stays at 0x7FFFFFFF.
  const long long sum = static_cast<long long>(mMoney) + amount;
  mMoney = sum < 0 ? 0 : (sum > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(sum));
}

int cInventory::CountItem(int item) const { return static_cast<int>(std::count(mItems.begin(), mItems.end(), item)); }

int cInventory::GetAt(int index) const {
  if (index < 0 || index >= GetCount()) return 0;
  return mItems[static_cast<size_t>(index)];
}

void cInventory::Append(int item) {
  mItems.push_back(item);
  if (!OwnerIsHero()) return;
  cGameData& game = GetGameData();
  if (IsItem65Kind(item)) game.mHasItem65 = 1;
  if (item == kLaptopItem) game.mHasLaptop = 1;
}

bool cInventory::AddItem(int item, int) {
  const ItemPrototype* prototype = GetPrototypeTable().GetItem(item);
  const int partner = prototype ? prototype->mMixPartner : 0;
  const int result = prototype ? prototype->mMixResult : 0;
  // If A names partner B and result C, adding A while B is held removes B and appends C. The
  // result goes through Append, so it starts no further mix.
  if (partner > 0 && result > 0 && CountItem(partner) > 0) {
    RemoveItem(partner);
    Append(result);
    cGameData& game = GetGameData();
    game.mHeldItem = -1;
    game.mMixedItem = result;
    GetStory().SetFlag("new item by mixed");
    return true;
  }
  Append(item);
  if (item == kCostumeItem && mOwner) mOwner->AddCostum("mantia");
  return true;
}

void cInventory::RestoreItem(int item) { Append(item); }

void cInventory::SelectItem(int item) {
  if (item <= 0) {
    mSelected = 0;
    return;
  }
  mSelected = item;
  if (item == kDetectorItem && mOwner) {
    // The timer restarted is the hero's, whoever selects the detector.
    if (Character* hero = GetGameData().mHero) hero->mTimers[Character::kDetectorTimer].Restart();
  }
  if (!OwnerIsHero() && CountItem(item) == 0) AddItem(item);
}

void cInventory::ForgetHeroFlagsFor(int n, int leavingIndex) {
  if (!OwnerIsHero()) return;
  cGameData& game = GetGameData();
  if (!game.mHasItem65 && !game.mHasLaptop) return;
  for (int i = 0; i < GetCount(); ++i) {
    // Another copy stays behind, so the flags keep their values; the leaving entry is still in the
    // list and is skipped by its index.
    if (i != leavingIndex && mItems[static_cast<size_t>(i)] == n) return;
  }
  if (IsItem65Kind(n)) game.mHasItem65 = 0;
  if (n == kLaptopItem) game.mHasLaptop = 0;
}

void cInventory::RemoveItem(int item) {
  if (item == mSelected) mSelected = 0;
  const auto it = std::find(mItems.begin(), mItems.end(), item);
  if (it != mItems.end()) {
    // Has to come before the erase, since the index refers to the list with the entry still in it.
    ForgetHeroFlagsFor(item, static_cast<int>(it - mItems.begin()));
    mItems.erase(it);
  }
  if (item == kCostumeItem && OwnerIsHero()) mOwner->SetNormalCloth();
}

void cInventory::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return;
  ForgetHeroFlagsFor(mItems[static_cast<size_t>(index)], index);
  mItems.erase(mItems.begin() + index);
}

int cInventory::GetSelectedFixedValue() const {
  const ItemPrototype* prototype = GetPrototypeTable().GetItem(mSelected);
  return prototype ? prototype->GetFixedValue() : 0;
}
