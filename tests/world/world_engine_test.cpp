// The built world's pictures through the engine: every picture and sheet page
// loads as a texture of its size, and the start menu's pictures drawn on an
// off-screen 1024 x 768 device show the colours the files hold.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "quillonu/engine.h"
#include "world/decode.h"

namespace fs = std::filesystem;

namespace {

// The window, the device, the capture buffer and the row arithmetic in the tests share these two
// sizes. The colour test also reads the decoded title picture at raw screen coordinates, so a
// change here would need that lookup scaled.
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::string Runtime() {
  const char* dir = std::getenv("VELMORA_RUNTIME_DIR");
  return dir ? dir : fs::current_path().string();
}

class WorldInEngine : public ::testing::Test {
 protected:
  // A failed assertion here skips the test body, but TearDown still runs, so it must cope with a
  // half-built fixture.
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    mWindow = SDL_CreateWindow("world", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    InitEngine(kEngineInterfaceVersion, &mDevice, &mRenderer);
    ASSERT_NE(mDevice, nullptr);
    ASSERT_EQ(mDevice->Create(mWindow, kWidth, kHeight, 32, false), S_OK);
    mRenderer->CreateBlendStates();
  }
  void TearDown() override {
    // The order mirrors SetUp backwards: the blend states go while the renderer still exists, and
    // the engine closes before the window its device was created on. The null checks cover a SetUp
    // that stopped early.
    if (mRenderer) mRenderer->ReleaseBlendStates();
    CloseEngine();
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // As the game loads a picture: from memory, with colour 0 (no colour key).
  iTexture* Load(const std::string& rel) {
    std::vector<uint8_t> bytes = worldtest::ReadBytes(Runtime() + "/" + rel);
    // Empty bytes give null, which the callers turn into a failure naming the picture. A texture
    // that does load belongs to the caller, who deletes it.
    if (bytes.empty()) return nullptr;
    mRenderer->SetColor(0);
    iTexture* t = mRenderer->LoadTextureFromMemory(bytes.data(), unsigned(bytes.size()), 0, D3DPOOL(1), false);
    mRenderer->SetColor(0xFFFFFFFF);
    return t;
  }

  std::vector<uint32_t> Capture() {
    uint8_t* bytes = nullptr;
    RECT all{0, 0, kWidth, kHeight};
    EXPECT_EQ(mDevice->CaptureScreen(&all, &all, &bytes), S_OK);
    std::vector<uint32_t> out(size_t(kWidth) * kHeight, 0);
    // The four bytes of a pixel are joined lowest first, so 10, 20, 30, FF (hex) become
    // 0xFF302010, with red at bit 16. Without a buffer the result stays all zero at full size, so
    // indexing it remains valid.
    if (bytes)
      for (size_t i = 0; i < out.size(); ++i)
        out[i] = uint32_t(bytes[i * 4]) | uint32_t(bytes[i * 4 + 1]) << 8 | uint32_t(bytes[i * 4 + 2]) << 16 |
                 uint32_t(bytes[i * 4 + 3]) << 24;
    delete[] bytes;
    return out;
  }

  SDL_Window* mWindow = nullptr;
  iGraphicsDevice* mDevice = nullptr;
  iRenderer2D* mRenderer = nullptr;
};

// Cuts one 8-bit channel out of a packed pixel: shift 16 gives red, 8 green, 0 blue.
// Channel(0xFF302010, 16) is 0x30, or 48.
int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 255); }

}  // namespace

TEST_F(WorldInEngine, EveryPictureLoadsAsATextureOfItsSize) {
  std::vector<std::string> files;
  for (const char* dir : {"data/logos", "data/gui/menu/images", "data/gui/images", "data/gui/cursor"})
    for (const auto& e : fs::directory_iterator(Runtime() + "/" + dir)) {
      std::string ext = e.path().extension().string();
      // Paths are kept relative to the runtime folder because Load puts that folder in front
      // itself. The extension match is case-sensitive.
      if (ext == ".dds" || ext == ".png" || ext == ".tga") files.push_back(std::string(dir) + "/" + e.path().filename().string());
    }
  // Without this floor, folders with no matching files would let the loop below pass having
  // checked nothing.
  ASSERT_GE(files.size(), 20u);
  for (const std::string& f : files) {
    worldtest::Picture pic;
    ASSERT_TRUE(worldtest::DecodePicture(Runtime() + "/" + f, pic)) << f;
    iTexture* t = Load(f);
    ASSERT_NE(t, nullptr) << f;
    EXPECT_EQ(int(t->GetWidth()), pic.width) << f;
    EXPECT_EQ(int(t->GetHeight()), pic.height) << f;
    delete t;
  }
}

TEST_F(WorldInEngine, StartMenuPicturesShowTheirColours) {
  iTexture* title = Load("data/gui/menu/images/quor1024.dds");
  iTexture* panel = Load("data/gui/menu/images/menu_start.dds");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(panel, nullptr);
  // The panel's top left corner comes to (343, 355). 169 is half of its width of 339, rounded
  // down, which centres it across the screen.
  const int x0 = kWidth / 2 - 169, y0 = kHeight / 2 - 29;
  ASSERT_EQ(mDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0.0f, 0), S_OK);
  ASSERT_EQ(mDevice->BeginScene(), S_OK);
  mRenderer->SetDepth(2.0f);
  mRenderer->SetBlendMode(9);
  mRenderer->SetColor(0xFFFFFFFF);
  RECT screen{0, 0, kWidth, kHeight};
  // The title must be drawn before the panel, since the panel blends with what is already on the
  // target.
  mRenderer->SetTexture(title);
  mRenderer->DrawTexture(nullptr, &screen);
  mRenderer->SetTexture(panel);
  mRenderer->DrawTextureRegion(0, 0, x0, y0, 339, 277);
  ASSERT_EQ(mDevice->EndScene(), S_OK);
  ASSERT_EQ(mDevice->Present(), S_OK);
  std::vector<uint32_t> shot = Capture();

  worldtest::Picture t, p;
  ASSERT_TRUE(worldtest::DecodePicture(Runtime() + "/data/gui/menu/images/quor1024.dds", t));
  ASSERT_TRUE(worldtest::DecodePicture(Runtime() + "/data/gui/menu/images/menu_start.dds", p));
  // Outside the panel the title picture shows as it is; inside, the panel
  // lies over it by its alpha.
  struct Spot {
    // The first four spots lie outside the panel, which covers x 343 to 681 and y 355 to 631. The
    // last three, (403, 495), (512, 387) and (344, 493), lie inside it.
    int x, y;
  } spots[] = {{20, 20}, {512, 200}, {900, 130}, {100, 700}, {x0 + 60, y0 + 140}, {x0 + 169, y0 + 32}, {x0 + 1, y0 + 138}};
  for (const Spot& s : spots) {
    const uint8_t* back = t.At(s.x, s.y);
    double want[3] = {double(back[0]), double(back[1]), double(back[2])};
    int px = s.x - x0, py = s.y - y0;
    if (px >= 0 && py >= 0 && px < 339 && py < 277) {
      const uint8_t* over = p.At(px, py);
      double a = over[3] / 255.0;
      // Ordinary alpha blending, worked out in floating point: a panel value of 200 with alpha 128
      // over a title value of 100 gives about 150.2.
      for (int c = 0; c < 3; ++c) want[c] = over[c] * a + want[c] * (1 - a);
    }
    uint32_t got = shot[size_t(s.y) * kWidth + s.x];
    // Each channel may differ by up to 6 steps of 255 from the computed value.
    EXPECT_NEAR(Channel(got, 16), want[0], 6) << s.x << "," << s.y;
    EXPECT_NEAR(Channel(got, 8), want[1], 6) << s.x << "," << s.y;
    EXPECT_NEAR(Channel(got, 0), want[2], 6) << s.x << "," << s.y;
  }
  // The textures are deleted here, before TearDown closes the engine that made them.
  delete title;
  delete panel;
}
