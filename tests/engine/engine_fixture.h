// A window on the offscreen video driver with the engine's device created on
// it, and helpers that draw one frame and read the back buffer.
#pragma once

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quillonu/engine.h"

namespace enginetest {

// Colour channels of 0xAARRGGBB.
inline int Red(uint32_t c) { return int((c >> 16) & 255); }
inline int Green(uint32_t c) { return int((c >> 8) & 255); }
inline int Blue(uint32_t c) { return int(c & 255); }

// True when every colour channel of a and b differs by at most tolerance.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 2) {
  return std::abs(Red(a) - Red(b)) <= tolerance && std::abs(Green(a) - Green(b)) <= tolerance &&
         std::abs(Blue(a) - Blue(b)) <= tolerance;
}

inline std::string Hex(uint32_t c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%08X", c);
  return buffer;
}

class EngineTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    mWindow = SDL_CreateWindow("engine test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    InitEngine(kEngineInterfaceVersion, &device, &renderer);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(device->Create(mWindow, kWidth, kHeight, 32, false), S_OK);
    renderer->CreateBlendStates();
  }

  void TearDown() override {
    if (renderer) renderer->ReleaseBlendStates();
    CloseEngine();
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Clears to background (and the depth buffer to 0), runs draw between
  // BeginScene and EndScene, presents.
  void Frame(uint32_t background, const std::function<void()>& draw) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 0.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    draw();
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(device->Present(), S_OK);
  }

  // The back buffer as 0xAARRGGBB words, top row first.
  std::vector<uint32_t> Capture() {
    uint8_t* bytes = nullptr;
    RECT all{0, 0, kWidth, kHeight};
    EXPECT_EQ(device->CaptureScreen(&all, &all, &bytes), S_OK);
    std::vector<uint32_t> out(size_t(kWidth) * kHeight, 0);
    if (bytes) {
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(bytes[i * 4]) | (uint32_t(bytes[i * 4 + 1]) << 8) | (uint32_t(bytes[i * 4 + 2]) << 16) |
                 (uint32_t(bytes[i * 4 + 3]) << 24);
    }
    delete[] bytes;
    return out;
  }

  uint32_t Pixel(int x, int y) { return Capture()[size_t(y) * kWidth + x]; }

  // Loads a picture from memory with key as the colour key (0: none), the
  // way the program loads, and sets the current colour back to white.
  iTexture* Load(const std::vector<uint8_t>& file, uint32_t key = 0) {
    renderer->SetColor(key);
    iTexture* t = renderer->LoadTextureFromMemory(file.data(), unsigned(file.size()), 0, D3DPOOL_MANAGED, false);
    renderer->SetColor(0xFFFFFFFFu);
    return t;
  }

  SDL_Window* mWindow = nullptr;
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
};

}  // namespace enginetest
