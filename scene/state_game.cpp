#include "scene/state_game.h"

#include "app/files/log.h"
#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/sound.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"
#include "script/registry.h"
#include "script/script.h"

namespace Scene {

cStateGame::cStateGame() : iProcess(u"cStateGame") {}
cStateGame::~cStateGame() = default;

namespace {

// The cells of the bench and bed places of the scene, which strict path
// searches avoid; rectangles reaching past the grid are cut at its edge.
void FillPlaceGrid(cMap& level) {
  cGameData& game = GetGameData();
  for (auto& column : level.mPlaceGrid) column.fill(0);
  const int last = cMap::kPlaceGridSize - 1;
  auto mark = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x <= last && y <= last) level.mPlaceGrid[size_t(x)][size_t(y)] = 1;
  };
  for (size_t i = 0; i < game.mVipPlaces.size(); ++i) {
    const VipPlaceRecord& p = game.mVipPlaces[i];
    if (p.mScene != game.GetCurrentScene()) continue;
    if (!game.IsBenchPlace(int32_t(i)) && !game.IsBedPlace(int32_t(i))) continue;
    for (int x = std::max(p.mLeft, 0); x <= std::min(p.mRight, last); ++x)
      for (int y = std::max(p.mTop, 0); y <= std::min(p.mBottom, last); ++y) mark(x, y);
    mark(int(p.mPointX), int(p.mPointY));
  }
}

void ForceStandardCursor() {
  CCursor& cursor = GetCursor();
  cursor.SetActionCode(32);
  cursor.SetCursor(u"Standard", 1);
  cursor.SetClaim(2);
}

}  // namespace

bool cStateGame::Init(void*) {
  cGameData& game = GetGameData();
  if (game.mQuitRequested) return false;
  mEndFlag = false;
  if (game.mNewGameStart || game.mLoadSavedGame) {
    // A new or loaded game starts the script host afresh; a scene change keeps it.
    Script::Initialize();
  }
  Script::ExposeMap(&mLevel);
  Script::ExposeMapScroller(&mView);
  Script::ExposeStory(&GetStory());
  mLogic.Reset();
  mLogic.SetMap(&mLevel);
  mLogic.SetScroller(&mView);
  game.mDayFlag = 1;  // the scene driver clears both fades again
  game.mNightFlag = 0;
  GetGameClock().Init();
  game.mScrollAllowed = 1;
  game.mBlackoutDelay = 2;
  game.mPersonChoiceOpen = 0;
  game.mRegionSounds.clear();
  game.mQuestHintsOn = 0;
  EnterScene();
  const double stamp = GetGameClock().GetMinuteStamp();
  game.mIdleTimer = stamp;
  game.CollectPlaceSounds();
  game.mMusicStepTime = stamp;
  game.mSpeechOpen = 0;
  game.mDialogOpen = 0;
  game.mExamPartner = nullptr;
  game.ClearTalkCharacter();
  game.SetMusicFadeOut(false);
  game.mMusicFadeVolume = game.mMusicVolume;
  game.mScriptMusicVolume = game.mMusicVolume;
  game.mPlayerVolume = game.mMusicVolume;
  // Whatever the music fields held was stopped and given back when the last
  // scene was left; a journey's music has ended with its screen.
  snd::StopAndRelease(game.mScriptMusic);
  snd::StopAndRelease(game.mMusic);
  FillPlaceGrid(mLevel);
  mMusicTimer.Restart();
  return true;
}

void cStateGame::DrawFrame() {
  if (!gGraphicsDevice || !gRenderer2D) return;
  cGameData& game = GetGameData();
  Story& story = GetStory();
  CCursor& cursor = GetCursor();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  if (game.mMouseOverMenu) {
    game.mMouseOverMenu = 0;
    if (!cursor.IsScrolling()) ForceStandardCursor();
  }
  const bool monch = story.FlagPresent("monch");
  if (game.mDialogOpen || monch) ForceStandardCursor();
  mLogic.UpdateLevelAnimations();
  mLogic.ScaleAmbientForFade();
  if (!monch) {
    mLogic.DrawFloorPass();
    mLogic.DrawQuestPlaceMasks();
    mLogic.DrawExitArrows();
    mLogic.DrawObjectPass();
    // The object pass's visit of the cell under the mouse.
    mLogic.HoverMouseCell();
  }
  mLogic.DrawExitLabel();
  if (cursor.GetClaim() != 1) mLogic.DrawCursorLayer();
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
}

bool cStateGame::Update(void* arg) {
  if (!mSceneLoaded) return true;  // the start menu takes over
  cGameData& game = GetGameData();
  EdgeScroll();
  UpdateMusic();
  mLevel.mAmbientColor = ArgbColor(GetGameClock().GetAmbientColor());
  UpdateIdlePersons();
  UpdateMatriculation();
  if (!game.IsPaused()) UpdateWorld();
  mLogic.SetHour(GetGameClock().GetHour());
  DrawFrame();
  if (!game.IsPaused()) CheckTransitions();
  CheckSceneExit();
  if (auto* app = static_cast<cApplication*>(arg)) HandleInput(*app);
  GetCursor().SetClaim(0);
  return !mEndFlag;
}

void cStateGame::Exit(void*) {
  mLevel.Unload();
  mSceneLoaded = false;
}

}  // namespace Scene
