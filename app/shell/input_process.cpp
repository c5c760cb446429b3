/*
 * Opens the input devices, then passes the mouse between desktop and game through gMouseCaptured.
 * MessageHook sets the flag on a click and unmutes the sound; Update polls the mouse while it is
 * set, and clears it and mutes on left Ctrl in a window.
 */
#include "app/shell/input_process.h"

#include "app/shell/application.h"
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "app/files/log.h"
#include "gamedata/game_data.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "quillonu/engine.h"

uint8_t gMouseCaptured = 0;
Private::cCursorSync gCursorSync;

bool cInputProcess::Init(void* arg) {
  auto* app = static_cast<cApplication*>(arg);
  InitInput(nullptr, &gMouse, &gKeyboard);
  plat::Window* window = app->GetWindow();
  gMouse->CreateEx(window ? window->GetSdlWindow() : nullptr, true);
  unsigned width = unsigned(app->GetClientWidth());
  unsigned height = unsigned(app->GetClientHeight());
  gMouse->SetPosition(int(width >> 1), int(height >> 1));
  // At 1024 x 768 the pointer starts at 512, 384 and the rectangle ends at 1020, 764.
  RECT clip{0, 0, int32_t(width) - 4, int32_t(height) - 4};
  gMouse->SetClipRect(&clip);
  app->ShowSystemCursor(false);
  GetLog().Write(u"cInputProcess::Init -> DirectInput initialized ok");
  app->GetProcesses().Register(&gCursorSync, app, 0.04);
  return true;
}

bool cInputProcess::Update(void*) {
  // Returns true even when idle, because false would remove the process from its queue.
  if (!gMouseCaptured) return true;
  cGameData& game = GetGameData();
  if ((plat::GetKeyState(plat::vk::kLControl) & 0x8000) && !game.mFullscreenWanted) {
    // In a window the left Ctrl key hands the mouse back to the desktop.
    gMouse->Unacquire();
    game.MuteAudio(true);
    plat::ShowCursor(true);
    gMouseCaptured = 0;
    return true;
  }
  gMouse->Acquire();
  gMouse->Poll();
  GetCursor().Update();
  return true;
}

void cInputProcess::Exit(void*) { CloseInput(); }

intptr_t cInputProcess::MessageHook(plat::Window*, uint32_t message, uintptr_t, intptr_t) {
  if (!gMouseCaptured && message == plat::msg::kLButtonDown) {
    gMouseCaptured = 1;
    // Without a mouse yet, the flag still stands and Update acquires it later.
    if (gMouse) gMouse->Acquire();
    plat::ShowCursor(false);
    GetGameData().MuteAudio(false);
  }
  return 0;
}

// At 60 frames a second the 0.04 interval lets this run about every third frame.
bool Private::cCursorSync::Update(void*) {
  GetCursor().SetClock(GetFrameTimer().GetTime());
  return true;
}
