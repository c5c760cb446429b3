// Display modes: enumeration, the choice of mode and depth buffer, mode
// changes and the switch between window and full screen.
#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"

using namespace enginetest;
using quillonu::DisplayMode;

namespace {

class DisplayModeTest : public EngineTest {
 protected:
  void SetUp() override {
    // The display the enumeration sees, set before the device is made.
    quillonu::Device().SetDisplayModesForTesting(Modes(), {1280, 1024, 60, D3DFMT_X8R8G8B8}, true);
    EngineTest::SetUp();
  }
  // The device goes first, then the made-up display it was created on.
  void TearDown() override {
    EngineTest::TearDown();
    quillonu::Device().ClearDisplayModesForTesting();
  }
  // A derived fixture can replace the list. Two entries here are below the accepted minimum, 320 x
  // 200 and 640 x 399, and 800 x 600 in 32 bits appears with two refresh rates.
  virtual std::vector<DisplayMode> Modes() {
    return {{320, 200, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_X8R8G8B8}, {800, 600, 75, D3DFMT_X8R8G8B8},
            {640, 399, 60, D3DFMT_X8R8G8B8},  {800, 600, 60, D3DFMT_R5G6B5},   {1280, 1024, 60, D3DFMT_X8R8G8B8},
            {1920, 1080, 60, D3DFMT_X8R8G8B8}};
  }
  // The reference points into the device's own lists, and the choice of device and mode can change
  // with each mode change, so the tests ask again after every call.
  const quillonu::DeviceInfo& CurrentDevice() {
    const auto& a = quillonu::Device().Adapters()[quillonu::Device().CurrentAdapter()];
    return a.mDevices[a.mCurrentDevice];
  }
  const quillonu::ModeInfo& CurrentMode() { return CurrentDevice().mModes[CurrentDevice().mCurrentMode]; }
  // This is a copy of the parameters at the time of the call; an older copy does not follow a
  // later mode change.
  D3DPRESENT_PARAMETERS Params() {
    D3DPRESENT_PARAMETERS p{};
    device->GetPresentParameters(&p);
    return p;
  }
};

TEST_F(DisplayModeTest, EnumerationKeepsDistinctUsableModesSorted) {
  const auto& modes = CurrentDevice().mModes;
  std::vector<std::tuple<D3DFORMAT, unsigned, unsigned>> seen;
  for (const auto& m : modes) {
    // The minimum is 640 x 400, so 640 x 399 fails by a single line.
    EXPECT_GE(m.mWidth, 640u);
    EXPECT_GE(m.mHeight, 400u);
    seen.emplace_back(m.mFormat, m.mWidth, m.mHeight);
    EXPECT_EQ(m.mDepthStencilFormat, D3DFMT_D16);
    EXPECT_EQ(m.mBehavior, 0x50u);
  }
  // 1024 x 768 and 1440 x 900 are not in Modes(): the enumeration adds them. 800 x 600 in 32 bits
  // is expected once, because modes that differ only in refresh rate are merged.
  const std::vector<std::tuple<D3DFORMAT, unsigned, unsigned>> expected = {
      {D3DFMT_R5G6B5, 800, 600},       {D3DFMT_X8R8G8B8, 800, 600},   {D3DFMT_X8R8G8B8, 1024, 768},
      {D3DFMT_X8R8G8B8, 1280, 1024},   {D3DFMT_X8R8G8B8, 1440, 900},  {D3DFMT_X8R8G8B8, 1920, 1080}};
  // Sorted by format code descending, then width, then height.
  std::vector<std::tuple<D3DFORMAT, unsigned, unsigned>> sorted = expected;
  // Only the expected list is sorted here. The seen list stays in the order of the engine, so the
  // comparison checks that order too.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    if (std::get<0>(a) != std::get<0>(b)) return std::get<0>(a) > std::get<0>(b);
    return std::make_pair(std::get<1>(a), std::get<2>(a)) < std::make_pair(std::get<1>(b), std::get<2>(b));
  });
  EXPECT_EQ(seen, sorted);
  EXPECT_TRUE(CurrentDevice().mCanWindow);
  EXPECT_TRUE(quillonu::Device().IsWindowed());
}

TEST_F(DisplayModeTest, PickDisplayModePrefersExactSizeThenDepthThenHardware) {
  auto& d = quillonu::Device();
  struct Case {
    unsigned w, h;
    int bits;
    unsigned wantW, wantH;
    D3DFORMAT wantFormat;
  } cases[] = {
      {1280, 1024, 32, 1280, 1024, D3DFMT_X8R8G8B8},
      {800, 600, 16, 800, 600, D3DFMT_R5G6B5},
      {800, 600, 32, 800, 600, D3DFMT_X8R8G8B8},
      {1000, 760, 32, 1024, 768, D3DFMT_X8R8G8B8},
  };
  for (const Case& c : cases) {
    // PickDisplayMode gives its answer by changing the current adapter, device and mode, which
    // CurrentMode() then reads. 1000 x 760 exists nowhere; 1024 x 768 differs by 24 and 8, while
    // 800 x 600 differs by 200 and 160.
    ASSERT_TRUE(d.PickDisplayMode(c.w, c.h, c.bits, true));
    EXPECT_EQ(CurrentMode().mWidth, c.wantW) << c.w << "x" << c.h << "x" << c.bits;
    EXPECT_EQ(CurrentMode().mHeight, c.wantH);
    EXPECT_EQ(CurrentMode().mFormat, c.wantFormat);
  }
}

TEST_F(DisplayModeTest, DepthBufferFormatFollowsTheMinimumBits) {
  auto& d = quillonu::Device();
  struct Case {
    int depth, stencil;
    // The bits are minimums: 1 and 4 are met by D24S8 with its 24 and 8. For 32 with 8, and for a
    // stencil of 9 bits, no format is found and the mode change must fail.
    D3DFORMAT format;  // 0: none fits
  } cases[] = {{0, 0, D3DFMT_D16},   {16, 0, D3DFMT_D16}, {24, 0, D3DFMT_D24X8}, {24, 8, D3DFMT_D24S8},
               {1, 4, D3DFMT_D24S8}, {32, 0, D3DFMT_D32}, {32, 8, 0},            {0, 9, 0}};
  for (const Case& c : cases) {
    const HRESULT hr = device->ChangeDisplayMode(100, 80, 32, c.depth, c.stencil, false);
    if (c.format) {
      EXPECT_EQ(hr, S_OK) << c.depth << "/" << c.stencil;
      EXPECT_EQ(Params().AutoDepthStencilFormat, c.format) << c.depth << "/" << c.stencil;
    } else {
      EXPECT_EQ(hr, E_FAIL) << c.depth << "/" << c.stencil;
    }
  }
  D3DFORMAT out = 0;
  EXPECT_TRUE(d.PickDepthStencilFormat(0, quillonu::kDeviceHardware, D3DFMT_X8R8G8B8, &out));
}

TEST_F(DisplayModeTest, WindowedModeChangeMakesExactlyTheRequestedBackBuffer) {
  std::string log;
  struct Counter : quillonu::iDeviceListener {
    int lost = 0, reset = 0;
    HRESULT OnLostDevice() override { return ++lost, S_OK; }
    HRESULT OnResetDevice() override { return ++reset, S_OK; }
  } counter;
  quillonu::Device().AddListener(&counter);
  // 333 x 222 is no display mode at all; in a window the requested size is taken as it is, not the
  // nearest mode.
  ASSERT_EQ(device->ChangeDisplayMode(333, 222, 32, 0, 0, false), S_OK);
  EXPECT_EQ(Params().BackBufferWidth, 333u);
  EXPECT_EQ(Params().BackBufferHeight, 222u);
  EXPECT_EQ(Params().Windowed, 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(mWindow, &w, &h);
  EXPECT_EQ(w, 333);
  EXPECT_EQ(h, 222);
  // One change means one round of lost and reset; a second reset would make every listener rebuild
  // its resources twice.
  EXPECT_EQ(counter.lost, 1);
  EXPECT_EQ(counter.reset, 1);
  // The blend states are made again by the caller after a mode change, before anything is drawn
  // with them.
  renderer->CreateBlendStates();
  // The new back buffer draws.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF445566u, 0, 0), S_OK);
  std::vector<uint32_t> px;
  // This block is the bottom right corner of the 333 x 222 buffer, so the read fails if the buffer
  // is even slightly smaller.
  ASSERT_TRUE(quillonu::Device().ReadBackBuffer({330, 219, 333, 222}, px));
  EXPECT_EQ(Hex(px[0]), "FF445566");
  quillonu::Device().RemoveListener(&counter);
}

TEST_F(DisplayModeTest, ToggleFullscreenScalesTheModeIntoTheDesktopAndBack) {
  ASSERT_EQ(device->ChangeDisplayMode(800, 600, 32, 0, 0, false), S_OK);
  // A windowed change also picks the matching display mode, which the switch to full screen then
  // uses for its back buffer.
  EXPECT_EQ(CurrentMode().mWidth, 800u);
  ASSERT_EQ(device->ToggleFullscreen(), S_OK);
  EXPECT_EQ(Params().Windowed, 0);
  EXPECT_EQ(Params().BackBufferWidth, 800u);
  EXPECT_EQ(Params().BackBufferHeight, 600u);
  EXPECT_FALSE(quillonu::Device().IsWindowed());
  // SDL_WINDOW_FULLSCREEN_DESKTOP includes the bit of SDL_WINDOW_FULLSCREEN, so either kind of
  // full screen passes here, and the single bit tested at the end rules out both.
  EXPECT_NE(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  renderer->CreateBlendStates();
  Frame(0xFF00FF00u, [] {});
  ASSERT_EQ(device->ToggleFullscreen(), S_OK);
  EXPECT_EQ(Params().Windowed, 1);
  EXPECT_EQ(Params().BackBufferWidth, 800u);
  EXPECT_EQ(Params().BackBufferHeight, 600u);
  EXPECT_EQ(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(DisplayModeTest, FullscreenModeChangeTakesTheClosestModeOfTheDepth) {
  ASSERT_EQ(device->ChangeDisplayMode(1270, 1000, 32, 0, 0, true), S_OK);
  EXPECT_EQ(Params().BackBufferWidth, 1280u);
  EXPECT_EQ(Params().BackBufferHeight, 1024u);
  EXPECT_EQ(Params().Windowed, 0);
  EXPECT_EQ(Params().BackBufferFormat, D3DFMT_X8R8G8B8);
}

class SixteenBitDisplayTest : public DisplayModeTest {
 protected:
  void SetUp() override {
    quillonu::Device().SetDisplayModesForTesting(Modes(), {1024, 768, 60, D3DFMT_R5G6B5}, false);
    // The base of the base is called on purpose: DisplayModeTest::SetUp would replace the 16-bit
    // desktop set above with its own 32-bit one.
    EngineTest::SetUp();
  }
  std::vector<DisplayMode> Modes() override {
    return {{1024, 768, 60, D3DFMT_R5G6B5}, {1280, 1024, 60, D3DFMT_X8R8G8B8}};
  }
};

TEST_F(SixteenBitDisplayTest, FullscreenFallsBackThroughLowerDepths) {
  // 1024 x 768 exists only in 16 bits: after the passes for 32 and 24 bits the
  // 16-bit mode is taken rather than the 32-bit one of another size.
  ASSERT_EQ(device->ChangeDisplayMode(1024, 768, 32, 0, 0, true), S_OK);
  EXPECT_EQ(CurrentMode().mFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(Params().BackBufferWidth, 1024u);
  // 32 bits at 1280 x 1024 exists: taken.
  ASSERT_EQ(device->ChangeDisplayMode(1280, 1024, 32, 0, 0, true), S_OK);
  EXPECT_EQ(CurrentMode().mFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(Params().BackBufferWidth, 1280u);
  // A depth no format belongs to takes mode 0, the first in sorted order
  // (format codes descending: the 16-bit mode).
  ASSERT_EQ(device->ChangeDisplayMode(1280, 1024, 8, 0, 0, true), S_OK);
  // Size plays no part in this fallback: 1280 x 1024 was asked for, yet mode 0 is 1024 x 768.
  EXPECT_EQ(CurrentMode().mFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(Params().BackBufferWidth, 1024u);
  // In a window the back buffer has the requested size and the desktop format.
  ASSERT_EQ(device->ChangeDisplayMode(700, 500, 8, 0, 0, false), S_OK);
  EXPECT_EQ(Params().BackBufferWidth, 700u);
  EXPECT_EQ(Params().BackBufferFormat, D3DFMT_R5G6B5);
}

TEST(DeviceConfirm, ConfirmFunctionChoosesBehaviourOrRejectsTheDevice) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("confirm", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  // The confirm function is asked about a combination of capabilities, behaviour and format, and
  // S_OK accepts it. This one turns down all but software vertex processing.
  auto softwareOnly = [](const D3DCAPS8* caps, DWORD behavior, D3DFORMAT) -> HRESULT {
    return caps && behavior == D3DCREATE_SOFTWARE_VERTEXPROCESSING ? S_OK : E_FAIL;
  };
  ASSERT_EQ(device->CreateWithConfirm(window, 0, softwareOnly), S_OK);
  const auto& a = quillonu::Device().Adapters()[0];
  // 0x20 is D3DCREATE_SOFTWARE_VERTEXPROCESSING, the one behaviour accepted above, so every mode
  // must carry it.
  for (const auto& m : a.mDevices[a.mCurrentDevice].mModes) EXPECT_EQ(m.mBehavior, 0x20u);
  CloseEngine();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // Rejecting every combination leaves no device to choose, which ends in an error and a message
  // instead of a device.
  auto nothing = [](const D3DCAPS8*, DWORD, D3DFORMAT) -> HRESULT { return E_FAIL; };
  testing::internal::CaptureStderr();
  EXPECT_EQ(device->CreateWithConfirm(window, 0, nothing), EngineError::NoCompatibleDevices);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Could not find any compatible Direct3D"), std::string::npos);
  EXPECT_FALSE(quillonu::Device().HasDevice());
  CloseEngine();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
