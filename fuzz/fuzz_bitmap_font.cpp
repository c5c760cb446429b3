// Bitmap-font files over arbitrary bytes, through the renderer's factory on a
// real (offscreen) device: the chunks are read, the glyph texture is made,
// and a font that loads is measured and drawn with text that reaches every
// character code, the map entries above 255 and the line feed.
#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "device.h"
#include "engine_state.h"
#include "quillonu/engine.h"

namespace {

iRenderer2D* gRenderer = nullptr;

std::u16string EveryCode() {
  std::u16string text;
  for (char16_t c = 1; c < 0x120; ++c) text.push_back(c);
  text += u"\n\x0410\x0451\xFFFF w\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) std::abort();
  SDL_Window* window = SDL_CreateWindow("fuzz", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  iGraphicsDevice* device = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &gRenderer);
  if (!window || !device || device->Create(window, 64, 48, 32, false) != S_OK) std::abort();
  gRenderer->CreateBlendStates();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  static const std::u16string text = EveryCode();
  iBitmapFont* font = gRenderer->LoadBitmapFontFromMemory(data, unsigned(size));
  if (!font) return 0;
  if (font->GetHeight() <= 0) __builtin_trap();
  int measured[2] = {-1, -1};
  font->MeasureText(text.c_str(), measured);
  font->MeasureText(u"", measured);
  for (int c = -1; c < 0x500; ++c) font->HasGlyph(c);
  gRenderer->DrawBitmapText(font, 3, 4, text.c_str());
  gRenderer->DrawBitmapTextShadowed(font, -5, 40, u"AB\nC");
  gRenderer->SetTexture(nullptr);
  delete font;
  quillonu::Device().Queue().Clear();
  return 0;
}
