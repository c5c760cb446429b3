// The level music: region sounds follow the centre of the view, the music
// volume fades slowly, the music player's track goes on or repeats, and the
// music of the scene's music table entry starts once the scene has run for
// five game minutes (and again whenever it has ended).
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_mp3.h"
#include "platform/sound.h"
#include "scene/game_clock.h"
#include "scene/state_game.h"

namespace Scene {

namespace {
constexpr double kFadeSeconds = 1.0;
constexpr float kFadeStep = 0.01f;
constexpr double kMusicDelayMinutes = 5.0;
}  // namespace

bool cStateGame::MusicFadeStep() {
  cGameData& game = GetGameData();
  if (game.mMusicFadeOut) {
    if (mMusicTimer.TimeSinceStart() <= kFadeSeconds) return false;
    mMusicTimer.Restart();
    if (game.mMusicFadeVolume > kFadeStep) {
      game.mMusicFadeVolume -= kFadeStep;
    } else {
      game.mMusicFadeVolume = 0.0f;
      game.mMusicFadeOut = 0;
    }
    snd::SetVolume(game.mMusic, game.mMusicFadeVolume);
    snd::SetVolume(game.mScriptMusic, game.mMusicFadeVolume);
    return true;
  }
  if (game.mMusicFadeIn) {
    if (mMusicTimer.TimeSinceStart() <= kFadeSeconds) return false;
    mMusicTimer.Restart();
    if (game.mMusicFadeVolume < game.mMusicVolume) {
      game.mMusicFadeVolume += kFadeStep;
    } else {
      game.mMusicFadeIn = 0;
      game.mMusicFadeVolume = game.mMusicVolume;
    }
    snd::SetVolume(game.mMusic, game.mMusicFadeVolume);
    snd::SetVolume(game.mScriptMusic, game.mMusicVolume);
    return true;
  }
  return false;
}

void cStateGame::ChooseLevelMusic() {
  cGameData& game = GetGameData();
  const std::string name = game.GetSceneMusic();
  if (name == "-") {
    snd::StopAndRelease(game.mMusic);
  } else if (name == "*") {
    if (snd::HasFinished(game.mMusic)) snd::StopAndRelease(game.mMusic);
  } else if (!name.empty()) {
    const std::string file = "data/sound/music/" + name + ".ogg";
    if (!game.mMusic || name != game.mLevelMusicName || game.mMusic->IsFinished()) {
      snd::StopAndRelease(game.mMusic);
      game.mMusic = game.mSoundEngine ? game.mSoundEngine->Play2D(file, false, false, true) : nullptr;
    }
    game.mLevelMusicName = name;
  }
}

void cStateGame::UpdateMusic() {
  cGameData& game = GetGameData();
  if (GetConfig().mMute || game.IsPaused() || GetStory().FlagPresent("monch")) return;
  game.SetListenerCell(mView.GetViewX() + mView.GetTilesAcross() + 2, mView.GetViewY() + 4);
  game.UpdatePositionalSounds();
  if (MusicFadeStep()) return;

  if (game.mPlayerTrack) {
    // The music player's track holds the other music silent; a finished one
    // is followed by the next (loop) or the same (repeat), or forgotten.
    if (auto* player = dynamic_cast<MenuMp3*>(GetMenuSet().Get(cMenuSet::kMp3))) {
      player->AfterTrack();
    } else if (game.mPlayerTrack->IsFinished()) {
      snd::StopAndRelease(game.mPlayerTrack);
    }
    snd::SetVolume(game.mScriptMusic, 0.0f);
    snd::SetVolume(game.mMusic, 0.0f);
  } else if (game.mScriptMusic) {
    snd::SetVolume(game.mScriptMusic, game.mScriptMusicVolume);
    snd::SetVolume(game.mMusic, 0.0f);
  } else {
    snd::SetVolume(game.mMusic, game.mMusicFadeVolume);
  }

  if (GetGameClock().GetMinuteStamp() - game.mMusicStepTime > kMusicDelayMinutes && game.GetCurrentScene() != 0 &&
      !game.mPlayerTrack && !game.mScriptMusic)
    ChooseLevelMusic();
}

}  // namespace Scene
