#include "quillonu/engine.h"

QUILLONU_API void InitEngine(int, iGraphicsDevice** device, iRenderer2D** renderer) {
  if (device) *device = nullptr;
  if (renderer) *renderer = nullptr;
}
QUILLONU_API void CloseEngine() {}
QUILLONU_API bool InitInput(void*, iMouse** mouse, iKeyboard** keyboard) {
  if (mouse) *mouse = nullptr;
  if (keyboard) *keyboard = nullptr;
  return false;
}
QUILLONU_API void CloseInput() {}
