// Two suitcases side by side (slot 27): the hero's and the talk partner's. In
// the exchange view one item is chosen on each side and the Exchange button
// swaps them; in the baggage view only the partner's items are listed.
#pragma once

#include "gui/menu_prototype.h"

class Character;

namespace Scene {

class MenuChange : public MenuPrototype {
 public:
  MenuChange() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  // One side of the exchange view: 0 the hero, 1 the partner.
  void UpdateExchangeSide(int32_t x0, int32_t side);
  void UpdateBaggage(int32_t x0);

  int32_t mHeroChoice = -1;
  int32_t mPartnerChoice = -1;

 private:
  // The side's items; true when a click chose one (the pass ends).
  bool UpdateSide(int32_t x0, Character& owner, int32_t side, bool baggage);
};

}  // namespace Scene
