#include "harness/harness.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "app/shell/config.h"
#include "app/shell/engine_globals.h"
#include "app/shell/game_app.h"
#include "app/shell/process.h"
#include "quillonu/engine.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/random.h"
#include "platform/window.h"
#include "scene/game_clock.h"
#include "scene/state_game.h"
#include "startmenu/sheet_fixture.h"

namespace harness {

namespace {

std::filesystem::path gUserRoot;

void RemoveUserRoot() {
  std::error_code ec;
  if (!gUserRoot.empty()) std::filesystem::remove_all(gUserRoot, ec);
}

// Once per test program: the user folder under a temporary XDG_DATA_HOME (so
// no test touches the real one), then the configuration, read from the
// program folder's config.cfg as the program reads it.
void PrepareProgram() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::string pattern = (std::filesystem::temp_directory_path() / "velmora_harness_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("harness: mkdtemp failed");
  gUserRoot = pattern;
  std::atexit(RemoveUserRoot);
  setenv("XDG_DATA_HOME", gUserRoot.c_str(), 1);
  std::filesystem::current_path(ProgramFolder());
  GetConfig();
}

// What a fresh program starts with, for the parts of the game data and the
// story a previous game of the same test program changed.
void ResetGameState() {
  cGameData& game = GetGameData();
  game.SetCurrentScene(0);
  game.SetRequestedScene(0);
  game.SetNextScene(0);
  game.SetPreviousScene(0);
  game.mSceneChange = 0;
  game.mLeaveGameRequest = 0;
  game.mQuitRequested = 0;
  game.mNewGameStart = 1;
  game.mGameFinished = 0;
  game.mPersonChoiceRunning = 0;
  game.mNewGameConfirmed = 0;
  game.mPersonChoicePrepared = 0;
  game.mIntroTextDone = 0;
  game.mLoadSavedGame = 0;
  game.mNewGameScene = 0;
  game.mMainOpen = game.mOptionsOpen = game.mFileDialogOpen = game.mSureOpen = 0;
  game.mStepCounter = 0;
  game.mScreenshotRequest = 0;
  game.mScreenshotDelay = 1;
  game.mNewsPending = 0;
  game.mShowDebugPlaces = 0;
  GetStory() = Story();
  plat::ResetKeyState();
}

}  // namespace

std::string ProgramFolder() {
  if (const char* dir = std::getenv("VELMORA_RUNTIME_DIR"); dir && *dir) return dir;
#ifdef VELMORA_HARNESS_RUNTIME_DIR
  return VELMORA_HARNESS_RUNTIME_DIR;
#else
  return std::filesystem::current_path().string();
#endif
}

// The working folder, the log of this game, the fake clock and the seed, in
// place before the engine and the application and gone after them.
// The game application with a window of its own, made as the program makes
// its main window.
class WindowedApp : public cPPApp {
 public:
  explicit WindowedApp(bool window) {
    if (window) mWindow = plat::Window::Create(u"harness", mStyle, 0, 0, 1024, 768, &cApplication::WindowProc);
  }
};

struct Game::Folders {
  explicit Folders(uint32_t seed) : mSeed(seed) {
    GetFrameTimer().Reset();
  }
  ~Folders() {
    std::error_code ec;
    std::filesystem::current_path(mOldCwd, ec);
  }
  std::filesystem::path mOldCwd = std::filesystem::current_path();
  bool mPrepared = (PrepareProgram(), ResetGameState(), true);
  sheet_test::LogCapture mLog;
  plat::cFakeClock mClock{1000.0};
  plat::cScopedClock mClockScope{&mClock};
  plat::cScopedRandomSeed mSeed;
};

Game::Game(Options options) : mFolders(std::make_unique<Folders>(options.seed)), mOptions(options) {
  std::filesystem::current_path(ProgramFolder());
  cConfig& config = GetConfig();
  if (options.width > 0 && options.height > 0) config.SetWindowSize(options.width, options.height);
  if (options.realEngine) {
    // The engine's device and renderer in place of the recording ones (the
    // harness's mouse stays).
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("harness: ") + SDL_GetError());
    SDL_Window* window = SDL_CreateWindow("harness", 0, 0, config.mScreenWidth, config.mScreenHeight,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    mWindow = window;
    InitEngine(kEngineInterfaceVersion, &gGraphicsDevice, &gRenderer2D);
    if (!window || gGraphicsDevice->Create(window, config.mScreenWidth, config.mScreenHeight, 32, false) != S_OK)
      throw std::runtime_error("harness: no off-screen device");
    gRenderer2D->CreateBlendStates();
  }
  mApp = std::make_unique<WindowedApp>(options.window);
  if (options.window && !mApp->GetWindow()) throw std::runtime_error("harness: no window: " + plat::Window::LastError());
  // The start menu comes up without its logo sequence (as after Escape).
  GetGameData().mLogoSequenceRunning = 0;
  if (!mApp->LoadGame()) throw std::runtime_error("harness: LoadGame failed; see " + mFolders->mLog.Text());
  // The input process took the engine's own mouse: the harness moves its own.
  gMouse = &mEngine.mMouse;
  mEngine.mMouse.mX = config.mScreenWidth / 2;
  mEngine.mMouse.mY = config.mScreenHeight / 2;
  // The sound double in place of the audio device; ShutDown closes it.
  cGameData& game = GetGameData();
  if (game.mSoundEngine) {
    game.mSoundEngine->StopAllSounds();
    delete game.mSoundEngine;
  }
  game.mMusic = game.mScriptMusic = game.mPlayerTrack = game.mVoice = game.mEffect = nullptr;
  mSound = new fake::SoundEngine;
  game.mSoundEngine = mSound;
}

Game::~Game() {
  mApp->GetStates().Clear(mApp.get());
  mApp->ShutDown();  // closes the engine too
  mApp.reset();
  if (mWindow) {
    SDL_DestroyWindow(static_cast<SDL_Window*>(mWindow));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GetConfig().SetWindowSize(1024, 768);
  plat::ResetKeyState();
  ResetGameState();
}

bool Game::NewGame(int scene) {
  cGameData& game = GetGameData();
  if (scene > 0) game.mStartLevel = scene;
  game.mNewGameStart = 1;  // every New game starts the world afresh
  // The road the start menu takes when the intro has ended.
  if (!mApp->StartNewGame()) return false;
  Step(1);
  if (!mOptions.menus) {
    GetStory().RemoveFlag("menu_render");
    // Without the menus nobody can press the welcome window's button ("Q1"
    // without "tutorial" holds the game): it is confirmed as the player's
    // first click would.
    if (Flag("Q1") && !Flag("tutorial")) GetStory().SetFlag("tutorial");
  }
  return InScene();
}

void Game::ClickAt(int x, int y) {
  MoveMouse(x, y);
  Step(1);
  Click();
  Step(2);
}

bool Game::ConfirmWelcome() {
  if (Flag("Q1") && !Flag("tutorial")) {
    ClickAt(Width() / 2 - 1, Height() / 2);
    // Story events reach the scripts one a frame: let the welcome's run out.
    StepUntil([] { return !GetStory().HasFlagEvents(); }, 600);
  }
  return Flag("tutorial");
}

bool Game::TakeSuitcaseStep() {
  if (!StepUntil([] { return GetStory().FlagPresent("tutor_inv_1"); }, 600)) return false;
  ClickAt(40, 135);
  if (!StepUntil([] { return GetGameData().mInventoryOpen != 0; }, 120)) return false;
  TapKey(plat::vk::kEscape);
  return StepUntil([] { return GetGameData().mInventoryOpen == 0; }, 120) && !Flag("tutor_inv_1");
}

void Game::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    fake::Mouse& mouse = mEngine.mMouse;
    mouse.mClicked = mClickPending || mDoubleClickPending;
    mouse.mDoubleClicked = mDoubleClickPending;
    mClickPending = mDoubleClickPending = false;
    mEngine.mRenderer.mDraws.clear();
    mEngine.mDevice.mLog.clear();
    mFolders->mClock.Advance(mOptions.frameSeconds * 1000.0);
    mApp->Frame();
    ++mFrames;
    // Without the menus the suitcase step of the tutorial cannot be taken (its
    // hint holds the scene still): it counts as taken once it comes.
    if (!mOptions.menus && GetStory().FlagPresent("tutor_inv_1")) GetStory().RemoveFlag("tutor_inv_1");
    mouse.mClicked = mouse.mDoubleClicked = false;
    for (int key : mTappedKeys) ReleaseKey(key);
    mTappedKeys.clear();
  }
}

bool Game::StepUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(1);
  }
  return done();
}

void Game::AdvanceClock(double seconds) { mFolders->mClock.Advance(seconds * 1000.0); }

void Game::MoveMouse(int x, int y) {
  mEngine.mMouse.mX = x;
  mEngine.mMouse.mY = y;
}

void Game::MoveMouseToCell(int x, int y) {
  const auto [sx, sy] = CellToScreen(x, y);
  MoveMouse(sx, sy);
}

void Game::Click() { mClickPending = true; }
void Game::DoubleClick() { mDoubleClickPending = true; }
void Game::PressButton() { mEngine.mMouse.mDown = true; }
void Game::ReleaseButton() {
  mEngine.mMouse.mDown = false;
  mClickPending = true;  // letting go is the click
}

void Game::PressKey(int key) {
  plat::SetKeyDown(key, true);
  cApplication::WindowProc(mApp->GetWindow(), plat::msg::kKeyDown, uintptr_t(plat::MessageKeyCode(key)), 0);
}

void Game::ReleaseKey(int key) {
  plat::SetKeyDown(key, false);
  cApplication::WindowProc(mApp->GetWindow(), plat::msg::kKeyUp, uintptr_t(plat::MessageKeyCode(key)), 0);
}

void Game::TapKey(int key) {
  PressKey(key);
  mTappedKeys.push_back(key);
}

bool Game::InScene() const {
  return mApp->GetStates().GetTop() == &mApp->GetStateGame() && mApp->GetStateGame().IsSceneLoaded();
}

int Game::CurrentScene() const { return GetGameData().GetCurrentScene(); }

bool Game::Flag(const std::string& name) const { return GetStory().FlagPresent(name); }

std::pair<int, int> Game::CellToScreen(int x, int y) const {
  Scene::cMapScroller& view = mApp->GetStateGame().GetView();
  // The pass origin of the drawing passes for the current view.
  const int ox = -40 - view.GetPixelX(), oy = -69 - view.GetPixelY();
  const int d = x - view.GetViewX(), e = y - view.GetViewY();
  return {ox + 40 + 40 * (d - e), oy + 69 + 20 * (d + e)};
}

Scene::cStateGame& Game::State() { return mApp->GetStateGame(); }
Scene::cMap& Game::Level() { return mApp->GetStateGame().GetLevel(); }
Scene::cMapScroller& Game::View() { return mApp->GetStateGame().GetView(); }
cGameClock& Game::Clock() { return GetGameClock(); }
cGameData& Game::Data() { return GetGameData(); }
Story& Game::Flags() { return GetStory(); }

int Game::ImageIdOf(const iTexture* texture) const {
  if (!texture) return -1;
  const auto& images = mApp->GetStateGame().GetLevel().mOwnedObjects;
  for (size_t i = 0; i < images.size(); ++i)
    if (images[i] == texture) return int(i);
  return -1;
}

std::vector<int> Game::DrawnImageIds() const {
  std::vector<int> ids;
  for (const fake::Draw& d : mEngine.mRenderer.mDraws)
    if (d.kind == fake::Draw::kTexture) ids.push_back(ImageIdOf(d.texture));
  return ids;
}

int Game::Width() const { return GetConfig().mScreenWidth; }
int Game::Height() const { return GetConfig().mScreenHeight; }

std::vector<uint32_t> Game::Capture() const {
  std::vector<uint32_t> out(size_t(Width()) * size_t(Height()), 0);
  if (!mWindow) return out;
  uint8_t* bytes = nullptr;
  const RECT all{0, 0, Width(), Height()};
  if (gGraphicsDevice->CaptureScreen(&all, &all, &bytes) >= 0 && bytes) {
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
               uint32_t(bytes[i * 4 + 3]) << 24;
  }
  delete[] bytes;
  return out;
}

std::string Game::LogText() const { return mFolders->mLog.Text(); }
int Game::LogCount(const std::string& needle) const { return mFolders->mLog.Count(needle); }

}  // namespace harness
