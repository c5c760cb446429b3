// The shared library as the program sees it: only its four exports and the
// interfaces they hand out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "quillonu/engine.h"

namespace {

// Goes through the exported functions in the order a program would: InitEngine hands out the
// device and renderer, Create ties the device to a window, InitInput adds mouse and keyboard, and
// CloseEngine ends them all. The first test stays before Create, where the interfaces exist but a
// scene cannot begin. The second draws one filled frame and reads its bytes back.
TEST(EngineLibrary, InitEngineChecksTheInterfaceVersion) {
  // Both pointers start non-null, so the refused version 521 must overwrite them with null rather
  // than leave them alone.
  iGraphicsDevice* device = reinterpret_cast<iGraphicsDevice*>(8);
  iRenderer2D* renderer = reinterpret_cast<iRenderer2D*>(8);
  InitEngine(521, &device, &renderer);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(renderer, nullptr);
  InitEngine(522, &device, &renderer);
  ASSERT_NE(device, nullptr);
  ASSERT_NE(renderer, nullptr);
  // Nothing is created yet.
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CheckLostDevice(), S_OK);
  CloseEngine();
}

TEST(EngineLibrary, FramesThroughTheExportedInterfaces) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("exports", 0, 0, 32, 24, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr);
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(522, &device, &renderer);
  ASSERT_EQ(device->Create(window, 32, 24, 32, false), S_OK);
  renderer->CreateBlendStates();
  iMouse* mouse = nullptr;
  iKeyboard* keyboard = nullptr;
  EXPECT_TRUE(InitInput(nullptr, &mouse, &keyboard));
  ASSERT_NE(mouse, nullptr);
  ASSERT_NE(keyboard, nullptr);
  EXPECT_TRUE(mouse->CreateEx(window, true));

  ASSERT_NE(device->CheckLostDevice(), E_FAIL);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0, 0), S_OK);
  ASSERT_EQ(device->BeginScene(), S_OK);
  renderer->SetDepth(2.0f);
  renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
  renderer->SetColor(0xFF336699u);
  RECT all{0, 0, 32, 24};
  renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  ASSERT_EQ(device->EndScene(), S_OK);
  ASSERT_EQ(device->Present(), S_OK);
  uint8_t* pixels = nullptr;
  ASSERT_EQ(device->CaptureScreen(&all, &all, &pixels), S_OK);
  // The bytes lie blue, green, red: 0xFF336699 reads back as 0x99, 0x66, 0x33.
  EXPECT_EQ(pixels[0], 0x99);
  EXPECT_EQ(pixels[1], 0x66);
  EXPECT_EQ(pixels[2], 0x33);
  // CaptureScreen allocates the array and the caller frees it.
  delete[] pixels;

  renderer->ReleaseBlendStates();
  CloseEngine();  // also closes input
  EXPECT_FALSE(mouse->IsReady());
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
