/*
 * Closes the game's menus and modes, sets the music channels' volume and reads the logo list, all
 * on the one cGameData object. EndModes and ResetModes first hand back the items held by the box
 * and the laboratory, then clear the open flags. The order matters because the box's items return
 * only while its flag is still set.
 */
#include "gamedata/game_data.h"

#include "app/shell/config.h"
#include "app/files/csv_table.h"
#include "app/files/log.h"
#include "character/character.h"
#include "platform/sound.h"
#include "platform/text/text.h"

// mTimeScaleNormal starts at 0.0f, so the clock rate is 0 after construction.
cGameData::cGameData() {
  // The time scales are set by the configuration later; until the game start
  // copies them in, the clock rate stays at this first value.
  mClockRate = static_cast<double>(mTimeScaleNormal);
}

cGameData::~cGameData() = default;

bool cGameData::IsAnyModeOpen() const {
  // mDialogOpen, mSmsOpen, mMapOpen and mF1Open are not tested, so one of them alone does not
  // count as an open mode.
  return mLogOpen || mContextOpen || mSpeechOpen || mLappyOpen || mSureOpen || mInventoryOpen || mMainOpen ||
         mOptionsOpen || mPersonChoiceOpen || mShopOpen || mAviOpen || mExtraModeOpen || mLaboratoryOpen ||
         mChangeOpen || mBoxOpen || mPostOpen || mTestOpen || mPuzzleOpen || mPlanetOpen || mMp3Open || mKeyOpen ||
         mFileDialogOpen || mDebugOpen || mHelpOpen;
}

namespace {

// The flags both EndModes and ResetModes clear (all but the answer picker).
void ClearModeFlags(cGameData& g) {
  g.mLogOpen = 0;
  g.mContextOpen = 0;
  g.mLappyOpen = 0;
  g.mSureOpen = 0;
  g.mInventoryOpen = 0;
  g.mMainOpen = 0;
  g.mOptionsOpen = 0;
  g.mPersonChoiceOpen = 0;
  g.mShopOpen = 0;
  g.mAviOpen = 0;
  g.mExtraModeOpen = 0;
  g.mLaboratoryOpen = 0;
  g.mChangeOpen = 0;
  g.mBoxOpen = 0;
  g.mSmsOpen = 0;
  g.mPostOpen = 0;
  g.mTestOpen = 0;
  g.mPuzzleOpen = 0;
  g.mPlanetOpen = 0;
  g.mMp3Open = 0;
  g.mKeyOpen = 0;
  g.mFileDialogOpen = 0;
  g.mMapOpen = 0;
  g.mDebugOpen = 0;
  g.mTimeMenuState = 0;
  g.mF1Open = 0;
}

}  // namespace

void cGameData::EndModes() {
  // Must run before the flags are cleared, since the condition reads them.
  if (mContextOpen || mTestOpen || mDialogOpen || mSpeechOpen) MuteAudio(false);
  CloseItemMenus();
  ClearModeFlags(*this);
  mSpeechOpen = 0;
}

void cGameData::ResetModes() {
  CloseItemMenus();
  ClearModeFlags(*this);
  mQuestBarMode = 0;
}

void cGameData::ReturnSceneBoxItems() {
  mBoxItems.insert(mBoxItems.end(), mSceneBoxItems.begin(), mSceneBoxItems.end());
  // Emptying the list keeps a second call from adding the same items again.
  mSceneBoxItems.clear();
}

void cGameData::CloseBoxMenu() {
  if (mBoxOpen) ReturnSceneBoxItems();
  mBoxOpen = 0;
}

bool cGameData::CloseLaboratory() {
  // Four entries mean a finished mix: index 3 is the result, and the three before it are used up.
  // With two entries, both go back.
  const bool mixed = mLaboratoryItems.size() == 4;
  if (mHero) {
    cInventory& inventory = mHero->GetInventory();
    if (mixed) {
      inventory.AddItem(mLaboratoryItems[3]);
    } else {
      for (int32_t item : mLaboratoryItems) inventory.AddItem(item);
    }
  }
  // Runs without a hero too; the items are then dropped and the result is false.
  mLaboratoryItems.clear();
  mLaboratoryOpen = 0;
  return mixed && mHero;
}

void cGameData::CloseItemMenus() {
  CloseBoxMenu();
  CloseLaboratory();
}

void cGameData::ResumeAudio() {
  mSpeechOpen = 0;
  MuteAudio(false);
}

void cGameData::MuteAudio(bool mute) {
  // Set before the early return below, so the pause state changes even when the configuration
  // mutes the sound.
  mPaused = mute ? 1 : 0;
  auto set = [](snd::Sound* sound, float volume) {
    if (sound) sound->SetVolume(volume);
  };
  // With the conversation box open, a mute request sets mPaused but takes the restoring branch, so
  // the music stays audible.
  if (!mute || mDialogOpen) {
    if (GetConfig().mMute) return;
    set(mScriptMusic, mScriptMusicVolume);
    set(mPlayerTrack, mPlayerVolume);
    set(mMusic, mMusicVolume);
    set(mVoice, mMusicVolume);
  } else {
    set(mPlayerTrack, 0.0f);
    set(mScriptMusic, 0.0f);
    set(mMusic, 0.0f);
    set(mVoice, 0.0f);
  }
}

void cGameData::LoadLogos() {
  static const char16_t kPath[] = u"data/logos/list.csv";
  // Reset first, so a missing file leaves no logos.
  mLogoCount = 0;
  cCsvTableW table;
  if (!table.Load(kPath)) {
    GetLog().Error(u"File %s not found", kPath);
    return;
  }
  // The first row is the header.
  while (table.NextRow()) {
    const std::u16string& first = table.GetCell(0);
    if (!first.empty() && first[0] == u'*') break;
    if (table.IsCommentRow() || (!first.empty() && first[0] == u';')) continue;
    // Tested before writing, which keeps n within 0..4; a sixth logo row ends the reading.
    if (mLogoCount >= kMaxLogos) {
      GetLog().Warning(u"%s: more than %d logos, the rest is ignored", kPath, kMaxLogos);
      break;
    }
    const size_t n = static_cast<size_t>(mLogoCount);
    mLogoNames[n] = first;
    // A fade step takes at most a second (a fade at most 255 of them), a logo
    // stands at most a minute: the sequence always ends.
    bool moved = false;
    // The three calls share moved, so a row gets at most one warning. A step of 0.01 s makes a
    // 255-step fade last 2.55 s.
    mLogoFadeInStep[n] = WithinRange(txt::ParseDouble(std::u16string_view(table.GetCell(1))), 0.0, 1.0, moved);
    mLogoHold[n] = WithinRange(txt::ParseDouble(std::u16string_view(table.GetCell(2))), 0.0, 60.0, moved);
    mLogoFadeOutStep[n] = WithinRange(txt::ParseDouble(std::u16string_view(table.GetCell(3))), 0.0, 1.0, moved);
    if (moved) {
      GetLog().Warning(u"%s: the times of logo %s lie outside 0..1 s a fade step and 0..60 s held; taken as %g, %g, %g",
                       kPath, first.c_str(), mLogoFadeInStep[n], mLogoHold[n], mLogoFadeOutStep[n]);
    }
    ++mLogoCount;
  }
}

cGameData& GetGameData() {
  static cGameData data;
  return data;
}
