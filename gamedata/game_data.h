// The one game-state object.
#pragma once

#include <cstdint>
#include <string>

namespace snd { class Sound; }

struct cGameData {
  snd::Sound* mMusic = nullptr;       // the music sound object, may be null
  uint8_t mFullscreenWanted = 0;
  uint8_t mApplyWindowMode = 0;
  uint8_t mQuitRequested = 0;
  std::u16string mUserFolder;     // per-language folder of the user's files
  std::u16string mSaveFolder;     // mUserFolder + "/save"
  std::u16string mProgramFolder;  // working folder at start
};

cGameData& GetGameData();
