// The engine library's four exports.
#pragma once

#define QUILLONU_API extern "C" __attribute__((visibility("default")))

class iGraphicsDevice;
class iRenderer2D;
class iMouse;
class iKeyboard;

QUILLONU_API bool InitEngine(int version, iGraphicsDevice** device, iRenderer2D** renderer);
QUILLONU_API void CloseEngine();
QUILLONU_API bool InitInput(iMouse** mouse, iKeyboard** keyboard);
QUILLONU_API void CloseInput();
