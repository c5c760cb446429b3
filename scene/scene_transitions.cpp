// Leaving a scene. Every wish to leave (an exit taken, a script jump, a forced
// scene) sets the requested scene and then the current scene to 0; the
// scene-exit check of the same frame turns the difference into a scene change
// (or, for the requested scenes 0 and 999 and the end of the story, the end
// of the game), and the application enters the requested scene in the next
// frame.
#include <array>

#include "app/files/log.h"
#include "app/shell/cursor.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "platform/sound.h"
#include "scene/game_clock.h"
#include "scene/each_person.h"
#include "scene/state_game.h"
#include "script/script.h"

namespace Scene {

namespace {

void StandardCursor() { GetCursor().SetCursor(u"Standard", 1); }

void StopMusic(cGameData& game) {
  snd::StopAndRelease(game.mMusic);
  snd::StopAndRelease(game.mScriptMusic);
}

void FreePersonScripts(cGameData& game) {
  for (size_t uid = 0; uid < size_t(cGameData::kPersonSlots); ++uid) {
    if (game.mScriptSlotOfPerson[uid] != -1) Scripting::UnloadScript(game.mScriptSlotOfPerson[uid]);
    if (game.mScriptContextOfPerson[uid] != -1) Scripting::FreeContext(game.mScriptContextOfPerson[uid]);
    game.mScriptSlotOfPerson[uid] = -1;
    game.mScriptContextOfPerson[uid] = -1;
  }
  Script::ShutDown();
}

void DisableExits(cMap& level) {
  for (LevelExit& e : level.mLevelExits) e.mEnabled = 0;
}

// The pending-transition bookkeeping every road shares: the scene being left
// is the origin and the last scene; the current scene becomes 0.
void MarkPending(cGameData& game) {
  game.SetOriginScene(game.GetCurrentScene());
  game.SetPreviousScene(game.GetCurrentScene());
  game.mStepCounter = 0;
}

// The out-level table: one column a value.
enum OutLevel { kFrom = 0, kTo, kViewX, kViewY, kPixelX, kPixelY };

}  // namespace

void cStateGame::LeaveByExit(const LevelExit& exit) {
  cGameData& game = GetGameData();
  StandardCursor();
  game.mJumpRequested = 0;
  if (Character* hero = game.mHero) {
    hero->SetScene(exit.mTargetScene);
    hero->SetLastScene(game.GetCurrentScene());
    hero->SetNextScene(exit.mTargetScene);
  }
  game.SetRequestedScene(exit.mTargetScene);
  game.SetNextScene(exit.mFollowScene);
  MarkPending(game);
  RememberView();
  game.SetCurrentScene(0);
}

void cStateGame::HandleSceneClick() {
  cGameData& game = GetGameData();
  // A click on a menu drawn over the scene (the icon bar over an exit) is the
  // menu's, not an order for the hero.
  if (game.mMouseOverMenu) return;
  // With a hero the menu set turns the click into the hero's order.
  if (GetMenuSet().HandleClick()) return;
  if (!game.mLeftClick && !game.mDoubleClick) return;
  if (game.mDialogOpen || game.mTestOpen || GetStory().FlagPresent("monch") || game.IsInterfaceLocked()) return;
  // With a hero the click walks it there (an exit is taken on arrival).
  // Without one the exit under the mouse is taken at once.
  if (game.mHero) {
    WalkHeroOnClick();
    return;
  }
  if (GetCursor().GetActionCode() != 120) return;
  const int i = mLevel.mCurrentExit;
  if (i < 1 || i >= mLevel.mExitCount || i >= cMap::kMaxExits || !mLevel.mLevelExits[size_t(i)].mEnabled) return;
  game.ClearClicks();
  game.mDoubleClick = 0;
  LeaveByExit(mLevel.mLevelExits[size_t(i)]);
}

void cStateGame::CheckTransitions() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  if (game.GetCurrentScene() != 0) {
    const cGameClock& clock = GetGameClock();
    const int heroScene = game.mHero ? game.mHero->GetScene() : game.GetCurrentScene();
    if (story.FlagPresent("all_certificats") && clock.GetWeekday() == 7 && clock.GetHour() == 17 &&
        clock.GetMinute() > 50 && cGameData::RegionOfScene(101) != cGameData::RegionOfScene(heroScene))
      game.mSavedScene = 101;
    // The hero standing in an exit takes it (it asks for the jump).
    if (game.mSavedScene == 0 && game.mHero) game.mHero->TakeExit();
    if (game.mSavedScene != 0) {
      const int forced = game.mSavedScene;
      game.mSavedScene = 0;
      game.SetRequestedScene(forced);
      game.SetNextScene(forced);
      MarkPending(game);
      RememberView();
      game.SetCurrentScene(0);
    } else if (game.mJumpRequested && game.mHero) {
      Character& hero = *game.mHero;
      game.mJumpRequested = 0;
      StandardCursor();
      const int s = hero.GetScene();
      UpdateHeroCountry(game.GetCurrentScene(), s);
      hero.SetNextScene(s);
      game.mStepCounter = 0;
      game.SetRequestedScene(s);
      game.SetNextScene(s);
      MarkPending(game);
      RememberView();
      game.SetCurrentScene(0);
      game.mContextOpen = 0;
      game.MuteAudio(false);
      game.mSpeechOpen = 0;
    }
  }
  DispatchStoryFlagEvent();
  if (game.mLoadSavedGame) game.SetCurrentScene(0);
}

void cStateGame::CheckSceneExit() {
  cGameData& game = GetGameData();
  const bool storyEnded = GetStory().FlagPresent("ENDE");
  const int requested = game.GetRequestedScene();
  if (requested == 0 || requested == 999 || storyEnded) {
    mEndFlag = true;
    LeaveGame();
    game.StopPositionalSounds();
    StopMusic(game);
    if (storyEnded) {
      game.mLeaveGameRequest = 1;
      game.mMainOpen = 0;
      game.mStartLevel = 158;
      game.mNewGameStart = 1;
      game.SetRequestedScene(0);
    } else {
      game.mMusicName = " ";
      game.mNewGameStart = 1;
      game.mLeaveGameRequest = 1;
    }
    return;
  }
  if (game.GetCurrentScene() != requested) {
    if (game.GetCurrentScene() != 0) {
      // A scene asked for straight away (the script's SetNextScene) leaves
      // like every other road: the scene left is the last scene, its view is
      // remembered.
      MarkPending(game);
      RememberView();
    }
    // After every journey exactly one of the country flags is set.
    UpdateHeroCountry(game.mOriginScene, requested);
    game.mSceneChange = 1;
    StopMusic(game);
    LeaveScene();
    game.StopPositionalSounds();
  }
}

void cStateGame::UnloadLevel() {
  mLevel.ResetAnimations();
  GetClipCache().ReleaseAll();
  mLevel.ClearLevelFlags();
  mLevel.Unload();
  mSceneLoaded = false;
  mView.Reset();
}

void cStateGame::LeaveScene() {
  cGameData& game = GetGameData();
  ForEachPerson([](Character& c) {
    c.mAnimationState = 0;
    c.mSavedAnimationState = 0;
    c.mMotionMode = 2;
    c.mPreviousMotionMode = 2;
    c.mClipName.clear();
  });
  mLevel.CallScriptFunction("on_leave");
  mLevel.mScriptExit = -1;
  DisableExits(mLevel);
  UnloadLevel();
  StandardCursor();
  game.mSceneChange = 1;
  game.mMusicFadeOut = 1;
  game.mMusicFadeIn = 0;
  StopMusic(game);
  if (game.mLoadSavedGame) FreePersonScripts(game);
  game.mEscapePressed = 0;
  game.mEnterPressed = 0;
  game.mKeyBytes = {};
  game.ClearClicks();
  game.ClearAllClicks();
  game.mRightClick = 0;
  game.mKeyCtrl = 0;
  game.mDoubleClick = 0;
  game.mDragging = 0;
  GetCursor().SetActionCode(32);
  game.mHoverText.clear();
}

void cStateGame::LeaveGame() {
  cGameData& game = GetGameData();
  DisableExits(mLevel);
  mLevel.CallScriptFunction("on_leave");
  mLevel.mScriptExit = -1;
  UnloadLevel();
  GetCharacterRegistry().DeleteAll();
  game.mHero = nullptr;
  StopMusic(game);
  game.SetMusicFadeOut(false);
  StandardCursor();
  if (game.mLoadSavedGame) FreePersonScripts(game);
  game.mMusicFadeOut = 1;
  game.mMusicFadeIn = 0;
}

void cStateGame::RememberView() {
  cGameData& game = GetGameData();
  auto& table = game.mOutLevel;
  const std::array<int32_t, 6> entry = {game.GetCurrentScene(), game.GetRequestedScene(), mView.GetViewX(),
                                        mView.GetViewY(),       mView.GetPixelX(),        mView.GetPixelY()};
  int row = 0;
  while (row < table.mCount &&
         !(table.mValues[kTo][size_t(row)] == entry[kTo] && table.mValues[kFrom][size_t(row)] == entry[kFrom]))
    ++row;
  if (row == table.mCount) {
    // A full table keeps the pairs it has; the new pair's view is not kept.
    if (table.mCount >= int32_t(table.mValues[0].size())) {
      GetLog().Warning(u"cStateGame: the view of scene %d for scene %d is not kept, the table is full", entry[kFrom],
                       entry[kTo]);
      return;
    }
    ++table.mCount;
  }
  for (size_t v = 0; v < entry.size(); ++v) table.mValues[v][size_t(row)] = entry[v];
}

bool cStateGame::RestoreView() {
  const cGameData& game = GetGameData();
  const auto& table = game.mOutLevel;
  for (int row = 0; row < table.mCount; ++row) {
    if (table.mValues[kFrom][size_t(row)] != game.GetCurrentScene() ||
        table.mValues[kTo][size_t(row)] != game.GetLastScene())
      continue;
    mView.SetView(table.mValues[kViewX][size_t(row)], table.mValues[kViewY][size_t(row)]);
    mView.SetPixel(table.mValues[kPixelX][size_t(row)], table.mValues[kPixelY][size_t(row)]);
    return true;
  }
  return false;
}

void cStateGame::UpdateHeroCountry(int current, int target) {
  static constexpr std::array<const char*, 7> kFlags = {"hero_england", "hero_japan",  "hero_usa",   "hero_germany",
                                                        "hero_russia",  "hero_egypet", "hero_mexico"};
  int flag = -1;
  if (current == 158) {
    switch (target) {
      case 202: flag = 1; break;
      case 302: flag = 3; break;
      case 402: flag = 2; break;
      case 502: flag = 4; break;
      case 602: flag = 5; break;
      case 702: flag = 6; break;
      default: break;
    }
  } else if (target == 158 && current % 100 == 2 && current >= 202 && current <= 702) {
    flag = 0;
  }
  if (flag < 0) return;
  Story& story = GetStory();
  for (size_t i = 0; i < kFlags.size(); ++i)
    if (int(i) != flag) story.RemoveFlag(kFlags[i]);
  story.SetFlag(kFlags[size_t(flag)]);
}

}  // namespace Scene
