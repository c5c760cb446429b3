// One storage place of the scene (slot 28): a bin (kinds 0 and 9), a shelf
// (1) or a cabinet (2). A click takes a stored item into the hero's
// inventory; the hero puts items in from the suitcase beside it.
#pragma once

#include "gui/menu_prototype.h"

namespace Scene {

class MenuBox : public MenuPrototype {
 public:
  MenuBox() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  void Update() override;
  // The view of the bins (kinds 0 and 9).
  void UpdateBin();

  int32_t mGridLeft = 60;
  int32_t mGridTop = 60;
  int32_t mColumnGap = 5;
  int32_t mRowGap = 30;

 private:
  // The stored items in `columns` columns, at most `shown`; true when one
  // was taken. The pointed item goes to `hovered`.
  bool UpdateItems(int32_t shown, int32_t columns, int32_t& hovered);
};

}  // namespace Scene
