// The settings page (slot 1): screen resolution, window or full screen, music
// on or off, and the music and sound volumes. Every change is written to the
// user's config.cfg; the resolution and window changes are carried out by the
// application on its next frame.
#pragma once

#include <array>

#include "gui/menu_prototype.h"

namespace Scene {

class MenuOptions : public MenuPrototype {
 public:
  static constexpr const char16_t* kSheet = u"data/gui/interface/menu/menu_options";
  enum Row { kMusicRow = 0, kSoundRow, kSpeechRow, kResolutionRow, kWindowRow };

  MenuOptions() : MenuPrototype(0, 0, 0, 0) {}
  void Init() override;
  // Nothing while the options are closed.
  void Update() override;

  // The resolution index of the configured screen width (1024, 1280, 1440);
  // another width leaves it as it is.
  void SelectCurrentResolution();
  void DrawVolumeBar(int row, const char16_t* picture, const char16_t* caption);
  // The left button is held on the row's bar: the row's volume follows the mouse.
  bool DragVolumeBar(int row);
  // The page's own fade and the volume drags, every 0.02 s.
  void StepFadeAndVolumes();

  std::array<float, 3> mVolumes{};
  int32_t mResolutionIndex = 0;
  std::array<int32_t, 5> mRowX{};
  std::array<int32_t, 5> mRowY{};
  int32_t mBarWidth = 0;
  int32_t mBarHeight = 0;
};

}  // namespace Scene
