// The clock panel at the top (slot 29): time, date and weekday, a fast run of
// game time ("SPEED TIME") and its stop, pause and resume, and a jump panel
// that advances the clock by 3, 6, 12 or 24 hours unless an appointment of
// the hero forbids it.
#pragma once

#include <array>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuTime : public MenuPrototype {
 public:
  MenuTime() : MenuPrototype(0, 0, 148, 98) { mPanelTimer.Start(); }
  void Init() override;
  void Update() override;

  // Starts a fast run: 60 game minutes, or up to an armed appointment of
  // today within the coming hour.
  void StartFastRun();
  // Which of the jumps +3, +6, +12, +24 today's armed appointments allow.
  static std::array<bool, 4> AllowedJumps();

  int32_t mPanelAlpha = 0;
  int32_t mPanelFade = 0;
  nUtil::cTimer mPanelTimer;
};

}  // namespace Scene
