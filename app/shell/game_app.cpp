#include "app/shell/game_app.h"

#include <filesystem>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/files/file_manager.h"
#include "app/files/log.h"
#include "app/shell/vocabulary.h"
#include "app/files/csv_table.h"
#include "character/prototype_table.h"
#include "gamedata/table_reader.h"
#include "app/shell/startup.h"
#include "gamedata/game_data.h"
#include "gui/gui_symbols.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_options.h"
#include "gui/page_manager.h"
#include "platform/fonts/font_file.h"
#include "platform/keys.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "platform/window.h"
#include "quillonu/engine.h"
#include "quillonu/input.h"
#include "scene/game_clock.h"
#include "script/script.h"

iFont* gFont10Bold = nullptr;
iFont* gFont13 = nullptr;
iFont* gFont16 = nullptr;
iFont* gFont16Bold = nullptr;
iFont* gFont15 = nullptr;
iFont* gFont16Spare = nullptr;
iFont* gFont12 = nullptr;
iFont* gFont15Bold = nullptr;
iFont* gFont16BoldB = nullptr;
iFont* gFont16C = nullptr;
iFont* gFont20Bold = nullptr;

namespace {

struct FontSpec {
  iFont** font;
  int size;
  int style;
};

// Creation order; style 1 is bold.
const FontSpec kFonts[] = {
    {&gFont10Bold, 10, 1}, {&gFont13, 13, 0},     {&gFont16, 16, 0},      {&gFont16Bold, 16, 1},
    {&gFont15, 15, 0},     {&gFont16Spare, 16, 0}, {&gFont12, 12, 0},      {&gFont15Bold, 15, 1},
    {&gFont16BoldB, 16, 1}, {&gFont16C, 16, 0},    {&gFont20Bold, 20, 1},
};

// Deletion order at shutdown.
iFont** const kFontRelease[] = {&gFont13,      &gFont16,     &gFont16Bold, &gFont15,     &gFont16Spare, &gFont12,
                                &gFont10Bold,  &gFont15Bold, &gFont16BoldB, &gFont16C,   &gFont20Bold};

std::u16string CurrentFolder() {
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof(buffer))) return std::u16string();
  return txt::Utf8ToUtf16(buffer);
}

// Stops every sound, forgets the handles kept in the game data and closes the
// sound engine.
void CloseSound() {
  cGameData& game = GetGameData();
  if (!game.mSoundEngine) return;
  game.mSoundEngine->StopAllSounds();
  game.mMusic = nullptr;
  game.mScriptMusic = nullptr;
  game.mPlayerTrack = nullptr;
  game.mVoice = nullptr;
  game.mEffect = nullptr;
  delete game.mSoundEngine;
  game.mSoundEngine = nullptr;
}

}  // namespace

const char16_t* EngineErrorText(HRESULT code) {
  switch (uint32_t(code)) {
    case 0x82000001u: return u"No DirectX 8.x installed.";
    case 0x82000002u: return u"Invalid window handle.";
    case 0x82000003u: return u"No compatible device found.";
    case 0x82000004u: return u"No device for windowed mode found.";
    case 0x82000005u: return u"No hardware device found.";
    case 0x82000006u: return u"Incompatible HAL.";
    case 0x82000007u: return u"No available HAL for windowed mode.";
    case 0x82000009u: return u"No available HAL for requested mode mode.";
    default: return u"Unknown error";
  }
}

std::u16string NormalizeFolderPath(std::u16string_view path, bool trailingSlash) {
  std::u16string out(path);
  for (char16_t& c : out) {
    if (c == u'\\') c = u'/';
  }
  if (out.empty() || out[0] != u'/') out = txt::ToLower(out);
  if (trailingSlash && (out.empty() || out.back() != u'/')) out.push_back(u'/');
  return out;
}

const char16_t* AnsiToWide(const char* text) {
  static char16_t buffer[260];
  std::u16string wide = txt::Utf8ToUtf16(text ? text : "");
  size_t n = std::min(wide.size(), std::size(buffer) - 1);
  std::copy(wide.begin(), wide.begin() + n, buffer);
  buffer[n] = 0;
  return buffer;
}

// ---- cIntroScreen ---------------------------------------------------------------

bool cIntroScreen::Draw() {
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0.0f, 0);
  gGraphicsDevice->BeginScene();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  gRenderer2D->SetBlendMode(BlendMode::Replace);
  gRenderer2D->DrawTexture(nullptr, &mDestRect, nullptr, 0.0f);
  gGraphicsDevice->EndScene();
  gGraphicsDevice->Present();
  return false;
}

// ---- cPPApp ---------------------------------------------------------------------

cPPApp::cPPApp() {
  // A window the user can move and close; the game draws in its client area.
  mStyle = plat::style::kOverlappedWindow;
  // The configuration prepares the user folder and opens the log there.
  GetConfig();
}

// The states and processes are members of this object: they leave the stack
// and the queue before they are destroyed, not after (in the base).
cPPApp::~cPPApp() {
  mStates.Clear(this);
  mProcesses.Clear(this);
}

intptr_t cPPApp::HandleMessage(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  cInputProcess::MessageHook(window, message, wParam, lParam);
  return plat::DefWindowProc(window, message, wParam, lParam);
}

bool cPPApp::FullscreenSwitch(int width, int height) {
  gRenderer2D->ReleaseBlendStates();
  const HRESULT mode = gGraphicsDevice->ChangeDisplayMode(width, height, 32, 0, 0, false);
  const HRESULT toggle = gGraphicsDevice->ToggleFullscreen();
  gRenderer2D->CreateBlendStates();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  return mode >= 0 && toggle >= 0;
}

bool cPPApp::WindowedSwitch(int width, int height) {
  const bool switched = SmallDesktopSwitch(width, height);
  CenterWindow();
  return switched;
}

bool cPPApp::SmallDesktopSwitch(int width, int height) {
  gRenderer2D->ReleaseBlendStates();
  const HRESULT mode = gGraphicsDevice->ChangeDisplayMode(width, height, 32, 0, 0, false);
  gRenderer2D->CreateBlendStates();
  gGraphicsDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0);
  gRenderer2D->SetDepth(2.0f);
  if (mWindow) mWindow->Show();
  const bool sized = SetClientSize(width, height);
  return mode >= 0 && sized;
}

bool cPPApp::Initialize() {
  GetFrameTimer().Reset();
  cFileManager& files = GetFileManager();
  std::u16string data = NormalizeFolderPath(CurrentFolder(), true) + u"data";
  std::error_code missing;
  if (!std::filesystem::is_directory(NativePath(data), missing)) {
    ReportStartupFailure(u"the data folder " + data + u" is missing");
    return false;
  }
  files.AddSearchDirectory(data);
  files.AddSearchDirectory(data + u"/sound");

  InitEngine(kEngineInterfaceVersion, &gGraphicsDevice, &gRenderer2D);
  cConfig& config = GetConfig();
  SetClientSize(config.mScreenWidth, config.mScreenHeight);
  CenterWindow();

  cGameData& game = GetGameData();
  int desktopWidth = 0, desktopHeight = 0;
  if (mWindow) mWindow->GetDesktopSize(desktopWidth, desktopHeight);
  game.mDesktopWidth = desktopWidth;
  game.mDesktopHeight = desktopHeight;

  const int width = config.mIntro ? config.mScreenWidth : mDeviceWidth;
  const int height = config.mIntro ? config.mScreenHeight : mDeviceHeight;
  HRESULT hr = gGraphicsDevice->Create(mWindow ? mWindow->GetSdlWindow() : nullptr, width, height, 32, true);
  if (hr < 0) {
    ReportStartupFailure(std::u16string(u"FAILED: ") + EngineErrorText(hr));
    return false;
  }
  gRenderer2D->CreateBlendStates();
  gRenderer2D->ReleaseBlendStates();

  game.LoadLogos();
  if (game.mLogoCount > 0) {
    game.mLogoSequenceRunning = 1;
    game.mLogoAlpha = 0;
    game.mLogoIndex = 0;
    game.mLogoPhase = 0;
  } else {
    game.mLogoSequenceRunning = 0;
  }

  game.mDesktopTooSmall = 0;
  GetLog().Write(u"desktop resolution %d x %d", game.mDesktopWidth, game.mDesktopHeight);
  GetLog().Write(u"game resolution %d x %d", config.mScreenWidth, config.mScreenHeight);
  if (game.mDesktopWidth < 1024 || game.mDesktopHeight < 768) {
    SmallDesktopSwitch(game.mDesktopWidth, game.mDesktopHeight);
    game.mDesktopTooSmall = 1;
    return true;
  }
  if (config.mScreenMode == 1) FullscreenSwitch(config.mScreenWidth, config.mScreenHeight);
  else WindowedSwitch(config.mScreenWidth, config.mScreenHeight);
  return true;
}

namespace {

// Ends the application's key frame when a frame returns, on every road out.
class KeyFrameEnd {
 public:
  explicit KeyFrameEnd(cApplication& app) : mApp(app) {}
  ~KeyFrameEnd() { mApp.EndKeyFrame(); }
  KeyFrameEnd(const KeyFrameEnd&) = delete;
  KeyFrameEnd& operator=(const KeyFrameEnd&) = delete;

 private:
  cApplication& mApp;
};

}  // namespace

bool cPPApp::IntroFrame() {
  const KeyFrameEnd keyFrameEnd(*this);
  for (int key : {plat::vk::kSpace, plat::vk::kEscape, plat::vk::kReturn}) {
    if (IsKeyDown(key)) {
      ClearKey(key);
      break;
    }
  }
  if (mIntroScreen.Draw()) return true;
  GetFrameTimer().Tick();
  return true;
}

namespace {

// Whether game_setup.csv, read when a new game begins, holds a person.
bool HasTeamTable() {
  cCsvTableW table;
  if (!tables::Open(table, tables::Source{u"data/csv_files.pkg", u"data/csv_files", u"game_setup.csv",
                                          u"File %s not found"}))
    return false;
  return tables::ForEachRow(table, tables::Rules{1, false}, u"game_setup.csv", [](const cCsvTableW&) {}) > 0;
}

}  // namespace

std::u16string MissingCoreTables() {
  const cGameData& game = GetGameData();
  const cPrototypeTable& prototypes = GetPrototypeTable();
  std::u16string missing;
  auto need = [&](bool present, const char16_t* table) {
    if (present) return;
    if (!missing.empty()) missing += u", ";
    missing += table;
  };
  need(!game.mExits.empty(), u"exit.csv");
  need(!game.mPlaces.empty(), u"places.csv");
  need(prototypes.GetItemCount() > 1, u"items.csv");
  need(prototypes.GetHighestPrototypeId() > 0, u"characters.csv");
  need(HasTeamTable(), u"game_setup.csv");
  return missing;
}

bool cPPApp::LoadGame() {
  cGameData& game = GetGameData();
  if (game.mQuitRequested) return false;
  GetLog().Warning(u"Size in GFX Engine: %iKB", int(gGraphicsDevice->GetTextureMemory() >> 10));

  // The loading picture's sheet stays loaded while the game loads.
  CPageManager loadingPicture;
  gRenderer2D->SetColor(0);
  loadingPicture.Load(u"data/gui/menu/images");
  gRenderer2D->SetColor(0xFFFFFFFFu);

  snd::SetDamagedFileReport([](const std::string& path) {
    GetLog().Error(u"Sound %s cannot be read: the file is damaged or not an OGG or WAV sound",
                   txt::Utf8ToUtf16(path).c_str());
  });
  game.mSoundEngine = snd::CreateEngine();
  if (!game.mSoundEngine) {
    GetLog().Error(u"Error initialising audio subsystem.");
    GetConfig().mMute = 1;
  }

  for (const FontSpec& f : kFonts) {
    *f.font = gRenderer2D->CreateD3DXFont(u"calibri", f.size, f.style);
    // Text in a size without a font is left out wherever it would be drawn.
    // The log says why, naming a damaged font file.
    if (!*f.font) {
      const std::string why = fontfile::Problem(u"calibri", (f.style & 1) != 0, (f.style & 2) != 0);
      const std::string because = why.empty() ? std::string() : " (" + why + ")";
      GetLog().Error(u"Font calibri %d could not be created%hs: its text is not shown", f.size, because.c_str());
    }
  }

  if (!GetCursor().Load()) {
    ReportStartupFailure(u"Unable to load cursor list");
    return false;
  }

  LoadVocabularies();
  Script::Initialize();
  game.LoadCountries();
  game.LoadStudiesAndJobs();
  mGameState.CreateMenus();
  // The world tables, in the order the game has always read them.
  game.LoadExits();
  game.LoadPaths();
  game.LoadScenePlaces();
  game.LoadJumpPlaces();
  game.LoadCenters();
  game.LoadVipPlaces();
  game.LoadLights();
  game.LoadExperiments();
  game.LoadTreasures();
  game.LoadAppointments();
  game.LoadQuestHelp();
  game.LoadLightPoints();
  game.LoadPlaces();
  game.LoadHiddenAreas();
  game.LoadNewsVocabulary();
  game.LoadSmsVocabulary();
  game.LoadSpeechWords();
  game.LoadQuestFlags();
  game.LoadMusicTable();
  game.LoadSceneNames();
  game.StampTimers();
  game.LoadDialogs();
  game.LoadNewsDialogs();
  // The things and persons of the world, and their names.
  LoadItemPrototypes();
  LoadCharacterPrototypes();
  LoadCharacterNames();
  LoadItemDescriptions();
  // Without these tables no game can be played: the start-up ends here, after
  // the lines above that say why each one is missing or damaged.
  if (const std::u16string missing = MissingCoreTables(); !missing.empty()) {
    ReportStartupFailure(u"The world's core tables are missing or damaged: " + missing +
                         u". The game cannot start; log.xml names the reason for each.");
    loadingPicture.Clear();
    return false;
  }

  game.mPersonChoiceOpen = 1;
  if (Scene::MenuPrototype* choice = GetMenuSet().Get(cMenuSet::kChoiceperson)) {
    choice->Init();
    choice->Show(game.mPersonChoiceOpen != 0);
  }
  loadingPicture.Clear();
  GetLog().Write(u"Initializing Input Subsystem...");
  mProcesses.Register(&mInputProcess, this, 0.005);
  mStates.Push(&mStateMenu, this);
  game.mPlayerAutoNext = 0;
  game.mPlayerRepeat = 0;
  game.mClockRate = double(game.mTimeScaleNormal);
  return true;
}

bool cPPApp::Frame() {
  const KeyFrameEnd keyFrameEnd(*this);
  cGameData& game = GetGameData();
  cConfig& config = GetConfig();
  if (game.mApplyWindowMode) {
    game.mApplyWindowMode = 0;
    // Focus changes and maximising ask for the mode the window is in already:
    // only a real change switches, moves the window and writes config.cfg.
    const int wanted = game.mFullscreenWanted ? 1 : 0;
    if (wanted != config.mScreenMode) {
      ApplyWindowMode();
      game.WriteConfig();
    }
  }
  if (game.mResolutionFromConfig) {
    game.mResolutionFromConfig = 0;
    ChangeResolution(config.mScreenWidth, config.mScreenHeight);
  }
  struct Request {
    uint8_t* flag;
    int width, height;
  };
  for (Request r : {Request{&game.mResolution1024, 1024, 768}, Request{&game.mResolution1280, 1280, 1024},
                    Request{&game.mResolution1440, 1440, 900}}) {
    if (*r.flag) {
      *r.flag = 0;
      ChangeResolution(r.width, r.height);
      game.WriteConfig();
    }
  }

  mProcesses.Update(this);
  bool r = mStates.Update(this);

  // A finished game ends the loop once the credits have run: the exit state
  // stays until its own Update ends it.
  const bool creditsRun = mStates.GetTop() == &mStateExit || mPendingState == &mStateExit;
  if (game.GetNextScene() == 999 || (game.mGameFinished && !creditsRun)) return false;

  if (game.mLeaveGameRequest) {
    game.mLeaveGameRequest = 0;
    RequestState(0);
  }
  if (game.mSceneChange) {
    game.SetCurrentScene(game.GetRequestedScene());
    mStates.Pop(this);
    r = RequestState(1);
    game.mSceneChange = 0;
    return r;
  }
  if (mPendingState) {
    mStates.Pop(this);
    r = mStates.Push(mPendingState, this);
    mPendingState = nullptr;
  }
  GetFrameTimer().Tick();
  return r;
}

bool cPPApp::ShutDown() {
  for (iFont** font : kFontRelease) {
    delete *font;
    *font = nullptr;
  }
  cGameData& game = GetGameData();
  for (int uid = 0; uid < 255; ++uid) {
    if (game.mScriptSlotOfPerson[uid] == -1) continue;
    Scripting::UnloadScript(game.mScriptSlotOfPerson[uid]);
    Scripting::FreeContext(game.mScriptContextOfPerson[uid]);
    game.mScriptSlotOfPerson[uid] = -1;
    game.mScriptContextOfPerson[uid] = -1;
  }
  Script::ShutDown();
  ReleaseGuiSymbols();
  GetCursor().Release();
  CloseSound();

  // The menus' sheets, the item pictures and the scene's pictures go before
  // the engine that made them.
  GetMenuSet().DestroyAll();
  GetPrototypeTable().GetItemSheet().Clear();
  mGameState.GetLevel().ReleaseObjects();
  mGameState.GetLevel().ClearLevelData();

  unsigned memory = gGraphicsDevice->GetTextureMemory();
  if (memory != 0) GetLog().Warning(u"Zombie size in GFX Engine: %iKB", int(memory >> 10));
  else GetLog().Write(u"No memory leaks in GFX sub-system :o)");
  gRenderer2D->ReleaseBlendStates();
  CloseEngine();
  return true;
}

bool cPPApp::RequestState(int which) {
  switch (which) {
    case 0: mPendingState = &mStateMenu; break;
    case 1: mPendingState = mStateGame; break;
    case 2: mPendingState = &mStateExit; break;
    default: mPendingState = nullptr; break;
  }
  // An unknown state, or one the application has not got, is no request.
  return mPendingState != nullptr;
}

bool cPPApp::SwitchResolution(int width, int height) {
  cConfig& config = GetConfig();
  const cGameData& game = GetGameData();
  if (config.mScreenMode != 1) {
    // A window larger than the desktop would hide part of the game (and the
    // pointer could not reach it): such a size is not taken.
    const bool desktopKnown = game.mDesktopWidth > 0 && game.mDesktopHeight > 0;
    if (desktopKnown && (width > game.mDesktopWidth || height > game.mDesktopHeight)) return false;
  }
  config.SetWindowSize(width, height);
  if (config.mScreenMode == 1) return FullscreenSwitch(width, height);
  return WindowedSwitch(width, height);
}

void cPPApp::FitInputAndViewToScreen(int width, int height) {
  if (gMouse) {
    RECT clip{0, 0, width - 8, height - 8};
    gMouse->SetClipRect(&clip);
    // A pointer left outside the smaller screen comes back onto it.
    gMouse->SetPosition(std::min(gMouse->GetX(), int(clip.right)), std::min(gMouse->GetY(), int(clip.bottom)));
  }
  // The view of a running scene is placed on the hero at the new size, kept
  // within the scene's bounds (a wider screen shows more of the scene).
  if (mStates.GetTop() == &mGameState && mGameState.IsSceneLoaded()) {
    GetMenuSet().SetMapScroller(&mGameState.GetView());
    mGameState.GetView().JumpToTeam();
  }
}

bool cPPApp::ChangeResolution(int width, int height) {
  cConfig& config = GetConfig();
  bool changed = SwitchResolution(width, height);
  if (!changed) {
    GetLog().Error(u"Error change resolution %dx%d", width, height);
    // The size every machine has; its own failure leaves what the device has.
    if (width != 1024 || height != 768) {
      if (SwitchResolution(1024, 768)) GetLog().Write(u"resolution 1024x768 instead of %dx%d", width, height);
      else GetLog().Error(u"Error change resolution 1024x768");
    }
  }
  FitInputAndViewToScreen(config.mScreenWidth, config.mScreenHeight);
  GetGameData().WriteConfig();
  return changed;
}

void cPPApp::ApplyWindowMode() {
  cConfig& config = GetConfig();
  if (GetGameData().mFullscreenWanted) {
    FullscreenSwitch(config.mScreenWidth, config.mScreenHeight);
    config.mScreenMode = 1;
  } else {
    WindowedSwitch(config.mScreenWidth, config.mScreenHeight);
    config.mScreenMode = 0;
  }
}

namespace {

// A system menu of the start menu is open, or a new game is being set up.
bool StartMenuBusy(const cGameData& game) {
  return game.mOptionsOpen || game.mFileDialogOpen || game.mPersonChoiceRunning;
}

// The clicks of this frame and a held drag are used up by the command.
void DropClicks(cGameData& game) {
  game.ClearAllClicks();
  game.ClearClicks();
  game.mDragging = 0;
}

}  // namespace

void cPPApp::HideSystemMenus() {
  cMenuSet& menus = GetMenuSet();
  for (cMenuSet::Slot slot : {cMenuSet::kOptions, cMenuSet::kChoiceperson, cMenuSet::kFileDialog})
    if (Scene::MenuPrototype* menu = menus.Get(slot)) menu->SetAlpha(0);
}

bool cPPApp::StartNewGame() {
  cGameData& game = GetGameData();
  if (game.mOptionsOpen || game.mFileDialogOpen) return false;
  game.mHeroChoice = 9;
  DropClicks(game);
  game.mFileDialogOpen = 0;
  game.mMainOpen = 0;
  game.mOptionsOpen = 0;
  game.mF1Open = 0;
  game.mPersonChoiceOpen = 0;
  game.mPersonChoiceRunning = 0;
  HideSystemMenus();
  // After a quit the new game begins in the quit scene, else in the configured one.
  game.SetRequestedScene(game.mNewGameScene != 0 ? game.mNewGameScene : game.mStartLevel);
  game.SetCurrentScene(game.GetRequestedScene());
  if (!RequestState(1)) {
    GetLog().Error(u"cPPApp::StartNewGame - the game state cannot be entered");
    return false;
  }
  GetGameClock().SetPlayTime(0, 0);
  return true;
}

bool cPPApp::ToggleLoadDialog() {
  cGameData& game = GetGameData();
  if (StartMenuBusy(game)) return false;
  game.mCurrentScene = 0;
  DropClicks(game);
  game.mOptionsOpen = 0;
  game.mPersonChoiceRunning = 0;
  game.mFileDialogOpen = !game.mFileDialogOpen;
  game.mFileDialogLoadMode = 1;
  if (Scene::MenuPrototype* dialog = GetMenuSet().Get(cMenuSet::kFileDialog)) {
    if (!dialog->IsOpen()) dialog->Init();
    dialog->Show(game.mFileDialogOpen != 0);
  }
  game.mDayFlag = 1;
  game.mNightFlag = 0;
  return true;
}

bool cPPApp::ToggleOptions() {
  cGameData& game = GetGameData();
  if (StartMenuBusy(game)) return false;
  DropClicks(game);
  game.mFileDialogOpen = 0;
  game.mOptionsOpen = !game.mOptionsOpen;
  if (auto* options = dynamic_cast<Scene::MenuOptions*>(GetMenuSet().Get(cMenuSet::kOptions))) {
    options->Show(game.mOptionsOpen != 0);
    if (!game.mOptionsOpen) options->SetAlpha(0);
    options->SelectCurrentResolution();
  }
  game.mDayFlag = 1;
  game.mNightFlag = 0;
  return true;
}

bool cPPApp::OpenPersonChoice() {
  cGameData& game = GetGameData();
  if (StartMenuBusy(game)) return false;
  DropClicks(game);
  game.mFileDialogOpen = 0;
  game.mOptionsOpen = 0;
  game.mPersonChoiceOpen = 1;
  game.mPersonChoiceRunning = 1;
  if (Scene::MenuPrototype* choice = GetMenuSet().Get(cMenuSet::kChoiceperson)) {
    choice->Init();
    choice->Show(game.mPersonChoiceOpen != 0);
  }
  game.mDayFlag = 1;
  game.mNightFlag = 0;
  return true;
}
bool cPPApp::EnterRequestedScene() {
  cGameData& game = GetGameData();
  if (game.GetRequestedScene() != 0) {
    game.SetCurrentScene(game.GetRequestedScene());
    RequestState(1);
  }
  return true;
}
