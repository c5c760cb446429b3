#include "scene/state_game.h"

#include <algorithm>
#include <filesystem>

#include "app/files/file.h"
#include "app/files/log.h"
#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "character/clips/clip_cache.h"
#include "gamedata/game_data.h"
#include "scene/frame_texture_pool.h"
#include "gui/gui_symbols.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "platform/sound.h"
#include "scene/game_clock.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "quillonu/renderer.h"
#include "scene/game_clock.h"
#include "script/registry.h"
#include "script/script.h"

namespace Scene {

cStateGame::cStateGame() : iProcess(u"cStateGame") {}
cStateGame::~cStateGame() {
  // The saving code keeps no pointer to a view or level that is gone.
  cSaveGameWriter& writer = GetSaveGameWriter();
  writer.SetMapScroller(nullptr);
  writer.SetLevel(nullptr);
  GetSaveGameLoader().SetMapScroller(nullptr);
  GetSaveGameLoader().Bind(nullptr);
}

namespace {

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
  GetClipCache().SetBaseFolder("./data/models");
  GetSaveGameWriter().SetMapScroller(&mView);
  GetSaveGameWriter().SetLevel(&mLevel);
  GetSaveGameLoader().SetMapScroller(&mView);
  game.mDayFlag = 1;  // the scene driver clears both fades again
  game.mNightFlag = 0;
  GetGameClock().Init();
  game.mScrollAllowed = 1;
  game.mBlackoutDelay = 2;
  // The start menu's system menus are done with; the help stays open for the game.
  game.mPersonChoiceOpen = 0;
  game.mSystemMenuFromStart = 0;
  game.mHelpOpen = 1;
  game.mF1State = 1;
  game.mRegionSounds.clear();
  game.mQuestBarMode = 0;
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
  BuildPlaceGrid(mLevel);
  mMusicTimer.Restart();
  return true;
}

void cStateGame::CreateMenus() {
  GetMenuSet().CreateAll();
  GetMenuSet().SetMapScroller(&mView);
}

void BuildPlaceGrid(cMap& level) {
  for (auto& column : level.mPlaceGrid) column.fill(0);
  const cGameData& game = GetGameData();
  // Only cells of the level (and of the grid) are marked.
  const int maxX = std::min(cMap::kPlaceGridSize, level.GetWidth()) - 1;
  const int maxY = std::min(cMap::kPlaceGridSize, level.GetHeight()) - 1;
  auto mark = [&](int x, int y) {
    if (x >= 0 && x <= maxX && y >= 0 && y <= maxY) level.mPlaceGrid[size_t(x)][size_t(y)] = 1;
  };
  for (size_t i = 0; i < game.mVipPlaces.size(); ++i) {
    const VipPlaceRecord& v = game.mVipPlaces[i];
    if (v.mScene != game.GetCurrentScene() || !(game.IsBenchPlace(int32_t(i)) || game.IsBedPlace(int32_t(i)))) continue;
    for (int y = std::max(v.mTop, 0); y <= std::min(v.mBottom, maxY); ++y)
      for (int x = std::max(v.mLeft, 0); x <= std::min(v.mRight, maxX); ++x) mark(x, y);
    // The point's cell, truncated toward zero (a point far off the grid marks nothing).
    if (v.mPointX > -1.0f && v.mPointX < float(cMap::kPlaceGridSize) && v.mPointY > -1.0f &&
        v.mPointY < float(cMap::kPlaceGridSize))
      mark(int(v.mPointX), int(v.mPointY));
  }
}

void cStateGame::DrawFrame() {
  if (!gGraphicsDevice || !gRenderer2D) return;
  cGameData& game = GetGameData();
  Story& story = GetStory();
  CCursor& cursor = GetCursor();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  gRenderer2D->SetShadowOffset(1, 1);
  gRenderer2D->SetShadowColorRGBA(15, 15, 15, 155);
  if (game.mMouseOverMenu) {
    game.mMouseOverMenu = 0;
    if (!cursor.IsScrolling()) ForceStandardCursor();
  }
  const bool monch = story.FlagPresent("monch");
  if (game.mDialogOpen || monch) ForceStandardCursor();
  mLogic.UpdateLevelAnimations();
  mLogic.ScaleAmbientForFade();
  GetFrameTexturePool().BeginFrame();
  if (!monch) {
    mLogic.DrawFloorPass();
    mLogic.DrawQuestPlaceMasks();
    mLogic.DrawExitArrows();
    mLogic.DrawWaitAnimation();
    mLogic.DrawObjectPass();
    mLogic.DrawSeeThroughPersons();
    // The object pass's visit of the cell under the mouse.
    mLogic.HoverMouseCell();
  }
  // The menus lie over the scene, unless a picture without them is pending.
  if (MenusShown()) GetMenuSet().Render();
  mLogic.DrawExitLabel();
  mLogic.DrawDebugInfo();
  // The ticker stays out of pictures.
  if (game.mStepCounter == 0) mLogic.DrawNewsTicker();
  if (cursor.GetClaim() != 1) mLogic.DrawCursorLayer();
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
  // The picture is read from the frame just presented.
  if (game.mStepCounter >= 3) TakeScreenshot();
  if (game.mStepCounter > 0) ++game.mStepCounter;
}

bool cStateGame::MenusShown() {
  const cGameData& game = GetGameData();
  const bool pending = game.mStepCounter != 0 || game.mScreenshotRequest;
  // A thumbnail never shows the menus; a screenshot unless left Shift was held.
  return !pending || (game.mScreenshotRequest && !(plat::GetKeyState(plat::vk::kLShift) & 0x8000));
}

bool cStateGame::OnKeyPrint(cApplication* app) {
  // One press, one picture: the key is taken from the key table.
  if (!app || !app->IsKeyDown(plat::vk::kSnapshot)) return false;
  app->ClearKey(plat::vk::kSnapshot);
  cGameData& game = GetGameData();
  game.mScreenshotRequest = 1;
  game.mStepCounter = 1;
  return true;
}

std::u16string cStateGame::ScreenshotPath(int number) {
  const cGameData& game = GetGameData();
  return txt::FormatW(u"%s/screenshots/%d_%d_%d.jpg", game.mUserFolder.c_str(), int(GetGameClock().GetMinuteOfDay()),
                      game.GetCurrentScene(), number);
}

namespace {

// A save name that stays inside the save folder.
bool IsSafeSaveName(const std::u16string& name) {
  return !name.empty() && name != u"." && name != u".." && name.find_first_of(u"/\\") == std::u16string::npos;
}

}  // namespace

bool cStateGame::TakeScreenshot() {
  cGameData& game = GetGameData();
  const int w = mView.GetScreenWidth(), h = mView.GetScreenHeight();
  if (game.mScreenshotRequest) {
    game.mScreenshotRequest = 0;
    game.mStepCounter = 0;
    // The whole back buffer, into the user folder, never over an older picture.
    std::error_code ec;
    std::filesystem::create_directories(NativePath(game.mUserFolder + u"/screenshots"), ec);
    int number = std::max(1, int(game.mScreenshotDelay));
    std::u16string path = ScreenshotPath(number);
    for (int tries = 0; std::filesystem::exists(NativePath(path), ec) && tries < 100000; ++tries)
      path = ScreenshotPath(++number);
    const RECT whole{0, 0, w, h};
    if (std::filesystem::exists(NativePath(path), ec) ||
        gGraphicsDevice->SaveScreenshot(&whole, &whole, path.c_str(), D3DFMT_R8G8B8, ImageType::ByExtension) < 0) {
      GetLog().Warning(u"cStateGame: the screenshot %s cannot be written", path.c_str());
      return false;
    }
    game.mScreenshotDelay = number + 1;
    GetLog().Write(u"cStateGame: screenshot %s", path.c_str());
    // A save's thumbnail asked for meanwhile follows as if asked now.
    if (game.mThumbnailRequest) game.mStepCounter = 1;
    return true;
  }
  if (game.mStepCounter != 3) {
    game.mStepCounter = 0;  // nothing pending that could be taken
    return false;
  }
  game.mStepCounter = 0;
  game.mThumbnailRequest = 0;
  if (!IsSafeSaveName(game.mSaveName)) {
    GetLog().Warning(u"cStateGame: no thumbnail for the save name \"%s\"", game.mSaveName.c_str());
    return false;
  }
  const RECT source{0, 0, w, h}, target{0, 0, 407, 257};
  const std::u16string path = game.mSaveFolder + u"/image_" + game.mSaveName + u".png";
  // The picture is made beside the old thumbnail and replaces it (synced) only
  // when it was written whole.
  const std::u16string picture = game.mSaveFolder + u"/image_" + game.mSaveName + u".new.png";
  bool ok = gGraphicsDevice->SaveScreenshot(&source, &target, picture.c_str(), D3DFMT_R8G8B8,
                                            ImageType::ByExtension) >= 0;
  if (ok) {
    // A thumbnail of 407 x 257 pixels is far below this size.
    constexpr uint64_t kMaxThumbnailBytes = 16u << 20;
    std::string bytes, why;
    ok = ReadWholeFile(picture, kMaxThumbnailBytes, bytes, &why);
    if (!ok) GetLog().Error(u"cStateGame: the new thumbnail %s cannot be read: %hs", picture.c_str(), why.c_str());
    ok = ok && !bytes.empty() && ReplaceFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  std::error_code ignored;
  std::filesystem::remove(NativePath(picture), ignored);
  if (!ok) GetLog().Error(u"cStateGame: the thumbnail %s could not be written; the old one is kept", path.c_str());
  return ok;
}

namespace {

// The menus and persons read a click in the frame after the input step read
// it; by then the pointer may have moved on with the mouse. For that frame
// the pointer stands where the click was made, and afterwards it goes on from
// where the mouse is now.
class PointerAtClick {
 public:
  PointerAtClick(bool pending, int x, int y) {
    if (!pending || !gMouse) return;
    mHeld = true;
    mLiveX = gMouse->GetX();
    mLiveY = gMouse->GetY();
    gMouse->SetPosition(x, y);
  }
  ~PointerAtClick() { Release(); }
  void Release() {
    if (mHeld && gMouse) gMouse->SetPosition(mLiveX, mLiveY);
    mHeld = false;
  }

 private:
  bool mHeld = false;
  int mLiveX = 0, mLiveY = 0;
};

}  // namespace

bool cStateGame::Update(void* arg) {
  if (!mSceneLoaded) return true;  // the start menu takes over
  PointerAtClick atClick(mClickPending, mClickX, mClickY);
  mClickPending = false;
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
  atClick.Release();
  if (auto* app = static_cast<cApplication*>(arg)) HandleInput(*app);
  GetCursor().SetClaim(0);
  return !mEndFlag;
}

void cStateGame::Exit(void*) {
  // The persons live on through a scene change; they go when the game ends.
  if (!GetGameData().mSceneChange) ReleasePersons();
  GetFrameTexturePool().ReleaseAll();
  GetClipCache().ReleaseAll();
  ReleaseGuiSymbols();
  mLevel.Unload();
  mSceneLoaded = false;
}

}  // namespace Scene
