// The game's application object: starts the engine and the window mode, loads
// every resource and table in a fixed order, owns the states and the input
// process, switches states at the end of a frame, carries out window-mode and
// resolution requests, offers the start menu its commands and frees
// everything at shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/shell/application.h"
#include "app/shell/input_process.h"
#include "app/screens/state_exit.h"
#include "app/screens/state_menu.h"
#include "quillonu/types.h"
#include "scene/state_game.h"

class iFont;
class iTexture;

// The eleven "calibri" text fonts, made by LoadGame in this order.
extern iFont* gFont10Bold;
extern iFont* gFont13;
extern iFont* gFont16;
extern iFont* gFont16Bold;
extern iFont* gFont15;
extern iFont* gFont16Spare;
extern iFont* gFont12;
extern iFont* gFont15Bold;
extern iFont* gFont16BoldB;
extern iFont* gFont16C;
extern iFont* gFont20Bold;

// The tables no game can be played without (exit.csv, places.csv, items.csv,
// characters.csv, game_setup.csv) that are missing, empty or unreadable after
// the start-up loaders ran, as a list "a, b"; empty when all are there.
std::u16string MissingCoreTables();

// The picture of the intro loop: drawn into mDestRect, which nothing sets.
class cIntroScreen {
 public:
  // Clears, draws and presents one frame; false (the intro goes on).
  bool Draw();
  RECT mDestRect{0, 0, 0, 0};
};

class cPPApp : public cApplication {
 public:
  cPPApp();
  ~cPPApp() override;

  intptr_t HandleMessage(plat::Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  bool LoadGame() override;
  bool Initialize() override;
  bool IntroFrame() override;
  bool ShutDown() override;
  bool Frame() override;

  // 0 start menu, 1 game, 2 exit: applied at the end of the next frame. False
  // (nothing pending) for any other value or a state the application lacks.
  bool RequestState(int which);
  // The state that request 1 enters: the scene state unless replaced.
  void SetGameState(iProcess* state) { mStateGame = state; }
  // Switches the device and the window to the new screen size in the
  // configured screen mode. A size that cannot be had (the device refuses
  // it, or a window would not fit on the desktop) is logged as "Error change
  // resolution WxH" and the game falls back to 1024 x 768. Afterwards the
  // pointer ranges over the new screen, the view is placed on the hero at the
  // new size and config.cfg is written. False when the size asked for was not
  // reached.
  bool ChangeResolution(int width, int height);
  void ApplyWindowMode();

  // Start-menu commands; each returns true when it acted.
  bool StartNewGame();
  bool ToggleLoadDialog();
  bool ToggleOptions();
  bool OpenPersonChoice();
  bool EnterRequestedScene();

  iProcess* GetPendingState() const { return mPendingState; }
  cStateMenu& GetStateMenu() { return mStateMenu; }
  Scene::cStateGame& GetStateGame() { return mGameState; }
  cStateExit& GetStateExit() { return mStateExit; }
  cInputProcess& GetInputProcess() { return mInputProcess; }

 private:
  // Each is true when the device took the mode (and the window its size).
  bool FullscreenSwitch(int width, int height);
  bool WindowedSwitch(int width, int height);
  bool SmallDesktopSwitch(int width, int height);
  // One try at a screen size in the configured screen mode.
  bool SwitchResolution(int width, int height);
  // After a change: the pointer's range and the view follow the new size.
  void FitInputAndViewToScreen(int width, int height);
  // The options page, the hero choice and the save dialog turn invisible at once.
  void HideSystemMenus();

  cStateMenu mStateMenu;
  Scene::cStateGame mGameState;
  iProcess* mStateGame = &mGameState;
  cStateExit mStateExit;
  cInputProcess mInputProcess;
  cIntroScreen mIntroScreen;
  iProcess* mPendingState = nullptr;
};

// Texts of the device-creation failure codes.
const char16_t* EngineErrorText(HRESULT code);
// '\' becomes '/', a '/' is appended when asked; a relative path is also
// lower-cased (an absolute one keeps its case: the file system tells case).
std::u16string NormalizeFolderPath(std::u16string_view path, bool trailingSlash);
// 8-bit (UTF-8) text in one process-wide buffer of 260 units that the next call overwrites.
const char16_t* AnsiToWide(const char* text);
