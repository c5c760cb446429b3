// The engine library's four exports and its interfaces.
#pragma once

#include "quillonu/font.h"
#include "quillonu/graphics_device.h"
#include "quillonu/input.h"
#include "quillonu/renderer.h"
#include "quillonu/texture.h"
#include "quillonu/types.h"
#include "quillonu/video.h"

#define QUILLONU_API extern "C" __attribute__((visibility("default")))

// The interface version this library implements.
constexpr int kEngineInterfaceVersion = 522;

// With version 522 stores the engine's device and renderer; with any other
// version stores null in both. Creates nothing: call iGraphicsDevice::Create.
QUILLONU_API void InitEngine(int version, iGraphicsDevice** device, iRenderer2D** renderer);
// Destroys the device, then closes input.
QUILLONU_API void CloseEngine();
// Stores the engine's mouse and keyboard (always) and opens both; true when
// both opened. instance is unused. Installs the SDL event watch that feeds them.
QUILLONU_API bool InitInput(void* instance, iMouse** mouse, iKeyboard** keyboard);
// Releases mouse and keyboard and removes the event watch.
QUILLONU_API void CloseInput();
