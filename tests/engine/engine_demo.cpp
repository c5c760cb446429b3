// A small program of the engine alone: opens a real window, draws a frame of
// quads, lines and text, presents it, saves a screenshot and checks it.
// Used under Xvfb by the tests: engine_demo <screenshot.png>
#include <SDL2/SDL.h>
#include <stb_image.h>

#include <cstdio>
#include <string>

#include "quillonu/engine.h"

namespace {

// Takes five passes at drawing the same 640x480 frame, saves the picture, then reads the file back
// and compares its size and two of its pixels with what the frame must leave there. main owns the
// order of calls: SDL, window, engine, device, blend states and font are set up in that order and
// released in reverse before the picture is examined. A checked step that fails goes through Fail,
// which prints the step with SDL's last error and supplies the exit code 1.
int Fail(const char* what) {
  std::fprintf(stderr, "engine_demo: %s (%s)\n", what, SDL_GetError());
  return 1;
}

void DrawFrame(iGraphicsDevice* device, iRenderer2D* renderer, iFont* font) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203040u, 0.0f, 0);
  device->BeginScene();
  renderer->SetDepth(2.0f);
  renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
  renderer->SetTexture(nullptr);
  renderer->SetColor(0xFFFF0000u);
  // Covers (100, 60), where main expects pure red. The other tested point, (5, 5), lies outside it
  // and keeps the clear colour.
  RECT red{20, 20, 220, 120};
  renderer->DrawTexture(nullptr, &red, nullptr, 0.0f);
  const ArgbColor corners[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  renderer->SetCornerColors(corners);
  RECT gradient{260, 20, 620, 220};
  renderer->DrawTexture(nullptr, &gradient, nullptr, 15.0f);
  renderer->SetCornerColors(nullptr);
  renderer->SetColor(0xFFFFFF00u);
  const Vertex2D lines[4] = {{20, 300}, {600, 300}, {20, 320}, {600, 420}};
  renderer->DrawLines(lines, 2, false);
  renderer->SetColor(0xFFFFFFFFu);
  renderer->DrawFontTextShadowed(font, 20, 140, u"Velmora engine: text, quads and lines", TextAlign::Left);
  renderer->DrawFontText(font, 0, 440, u"centred", TextAlign::Center);
  device->EndScene();
  device->Present();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string out = argc > 1 ? argv[1] : "engine_demo.png";
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return Fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("engine demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window) return Fail("SDL_CreateWindow");
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  if (!device || device->Create(window, 0, 0, 32, false) != S_OK) return Fail("device");
  renderer->CreateBlendStates();
  iFont* font = renderer->CreateD3DXFont(u"calibri", 16, FontStyle::Bold);
  if (!font) return Fail("font");
  for (int frame = 0; frame < 5; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    // A pass with a lost device draws nothing but still counts towards the five.
    if (device->CheckLostDevice() == E_FAIL) continue;
    DrawFrame(device, renderer, font);
  }
  // Each byte becomes one UTF-16 unit, so the path is taken to be ASCII.
  std::u16string path(out.begin(), out.end());
  if (device->SaveScreenshot(nullptr, nullptr, path.c_str(), D3DFMT_R8G8B8, 0) != S_OK) return Fail("SaveScreenshot");
  delete font;
  renderer->ReleaseBlendStates();
  CloseEngine();
  SDL_DestroyWindow(window);
  SDL_Quit();

  int w = 0, h = 0, comp = 0;
  unsigned char* px = stbi_load(out.c_str(), &w, &h, &comp, 3);
  if (!px) return Fail("screenshot unreadable");
  // Three bytes per pixel were asked for, so in a picture 640 wide (100, 60) starts at byte (60 *
  // 640 + 100) * 3 = 115500.
  auto at = [&](int x, int y) {
    const unsigned char* p = px + (size_t(y) * w + x) * 3;
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  };
  // The size comes first: && then stops before a pixel outside a smaller picture is read.
  const bool ok = w == 640 && h == 480 && at(100, 60) == 0xFF0000u && at(5, 5) == 0x203040u;
  stbi_image_free(px);
  if (!ok) return Fail("screenshot pixels");
  std::printf("engine_demo: %dx%d screenshot written to %s\n", w, h, out.c_str());
  return 0;
}
