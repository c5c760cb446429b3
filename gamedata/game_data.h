// The one game-state object.
#pragma once

#include <array>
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

  // Person script tables, indexed by person uid: repository slot and context
  // handle of the person's script; -1 = none.
  static constexpr std::array<int32_t, 255> kNoScripts = [] {
    std::array<int32_t, 255> none{};
    none.fill(-1);
    return none;
  }();
  std::array<int32_t, 255> mScriptSlotOfPerson = kNoScripts;
  std::array<int32_t, 255> mScriptContextOfPerson = kNoScripts;
};

cGameData& GetGameData();
