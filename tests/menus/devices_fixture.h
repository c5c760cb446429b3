// The laptop, the quest log and the letter bag over the recording renderer:
// the icon-bar fixture with these menus' sheets, a hero, an empty quest log,
// an empty laptop person log and the GUI texts these menus show set to
// "gui <n>" so that a test can tell which one was drawn.
#pragma once

#include <string>
#include <vector>

#include "hud_fixture.h"

namespace devices_test {

class DevicesTest : public hud_test::HudTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static std::u16string Gui(int n);
  // Opens a menu by its flag and lets it fade in.
  void Open(uint8_t cGameData::*flag);
  // The number of times a text was drawn in the last frame.
  int TextCount(const std::u16string& text) const;
  // The texts of the last frame drawn inside a menu's rectangle (the icon bar
  // and the clock draw beside the menus).
  std::vector<std::u16string> TextsOver(const Scene::MenuPrototype& menu) const;
  // A table widget's row k (from the first visible one) at column offset
  // `offset`, for a table drawn at (x, y).
  static std::pair<int, int> TableRow(int x, int y, int offset, int k) { return {x + offset + 5, y + 40 + 20 * k}; }
};

}  // namespace devices_test
