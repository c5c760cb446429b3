// The one game-state object.
#pragma once

#include <cstdint>

namespace snd { class Sound; }

struct cGameData {
  snd::Sound* mMusic = nullptr;       // the music sound object, may be null
  uint8_t mFullscreenWanted = 0;
  uint8_t mApplyWindowMode = 0;
  uint8_t mQuitRequested = 0;
};

cGameData& GetGameData();
