// The headless scenario harness: the real game objects driven frame by frame.
//
// A harness::Game is the real application object (cPPApp) loaded as the
// program loads it (LoadGame: every table, the fonts, the cursor, the Lua
// host, the start menu), over the recording engine (tests/startmenu/
// fake_engine.h), a fake clock, the sound double and a seeded random
// generator, in the build's program folder (its data/ is the sample world).
// Tests start a game, step frames, move and click the mouse, press keys, and
// read the scene, the view, the game clock, the story flags, the recorded
// drawing and the log. See tests/harness/README.md.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "startmenu/fake_engine.h"
#include "startmenu/fake_sound.h"

class cPPApp;
class cGameData;
class cGameClock;
class Story;
class iTexture;
namespace Scene {
class cStateGame;
class cMap;
class cMapScroller;
}  // namespace Scene

namespace harness {

struct Options {
  // Screen size; 0 keeps the configuration's (1024 x 768 in the world's config.cfg).
  int width = 0, height = 0;
  // Fake-clock time of one frame.
  double frameSeconds = 1.0 / 60.0;
  // Seed of the game's random generator.
  uint32_t seed = 1;
  // Draw on the engine's own device on an off-screen window (OpenGL) instead
  // of the recording renderer: Capture() reads the pixels; Renderer() and
  // Device() record nothing then.
  bool realEngine = false;
  // Keep the menus of a new game ("menu_render", which every new game of the
  // sample world starts with). Off, NewGame takes the flag away again, so that
  // scenarios of the scene see the scene without the menus laid over it, and
  // confirms the welcome window of the first quest (sets "tutorial"), whose
  // button is not drawn then.
  bool menus = false;
  // Give the application its own window (SDL's offscreen driver), as the
  // program has one: changing the screen size resizes it.
  bool window = false;
};

// The options of a game that keeps its menus.
inline Options WithMenus() {
  Options options;
  options.menus = true;
  return options;
}

class Game {
 public:
  explicit Game(Options options = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // ---- into the game ----
  // The start menu's new game as it begins when the intro has ended, and the
  // first frame, in which the game state enters the scene. True when the
  // scene is loaded and the game state runs. `scene` 0 keeps the configured
  // start scene.
  bool NewGame(int scene = 0);
  // With the menus: clicks the button of the welcome window that holds a new
  // game (in the middle of the screen) as a player would, and steps until the
  // story events it raised have reached the scripts. True when the game is no
  // longer held ("tutorial" is set).
  bool ConfirmWelcome();
  // The tutorial's suitcase step after the welcome ("tutor_inv_1", which holds
  // the scene still): the box icon opens the suitcase, Escape closes it. True
  // when the step is taken.
  bool TakeSuitcaseStep();

  // ---- frames ----
  // K application frames; before each the fake clock moves by one frame time.
  void Step(int frames = 1);
  // Steps until `done` holds (checked before every frame); false when it
  // still does not hold after `maxFrames` frames.
  bool StepUntil(const std::function<bool()>& done, int maxFrames);
  // Moves the fake clock without a frame (for timers read on the next frame).
  void AdvanceClock(double seconds);
  int FrameCount() const { return mFrames; }

  // ---- input (takes effect in the next frame, as from the real devices) ----
  void MoveMouse(int x, int y);
  // A left click at screen point (x, y) as a player gives it: the pointer
  // moves there and rests a frame (the hover logic sees it), the button is
  // clicked, and two frames follow, so that the menus, which read a click in
  // the frame after the scene's, have taken it.
  void ClickAt(int x, int y);
  // The mouse onto the middle of cell (x, y) of the current view.
  void MoveMouseToCell(int x, int y);
  // One click (or double click) seen by the next frame only.
  void Click();
  void DoubleClick();
  // The left button held / let go.
  void PressButton();
  void ReleaseButton();
  // A key (Windows virtual-key code, platform/keys.h) down / up; TapKey is
  // down for the next frame, then up.
  void PressKey(int key);
  void ReleaseKey(int key);
  void TapKey(int key);

  // ---- what the game shows ----
  // The game state is on top of the state stack with a loaded scene.
  bool InScene() const;
  int CurrentScene() const;
  bool Flag(const std::string& name) const;
  // The screen point of the middle of cell (x, y) for the current view
  // (the inverse of cGameLogic::GetMouseCell).
  std::pair<int, int> CellToScreen(int x, int y) const;

  cPPApp& App() { return *mApp; }
  Scene::cStateGame& State();
  Scene::cMap& Level();
  Scene::cMapScroller& View();
  cGameClock& Clock();
  cGameData& Data();
  Story& Flags();

  // The recording engine: draws and device calls of the last stepped frame.
  fake::Renderer& Renderer() { return mEngine.mRenderer; }
  fake::Device& Device() { return mEngine.mDevice; }
  fake::Mouse& Mouse() { return mEngine.mMouse; }
  // Every sound the game asked for since the game was made.
  fake::SoundEngine& Sound() { return *mSound; }
  // Level image ids of the last frame's texture draws, in draw order (-1 for
  // a texture that is not one of the level's images).
  std::vector<int> DrawnImageIds() const;
  int ImageIdOf(const iTexture* texture) const;

  // With realEngine: the back buffer of the frame last presented, 0xAARRGGBB
  // words, top row first (Width() x Height()).
  std::vector<uint32_t> Capture() const;
  int Width() const;
  int Height() const;

  // The log of this game (log.xml in its own folder) as UTF-8 text.
  std::string LogText() const;
  int LogCount(const std::string& needle) const;

 private:
  struct Folders;
  std::unique_ptr<Folders> mFolders;  // first: the working folder and the log
  Options mOptions;
  fake::FakeEngine mEngine;
  void* mWindow = nullptr;  // the off-screen window of realEngine
  std::unique_ptr<cPPApp> mApp;
  fake::SoundEngine* mSound = nullptr;  // owned by the game data, closed by ShutDown
  int mFrames = 0;
  bool mClickPending = false, mDoubleClickPending = false;
  std::vector<int> mTappedKeys;
};

// The build's program folder (VELMORA_RUNTIME_DIR): config.cfg and data/.
std::string ProgramFolder();

}  // namespace harness
