// The engine's objects and its four exports.
#include "quillonu/engine.h"

#include "device.h"
#include "engine_state.h"
#include "input.h"
#include "renderer.h"

namespace quillonu {

ArgbColor gCurrentColor = 0xFFFFFFFFu;
const ArgbColor* gCornerColors = nullptr;
iTexture* gCurrentTexture = nullptr;
int gBlendMode = 0;
float gDepthZ = 1.0f;
unsigned gTextureMemory = 0;
D3DPRESENT_PARAMETERS gPresentParams{};

namespace {
// Made when the library is loaded, destroyed when it is unloaded, in this
// order (all in this one file, so the order is the order of definition).
cGraphicsDevice gDevice;
cRenderer2D gRenderer(&gDevice);
cMouse gMouse;
cKeyboard gKeyboard;
}  // namespace

cGraphicsDevice& Device() { return gDevice; }
cRenderer2D& Renderer() { return gRenderer; }
cMouse& Mouse() { return gMouse; }
cKeyboard& Keyboard() { return gKeyboard; }

}  // namespace quillonu

using namespace quillonu;

QUILLONU_API void InitEngine(int version, iGraphicsDevice** device, iRenderer2D** renderer) {
  const bool ok = version == kEngineInterfaceVersion;
  if (device) *device = ok ? &gDevice : nullptr;
  if (renderer) *renderer = ok ? &gRenderer : nullptr;
}

QUILLONU_API void CloseEngine() {
  gDevice.Destroy();
  CloseInput();
}

QUILLONU_API bool InitInput(void*, iMouse** mouse, iKeyboard** keyboard) {
  if (mouse) *mouse = &gMouse;
  if (keyboard) *keyboard = &gKeyboard;
  if (!gMouse.HoldsUse() && !gMouse.TakeUse()) return false;
  if (!gKeyboard.HoldsUse() && !gKeyboard.TakeUse()) return false;
  return true;
}

QUILLONU_API void CloseInput() {
  if (gMouse.HoldsUse()) {
    gMouse.Release();
    gMouse.DropUse();
  }
  if (gKeyboard.HoldsUse()) {
    gKeyboard.Release();
    gKeyboard.DropUse();
  }
}
