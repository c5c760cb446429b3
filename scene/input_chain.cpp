// The input chain, the last step of a game frame: the mouse and the key table
// become the per-frame flags of the game data that the next frame reads, and
// the key commands run. The chain stops at the first command that handled
// its key; a handled key is taken out of the key table, so one press acts
// once. Only when no command stopped the chain does the scene get the click.
#include <filesystem>
#include <string>

#include "app/files/file.h"
#include "app/files/log.h"
#include "app/shell/application.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/shell/vocabulary.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/save_game_loader.h"
#include "gamedata/save_game_writer.h"
#include "gamedata/saved_game_request.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_debug.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/menu_submenu.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "quillonu/input.h"
#include "scene/state_game.h"

namespace Scene {

namespace {

namespace vk = plat::vk;

// mKeyBytes: Space, left Shift, right Shift, left Alt, the start-menu key.
enum KeyByte { kSpaceByte = 0, kLeftShiftByte, kRightShiftByte, kLeftAltByte, kStartMenuByte };

bool Held(int key) { return plat::GetKeyState(key) < 0; }

// The key is down in the key table: it is consumed.
bool Take(cApplication& app, int key) {
  if (!app.IsKeyDown(key)) return false;
  app.ClearKey(key);
  return true;
}

bool ShortGuard() {
  const cGameData& g = GetGameData();
  return g.mLaboratoryOpen || g.mBoxOpen || g.mDialogOpen || g.mTestOpen || g.mChangeOpen ||
         GetStory().FlagPresent("nobel_start");
}
bool FullGuard() { return ShortGuard() || GetGameData().mShopOpen; }
bool Tutorial() { return GetStory().FlagPresent("tutorial"); }
bool Debug() { return GetConfig().mDebug; }

// The developer menu opens on a page: 0 the story flags, 3 the persons.
void OpenDebugMenu(int32_t page) {
  if (auto* debug = dynamic_cast<MenuDebug*>(GetMenuSet().Get(cMenuSet::kDebug))) debug->SetPage(page);
  GetGameData().mDebugOpen = 1;
}

// Opens or closes one menu with every other mode closed.
void ToggleAlone(uint8_t cGameData::*flag, bool endModes) {
  cGameData& g = GetGameData();
  const uint8_t was = g.*flag;
  if (endModes) g.EndModes();
  else g.ResetModes();
  g.*flag = was ? 0 : 1;
}

bool HeroHasItem(int item) {
  const Character* hero = GetGameData().mHero;
  return hero && hero->GetInventory().CountItem(item) > 0;
}

void GiveHeroItem(int item) {
  Character* hero = GetGameData().mHero;
  if (hero && !HeroHasItem(item)) hero->GetInventory().AddItem(item);
}

}  // namespace

void cStateGame::HandleMouse() {
  cGameData& g = GetGameData();
  g.mWheelDown = g.mWheelUp = g.mMonchClick = g.mLeftDown = g.mLeftButtonHeld = g.mLeftClick = 0;
  if (!gMouse) return;
  const int wheel = gMouse->GetWheel();
  if (wheel < 0) g.mWheelDown = 1;
  else if (wheel > 0) g.mWheelUp = 1;
  if (gMouse->IsButtonDoubleClicked(0)) {
    g.mDoubleClick = 1;
    gMouse->ClearClicks();
    g.mLeftClick = 0;
    g.mLeftButtonHeld = 0;
  }
  if (!g.mDoubleClick && gMouse->IsButtonClicked(0)) {
    if (GetStory().FlagPresent("monch")) g.mMonchClick = 1;
    else g.mLeftClick = 1;
  }
  if (gMouse->IsButtonDown(0)) {
    g.mLeftButtonHeld = 1;
    g.mLeftDown = 1;
  } else {
    g.mLeftButtonHeld = 0;
    if (!g.mDoubleClick) g.mDragging = 0;
  }
  if (gMouse->IsButtonClicked(1)) g.mRightClick = 1;
  g.mRightButtonHeld = gMouse->IsButtonDown(1) ? 1 : 0;
  mClickPending = g.mLeftClick || g.mDoubleClick || g.mMonchClick || g.mRightClick;
  mClickX = gMouse->GetX();
  mClickY = gMouse->GetY();
}

void cStateGame::HandleInput(cApplication& app) {
  cGameData& g = GetGameData();
  g.mEnterPressed = 0;
  g.mKeyBytes[kStartMenuByte] = 0;
  g.mDoubleClick = 0;
  g.ClearClicks();
  g.mKeyBytes[kLeftShiftByte] = 0;
  g.mKeyBytes[kRightShiftByte] = 0;
  g.mEscapePressed = 0;
  g.mKeyErase = 0;
  g.mTimeOpen = 1;

  // Always, without stopping the chain.
  if (Held(vk::kLShift)) {
    app.ClearKey(vk::kLShift);
    g.mKeyBytes[kLeftShiftByte] = 1;
  }
  if (Held(vk::kRShift)) g.mKeyBytes[kRightShiftByte] = 1;
  HandleMouse();
  if (Take(app, vk::kAdd) || Take(app, vk::kSubtract)) {
    if (g.mKeyBytes[kLeftShiftByte]) g.mKeyBytes[kLeftShiftByte] = 0;
  }
  // While a text is typed, Enter comes in its turn after the keys typed
  // before it (the text entry takes it), so a quick "name, Enter" ends the
  // whole name.
  if (!g.mTextEntryActive && Take(app, vk::kReturn)) g.mEnterPressed = 1;
  g.mKeyBytes[kLeftAltByte] = Held(vk::kLMenu) ? 1 : 0;

  if (g.mTextEntryActive && HandleTextEntry(app)) return;
  if (Take(app, vk::kSpace)) {
    g.mKeyBytes[kSpaceByte] = 1;
    return;
  }
  if (app.IsKeyDown(vk::kBack) || app.IsKeyDown(vk::kDelete)) {
    app.ClearKey(vk::kBack);
    app.ClearKey(vk::kDelete);
    g.mKeyErase = 1;
    return;
  }
  if (Debug() && RunDigitCommand(app)) return;
  g.mKeyPageUp = Take(app, vk::kPrior) ? 1 : 0;
  g.mKeyPageDown = Take(app, vk::kNext) ? 1 : 0;
  if (RunFunctionKeys(app)) return;
  if (Take(app, 'V')) {
    g.mShowDebugText ^= 1;
    return;
  }
  if (OnKeyPrint(&app)) return;
  if (RunEscape(app)) return;
  g.mKeyCtrl = Held(vk::kLControl) ? 1 : 0;
  if (RunLetterKeys(app)) return;
  if (!g.mNightFlag) HandleSceneClick();
}

bool cStateGame::RunDigitCommand(cApplication& app) {
  cGameData& g = GetGameData();
  for (int digit = 0; digit <= 9; ++digit) {
    if (!Take(app, vk::k0 + digit)) continue;
    if (Held(vk::kShift)) return true;
    switch (digit) {
      case 1: g.mDocumentNotice ^= 1; break;
      case 4:
        GiveHeroItem(108);
        g.mHasLaptop = 1;
        break;
      case 7: GiveHeroItem(111); break;
      case 8:
        GiveHeroItem(65);
        g.mHasItem65 = 1;
        break;
      case 9:
        if (!g.mCertificateCounter) {
          g.mCertificateCounter = 1;
          if (g.mHero && !g.mHero->HasCertificat(7)) g.mHero->AddCertificat(7);
        }
        break;
      default: break;
    }
    return true;
  }
  return false;
}

bool cStateGame::RunFunctionKeys(cApplication& app) {
  cGameData& g = GetGameData();
  if (Take(app, vk::kF1)) {
    if (Tutorial()) {
      g.EndModes();
      g.mF1Open = 1;
    }
    return true;
  }
  // The resolution changes run at the start of the application's next frame.
  struct Resolution {
    int key;
    uint8_t cGameData::*request;
  };
  for (Resolution r : {Resolution{vk::kF1 + 1, &cGameData::mResolution1024}, Resolution{vk::kF1 + 2, &cGameData::mResolution1280},
                       Resolution{vk::kF1 + 3, &cGameData::mResolution1440}}) {
    if (!Take(app, r.key)) continue;
    g.*r.request = 1;
    return true;
  }
  if (Take(app, vk::kF1 + 4)) return true;  // F5
  if (Take(app, vk::kF1 + 5)) {
    OnKeyQuickSave();
    return true;
  }
  if (Take(app, vk::kF1 + 6)) {
    OnKeyQuickLoad();
    return true;
  }
  if (Take(app, vk::kF1 + 7)) return true;  // F8
  if (Take(app, vk::kF1 + 8)) {             // F9: the debug menu
    if (Debug() && !ShortGuard()) {
      g.EndModes();
      OpenDebugMenu(MenuDebug::kFlagPage);
    }
    return true;
  }
  return Take(app, vk::kF10);
}

void cStateGame::ReloadAllPlans() {
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c) continue;
    c->LoadPlans();
    c->SetIdle();
  }
}

void cStateGame::OnKeyQuickSave() {
  cGameData& g = GetGameData();
  if (ShortGuard()) return;
  if (g.mHeldItem > 0) {
    if (g.mHero) g.mHero->GetInventory().AddItem(g.mHeldItem, 1);
    g.mHeldItem = -1;
  }
  if (g.mShopOpen || g.mDialogOpen || g.IsInterfaceLocked()) return;
  // No audio mute around the save: it would pause the game, and the save
  // would record that pause.
  g.mSaveName = u"quicksave";
  // The previous quick save is kept as "quicksave_back" (copied whole, so it
  // stays even when this save fails).
  std::string previous, why;
  const std::u16string path = savegame::SavePath(g.mSaveFolder, u"quicksave");
  if (ReadWholeFile(path, cSaveGameLoader::kMaxFileBytes, previous, &why)) {
    if (!ReplaceFile(savegame::SavePath(g.mSaveFolder, u"quicksave_back"), previous.data(),
                     static_cast<uint32_t>(previous.size())))
      GetLog().Error(u"cStateGame: the previous quick save could not be kept as quicksave_back");
  } else if (why != "it does not exist") {
    GetLog().Error(u"cStateGame: the previous quick save is not kept as quicksave_back: %hs", why.c_str());
  }
  // The thumbnail of the name follows a few frames later.
  if (GetSaveGameWriter().Save()) {
    g.mStepCounter = g.mThumbnailRequest = 1;
    return;
  }
  // The writer logged why; the player is told on the screen.
  ShowHintNotice(GuiText(21));
}

void cStateGame::OnKeyQuickLoad() {
  cGameData& g = GetGameData();
  if (g.mShopOpen || g.mDialogOpen || g.IsInterfaceLocked()) return;
  std::error_code ignored;
  if (!std::filesystem::exists(NativePath(savegame::SavePath(g.mSaveFolder, u"quicksave")), ignored)) {
    GetLog().Write(u"cStateGame: no quick save to load");
    return;
  }
  // The whole save is checked before the scene is left: a save that cannot
  // be loaded (its refusal is logged) leaves the game as it is. Otherwise the
  // transition check turns the request into a scene change, and the scene
  // driver loads the save.
  if (!RequestSavedGame(u"quicksave")) return;
  g.mFileDialogOpen = 0;
  g.SetPreviousScene(g.GetCurrentScene());
}

bool cStateGame::RunEscape(cApplication& app) {
  cGameData& g = GetGameData();
  if (!Take(app, vk::kEscape)) return false;
  g.mEscapePressed = 1;
  g.mQuestBarMode = 0;
  g.mTimeMenuMode = 0;
  if (g.mDialogOpen || g.mLaboratoryOpen || g.mTestOpen) {
    g.mEscapePressed = 0;  // those menus keep running
    return true;
  }
  if (GetStory().FlagPresent("monch")) return true;
  const bool anyOpen = g.mInventoryOpen || g.mMapOpen || g.mShopOpen || g.mLappyOpen || g.mBoxOpen ||
                       g.mChangeOpen || g.mLogOpen || g.mDebugOpen || g.mOptionsOpen || g.mPersonChoiceOpen ||
                       g.mPuzzleOpen || g.mPlanetOpen || g.mMp3Open || g.mContextOpen || g.mPostOpen ||
                       g.mSpeechOpen || g.mKeyOpen || g.mF1Open || g.mFileDialogOpen;
  if (!anyOpen) {
    g.mMainOpen ^= 1;
    g.MuteAudio(g.mMainOpen != 0);
    return true;
  }
  if (g.mOptionsOpen || g.mFileDialogOpen || g.mPersonChoiceOpen) {
    g.mMainOpen = 1;
    g.MuteAudio(true);
  }
  g.mKeyOpen = g.mLogOpen = g.mTextEntryActive = g.mShopOpen = g.mMapOpen = g.mChangeOpen = 0;
  g.CloseBoxMenu();
  g.mDialogOpen = g.mFileDialogOpen = g.mDebugOpen = g.mOptionsOpen = g.mPersonChoiceOpen = 0;
  g.mPuzzleOpen = g.mPlanetOpen = g.mMp3Open = g.mF1Open = 0;
  g.mQuestBarMode = 0;
  return true;
}

bool cStateGame::RunLetterKeys(cApplication& app) {
  cGameData& g = GetGameData();
  // Keys that are only consumed.
  for (int key : {'A', 'B'})
    if (Take(app, key)) return true;
  if (Take(app, 'C')) return true;  // (short guard) nothing else
  if (app.IsKeyDown('E')) {
    // While guarded the key stays in the table.
    if (FullGuard()) return true;
    app.ClearKey('E');
    if (Debug()) g.mKeyToggle ^= 1;
    return true;
  }
  if (Take(app, 'F')) {
    if (Tutorial()) {
      // The other screen mode, applied by the application at its next frame.
      g.mFullscreenWanted = GetConfig().mScreenMode ? 0 : 1;
      g.mApplyWindowMode = 1;
    }
    return true;
  }
  if (GetConfig().mLocalisation && Take(app, 'G')) {
    g.mDebugDialogMode ^= 1;
    // The conversation box becomes the dialog browser, person 1 speaking.
    g.mDialogBrowse = g.mDebugDialogMode;
    if (g.mDebugDialogMode) {
      g.mDialogOpen = 1;
      g.ResetModes();
      g.mDialogTestPerson = 1;
      g.mSpeakerUid = 1;
    } else {
      g.mDialogOpen = 0;
    }
    return true;
  }
  if (Take(app, 'J')) {
    if (!FullGuard() && Tutorial()) ToggleAlone(&cGameData::mLogOpen, true);
    return true;
  }
  if (Take(app, 'K')) return true;  // (full guard) nothing else
  if (Take(app, 'H')) {
    g.mQuestBarMode ^= 1;
    Scene::RefreshQuestHints();
    return true;
  }
  if (Take(app, 'L')) {
    if (ShortGuard()) return true;
    if (Debug()) {
      g.LoadPlaces();
      g.LoadCountries();
      g.LoadCenters();
      g.LoadVipPlaces();
      g.LoadExits();
      g.LoadMusicTable();
      g.LoadJumpPlaces();
      g.LoadSceneNames();
      g.LoadSpeechWords();
      g.LoadDialogs();
      g.LoadNewsDialogs();
      ReloadAllPlans();
    } else if (!FullGuard() && g.mHasLaptop) {
      ToggleAlone(&cGameData::mLappyOpen, false);
    }
    return true;
  }
  for (int key : {int('D'), 63})
    if (Take(app, key)) return true;
  if (Take(app, 'M')) {
    if (FullGuard()) return true;
    if (g.mKeyBytes[kLeftShiftByte] && g.mKeyCtrl) {
      g.mKeyBytes[kLeftShiftByte] = 0;
      g.mKeyCtrl = 0;
      if (g.mHero) g.mHero->GetInventory().AddMoney(50);
    } else {
      ToggleAlone(&cGameData::mSmsOpen, false);
    }
    return true;
  }
  if (Take(app, 'N')) {
    if (FullGuard()) return true;
    ToggleAlone(&cGameData::mLappyOpen, false);
    if (g.mLappyOpen && !HeroHasItem(108)) g.mLappyOpen = 0;
    return true;
  }
  if (Take(app, 'O')) {
    if (Tutorial() && HeroHasItem(222)) ToggleAlone(&cGameData::mMp3Open, true);
    return true;
  }
  if (Take(app, 'I')) {
    if (!FullGuard() && Tutorial() && g.mHeldItem == -1) ToggleAlone(&cGameData::mInventoryOpen, true);
    return true;
  }
  if (Take(app, 'P')) {
    if (!FullGuard() && Tutorial()) ToggleAlone(&cGameData::mPostOpen, true);
    return true;
  }
  if (GetConfig().mLocalisation && app.IsKeyDown('R')) {
    // The exam opened directly; the chain goes on.
    app.ClearKey('R');
    if (!FullGuard()) {
      g.ResumeAudio();
      g.mTestOpen = 1;
      g.MuteAudio(true);
      g.mTestNumberText = txt::Utf8ToUtf16(std::to_string(g.mCurrentExam));
      g.mTestState = uint8_t(-1);
      g.mExamSubjectName = g.GetScienceNameW(g.mCurrentExam);
      g.mTestPageText = u"1";
      g.mTestOpenedByKey = 1;
      g.mDebugDialogMode = 0;
      g.mDialogBrowse = 0;
    }
  }
  if (Take(app, 'S')) return true;
  if (Take(app, 'T')) {
    // The hero stands where the cursor points on the map.
    if (!FullGuard() && Debug() && g.mHero) {
      const CCursor& cursor = GetCursor();
      g.mHero->PlaceAt(cursor.GetX(), cursor.GetY());
      g.mHero->Stop();
    }
    return true;
  }
  if (Take(app, 'U')) {
    if (!FullGuard() && Debug()) g.mShowDebugPlaces ^= 1;
    return true;
  }
  if (Take(app, 'W')) {
    if (!ShortGuard() && Debug()) {
      g.EndModes();
      GetStory().SetFlag("PUZZLE");
    }
    return true;
  }
  if (Debug() && Take(app, 'Q')) {
    OpenDebugMenu(MenuDebug::kPersonPage);
    return true;
  }
  for (int key : {'X', 'Y'})
    if (Take(app, key)) return true;
  if (Debug() && Take(app, 'Z')) {
    if (auto* dialog = dynamic_cast<MenuDialog*>(GetMenuSet().Get(cMenuSet::kDialog)))
      dialog->ExportTranslationTemplate();
    return true;
  }
  return false;
}

}  // namespace Scene
