#include "scene/state_game.h"

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gamedata/story.h"
#include "scene/frame_texture_pool.h"
#include "scene/game_clock.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "script/registry.h"

namespace Scene {

cStateGame::cStateGame() : iProcess(u"cStateGame") {}

bool cStateGame::Init(void*) {
  cGameData& game = GetGameData();
  if (game.mQuitRequested) return false;
  mEndFlag = false;
  Script::ExposeMap(&mLevel);
  Script::ExposeMapScroller(&mView);
  Script::ExposeStory(&GetStory());
  mLogic.Reset();
  mLogic.SetMap(&mLevel);
  mLogic.SetScroller(&mView);
  GetClipCache().SetBaseFolder("./data/models");
  game.mDayFlag = 1;  // the fade-in, which ends at once at full light
  game.mNightFlag = 0;
  game.mScrollAllowed = 1;
  game.mBlackoutDelay = 2;
  GetGameClock().Init();
  EnterScene();
  return true;
}

bool cStateGame::EnterScene() {
  cGameData& game = GetGameData();
  game.ClearAllClicks();
  game.ClearClicks();
  game.mViewMoved = 0;
  const int scene = game.GetRequestedScene() != 0 ? game.GetRequestedScene() : game.GetCurrentScene();
  mView.Reset();
  mLevel.Unload();
  mSceneLoaded = mLoader.LoadMap(scene);
  if (!mSceneLoaded) {
    // Nothing of a half-loaded scene is drawn: back to the start menu.
    GetLog().Error(u"cStateGame: scene %d could not be loaded, back to the start menu", scene);
    game.mLeaveGameRequest = 1;
    return false;
  }
  mLoader.LoadMacros(scene);
  mLoader.LoadAnimatedMacros(scene);
  mLoader.LoadAnimatedInstances(scene);
  game.SetCurrentScene(scene);
  mLoader.SetUpTeam(scene);
  // Without a hero the view shows the middle of the scene.
  mView.JumpTo(mLevel.GetWidth() / 2, mLevel.GetHeight() / 2);
  mLevel.Init();
  mLoader.InitPersons(scene);
  game.mNewGameStart = 0;
  mView.JumpToTeam();
  GetLog().Write(u"cStateGame: scene %d entered", scene);
  return true;
}

void cStateGame::EdgeScroll() {
  cGameData& game = GetGameData();
  if (!mSceneLoaded || !game.mScrollAllowed || !gMouse) return;
  const int x = gMouse->GetX(), y = gMouse->GetY();
  const int w = mView.GetScreenWidth(), h = mView.GetScreenHeight();
  mView.SetSteps(cMapScroller::kSpeed, cMapScroller::kSpeed);
  if (x <= 2) mView.ScrollLeft();
  else if (x >= w - 3) mView.ScrollRight();
  if (y <= 2) mView.ScrollUp();
  else if (y >= h - 3) mView.ScrollDown();
}

void cStateGame::DrawFrame() {
  if (!gGraphicsDevice || !gRenderer2D) return;
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  mLogic.UpdateLevelAnimations();
  mLogic.ScaleAmbientForFade();
  GetFrameTexturePool().BeginFrame();
  if (!GetStory().FlagPresent("monch")) {
    mLogic.DrawFloorPass();
    mLogic.DrawObjectPass();
    mLogic.DrawSeeThroughPersons();
  }
  gRenderer2D->SetBlendMode(BlendMode::AlphaBlendModulate);
  GetCursor().Draw(mLogic.GetLightLevel());
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
}

bool cStateGame::Update(void*) {
  if (!mSceneLoaded) return true;  // the start menu takes over
  cGameData& game = GetGameData();
  mView.RememberView();
  EdgeScroll();
  cGameClock& clock = GetGameClock();
  mLevel.mAmbientColor = ArgbColor(clock.GetAmbientColor());
  clock.Update();
  mLogic.SetHour(clock.GetHour());
  if (!game.IsPaused()) UpdatePersons();
  DrawFrame();
  HandleMouse();
  HandleSceneClick();
  return !mEndFlag;
}

void cStateGame::Exit(void*) {
  ReleasePersons();
  GetFrameTexturePool().ReleaseAll();
  GetClipCache().ReleaseAll();
  ReleaseGuiSymbols();
  mLevel.Unload();
  mSceneLoaded = false;
}

}  // namespace Scene
