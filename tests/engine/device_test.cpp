// The graphics device: exports, creation, frames, lost-device recovery and
// reset listeners, clearing and render states.
#include <cstring>

#include "device.h"
#include "engine_fixture.h"
#include "engine_state.h"
#include "renderer.h"

using namespace enginetest;

namespace {

// Records the order in which it is told about resets.
struct Listener : quillonu::iDeviceListener {
  // Each call adds two characters to the shared log, "La" for lost and "Ra" for reset with the
  // name 'a', so one string shows the order across several listeners. The log must outlive the
  // listener. A failing result lets a test see how the device treats a listener that reports an
  // error.
  explicit Listener(std::string* log, char name, HRESULT result = S_OK) : log(log), name(name), result(result) {}
  HRESULT OnLostDevice() override {
    *log += std::string("L") + name;
    return result;
  }
  HRESULT OnResetDevice() override {
    *log += std::string("R") + name;
    return result;
  }
  std::string* log;
  char name;
  HRESULT result;
};

TEST(Exports, InitEngineHandsOutTheObjectsOnlyForItsVersion) {
  struct Case {
    int version;
    bool handed;
  } cases[] = {{521, false}, {523, false}, {0, false}, {522, true}};
  for (const Case& c : cases) {
    // The pointers start as 1, neither null nor valid, so a refused version passes only if
    // InitEngine writes null itself and does not just leave them alone.
    iGraphicsDevice* device = reinterpret_cast<iGraphicsDevice*>(1);
    iRenderer2D* renderer = reinterpret_cast<iRenderer2D*>(1);
    InitEngine(c.version, &device, &renderer);
    EXPECT_EQ(device != nullptr, c.handed) << c.version;
    EXPECT_EQ(renderer != nullptr, c.handed) << c.version;
    if (c.handed) {
      EXPECT_FALSE(quillonu::Device().HasDevice()) << "nothing is created yet";
    }
  }
}

TEST(Exports, DestroyWithoutCreateOrTwiceLeavesTheResetState) {
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  // Neither call has a device to destroy, and the pointer is still used after CloseEngine, so the
  // object behind it must outlive both.
  device->Destroy();
  device->Destroy();
  CloseEngine();
  EXPECT_FALSE(quillonu::Device().HasDevice());
  EXPECT_EQ(device->GetTextureMemory(), 0u);
  D3DPRESENT_PARAMETERS p;
  // The pattern makes the zeros below count: they can only come from GetPresentParameters, not
  // from memory that happened to be zero.
  std::memset(&p, 0xAB, sizeof p);
  device->GetPresentParameters(&p);
  EXPECT_EQ(p.BackBufferWidth, 0u);
  EXPECT_EQ(p.Windowed, 0);
  EXPECT_NE(device->GetInternalBlock(), nullptr);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 0, 0), D3DERR_INVALIDCALL);
  // With no device there is nothing to lose, so this check succeeds although drawing calls are
  // refused.
  EXPECT_EQ(device->CheckLostDevice(), S_OK);
}

TEST(DeviceCreate, ZeroSizeTakesTheWindowsClientSize) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  SDL_Window* window = SDL_CreateWindow("size", 0, 0, 120, 90, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  // Width and height of 0 ask for the client size of the window, here 120 x 90.
  ASSERT_EQ(device->Create(window, 0, 0, 32, false), S_OK);
  D3DPRESENT_PARAMETERS p{};
  device->GetPresentParameters(&p);
  EXPECT_EQ(p.BackBufferWidth, 120u);
  EXPECT_EQ(p.BackBufferHeight, 90u);
  EXPECT_EQ(p.Windowed, 1);
  EXPECT_EQ(p.hDeviceWindow, window);
  EXPECT_EQ(p.EnableAutoDepthStencil, 1);
  EXPECT_GT(quillonu::Device().Caps().MaxTextureWidth, 255u);
  // The engine is closed before its window goes away, and the window before the video subsystem
  // that made it.
  CloseEngine();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DeviceCreate, WindowWithoutOpenGlFailsWithTheMessageAndAClose) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  // SDL makes an OpenGL context only for a window created with SDL_WINDOW_OPENGL, so leaving the
  // flag out makes the creation fail.
  SDL_Window* window = SDL_CreateWindow("plain", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
  // Old events are dropped so that a close request found later was sent by Create.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  iGraphicsDevice* device = nullptr;
  iRenderer2D* renderer = nullptr;
  InitEngine(kEngineInterfaceVersion, &device, &renderer);
  // Headless: the text goes to stderr only, no box waits for a click.
  EXPECT_FALSE(quillonu::cGraphicsDevice::CanShowMessageBox());
  // Capturing spans Create alone and ends before the checks, so their own messages are not
  // swallowed.
  testing::internal::CaptureStderr();
  EXPECT_EQ(device->Create(window, 64, 48, 32, false), EngineError::NoDirect3D);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Quillon DLL"), std::string::npos);
  EXPECT_NE(err.find("Could not initialize Direct3D."), std::string::npos);
  EXPECT_NE(err.find("This program will now exit."), std::string::npos);
  // The window is asked to close.
  SDL_Event e;
  bool closeAsked = false;
  // The whole queue is read, as other window events may come before the close request; the window
  // id keeps a request for another window from counting.
  while (SDL_PollEvent(&e))
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(window))
      closeAsked = true;
  EXPECT_TRUE(closeAsked);
  EXPECT_FALSE(quillonu::Device().HasDevice());
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DeviceCreate, CreateAfterAFailedCreationMakesItsOwnCurrentContext) {
  // A creation that fails after its context was made (no display mode is
  // -1 pixels wide) must leave nothing a later creation on another window
  // would take over; with the first window gone or still there.
  for (const bool destroyFirst : {true, false}) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_Window* first = SDL_CreateWindow("first", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_Window* second = SDL_CreateWindow("second", 0, 0, 80, 60, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    iGraphicsDevice* device = nullptr;
    iRenderer2D* renderer = nullptr;
    InitEngine(kEngineInterfaceVersion, &device, &renderer);
    EXPECT_EQ(device->Create(first, -1, 48, 32, false), E_FAIL);
    EXPECT_FALSE(quillonu::Device().HasDevice());
    if (destroyFirst) {
      SDL_DestroyWindow(first);
      // Null marks the window as gone, so that the cleanup at the end of the loop does not destroy
      // it twice.
      first = nullptr;
    }
    ASSERT_EQ(device->Create(second, 80, 60, 32, false), S_OK) << "first window destroyed: " << destroyFirst;
    // The context must be bound to the second window; one left over from the first attempt would
    // show up here or draw to the wrong place.
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), second);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    renderer->CreateBlendStates();
    // Depth is cleared to 0 because the depth test passes on "greater or equal": at 0 whatever is
    // drawn in front passes, at 1 nothing at z 0.1 would.
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 0.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(nullptr);
    renderer->SetColor(0xFF00FF00u);
    RECT all{0, 0, 80, 60};
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_EQ(device->Present(), S_OK);
    std::vector<uint32_t> pixels;
    // Right and bottom are exclusive, so this reads one pixel. (70, 50) lies outside the 64 x 48
    // of the first window and inside the 80 x 60 of the second, so it also shows which size the
    // back buffer has.
    ASSERT_TRUE(quillonu::Device().ReadBackBuffer(RECT{70, 50, 71, 51}, pixels));
    EXPECT_EQ(Hex(pixels[0]), "FF00FF00");
    renderer->ReleaseBlendStates();
    CloseEngine();
    SDL_DestroyWindow(second);
    if (first) SDL_DestroyWindow(first);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

TEST(DeviceErrors, TextsOfTheCodesAndKinds) {
  using quillonu::cGraphicsDevice;
  struct Case {
    HRESULT code;
    // The kind picks what follows the text of the code: 0 adds nothing, 1 says that the program
    // will exit, 2 ends with a remark about a slow alternative.
    int kind;
    const char* begins;
    const char* ends;
  } cases[] = {
      {E_OUTOFMEMORY, 0, "Not enough memory.", "memory."},
      {EngineError::NoCompatibleDevices, 1, "Could not find any compatible Direct3D\ndevices.",
       "\n\nThis program will now exit."},
      {EngineError::NoWindowedHal, 2, "Your Direct3D hardware accelerator cannot\nrender into a window.",
       "but runs very slowly."},
      {EngineError::ResizeFailed, 0, "Could not reset the Direct3D device.", "device."},
      {D3DERR_OUTOFVIDEOMEMORY, 0, "Not enough video memory.", "memory."},
      {E_FAIL, 0, "Generic application error. Enable\ndebug output", "information."},
  };
  for (const Case& c : cases) {
    const std::string text = cGraphicsDevice::EngineErrorText(c.code, c.kind);
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the rest.
    EXPECT_EQ(text.rfind(c.begins, 0), 0u) << text;
    // The text must be at least as long as the expected ending; otherwise the subtraction wraps
    // round and substr throws.
    EXPECT_EQ(text.substr(text.size() - std::strlen(c.ends)), c.ends) << text;
  }
}

class DeviceTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Recovery retries then follow each other at once, so the tests of a device that stays lost do
    // not sit through the waits.
    quillonu::Device().SetRecoveryWaits(0, 0);
  }
  void TearDown() override {
    // Tests leave the simulated status at lost or not reset, also when an assertion ends them
    // early, so it goes back to Ok before the base class tears down.
    quillonu::Device().SetStatus(quillonu::DeviceStatus::Ok);
    EngineTest::TearDown();
  }
};

TEST_F(DeviceTest, ListenersAreToldInOrderAndOnlyOnce) {
  std::string log;
  Listener a(&log, 'a'), b(&log, 'b', E_FAIL), c(&log, 'c');
  auto& d = quillonu::Device();
  d.AddListener(&a);
  d.AddListener(&b);
  d.AddListener(&a);      // already there
  d.AddListener(nullptr);  // ignored
  d.AddListener(&c);
  // A failure does not stop the round: c is still told after b has failed, and its success does
  // not hide the error of b.
  EXPECT_EQ(d.NotifyLostDevice(), E_FAIL) << "the last failure met";
  EXPECT_EQ(d.NotifyResetDevice(), E_FAIL);
  EXPECT_EQ(log, "LaLbLcRaRbRc");
  d.RemoveListener(&b);
  log.clear();
  EXPECT_EQ(d.NotifyLostDevice(), S_OK);
  EXPECT_EQ(log, "LaLc");
  // The device keeps plain pointers to these local objects, so they must be removed before the
  // test returns.
  d.RemoveListener(&a);
  d.RemoveListener(&c);
}

TEST_F(DeviceTest, ResetBracketsWithListenersAndStoresTheParameters) {
  std::string log;
  Listener a(&log, 'a');
  quillonu::Device().AddListener(&a);
  D3DPRESENT_PARAMETERS p{};
  // Reset takes a full set of parameters, so the current ones are read first and only the size is
  // changed.
  device->GetPresentParameters(&p);
  p.BackBufferWidth = 40;
  p.BackBufferHeight = 30;
  EXPECT_EQ(device->Reset(&p), S_OK);
  EXPECT_EQ(log, "LaRa");
  D3DPRESENT_PARAMETERS now{};
  device->GetPresentParameters(&now);
  EXPECT_EQ(now.BackBufferWidth, 40u);
  EXPECT_EQ(quillonu::Device().BackBufferWidth(), 40);
  // A failed reset tells the listeners of the loss only and keeps the old parameters.
  log.clear();
  // With the status at lost Reset fails after the listeners have released their resources, so no
  // "Ra" follows and the stored width stays 40, not 50.
  quillonu::Device().SetStatus(quillonu::DeviceStatus::Lost);
  p.BackBufferWidth = 50;
  EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
  EXPECT_EQ(log, "La");
  device->GetPresentParameters(&now);
  EXPECT_EQ(now.BackBufferWidth, 40u);
  EXPECT_EQ(device->Reset(nullptr), D3DERR_INVALIDCALL);
  quillonu::Device().RemoveListener(&a);
}

TEST_F(DeviceTest, LostDeviceBetweenFrames) {
  std::string log;
  Listener a(&log, 'a');
  quillonu::Device().AddListener(&a);
  auto& r = quillonu::Renderer();
  // Lost: every check fails and tells the listeners lost, reset.
  quillonu::Device().SetStatus(quillonu::DeviceStatus::Lost);
  EXPECT_EQ(device->CheckLostDevice(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->CheckLostDevice(), D3DERR_DEVICELOST);
  EXPECT_EQ(log, "LaRaLaRa");
  EXPECT_TRUE(r.HasBlendStates()) << "state blocks are rebuilt only on the not-reset path";
  // Not reset: the device is reset and the blend states rebuilt.
  log.clear();
  // A colour other than the default, so that white after the recovery shows that the renderer's
  // state was set up anew.
  renderer->SetColor(0xFF123456u);
  quillonu::Device().SetStatus(quillonu::DeviceStatus::NotReset);
  EXPECT_EQ(device->CheckLostDevice(), S_OK);
  EXPECT_EQ(log, "LaRa");
  EXPECT_TRUE(r.HasBlendStates());
  EXPECT_EQ(uint32_t(quillonu::gCurrentColor), 0xFFFFFFFFu);
  EXPECT_TRUE(quillonu::Device().Queue().HasBuffers());
  // Back to normal.
  log.clear();
  // A healthy device must not bother its listeners: the empty log shows that no second reset took
  // place.
  EXPECT_EQ(device->CheckLostDevice(), S_OK);
  EXPECT_EQ(log, "");
  Frame(0xFF00FF00u, [] {});
  EXPECT_EQ(Hex(Pixel(3, 3)), "FF00FF00");
  quillonu::Device().RemoveListener(&a);
}

TEST_F(DeviceTest, PresentRecoversButNeverRetriesForever) {
  std::string log;
  Listener a(&log, 'a');
  quillonu::Device().AddListener(&a);
  quillonu::Device().SetStatus(quillonu::DeviceStatus::NotReset);
  EXPECT_EQ(device->Present(), S_OK) << "one reset brings it back";
  EXPECT_EQ(log, "LaRa");
  // The reset restored the default depth test; the next frame still draws at z 0.1.
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetDepth(2.0f);
    renderer->SetColor(0xFF00FF00u);
    renderer->SetTexture(nullptr);
    RECT all{0, 0, kWidth, kHeight};
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(3, 3)), "FF00FF00");
  log.clear();
  quillonu::Device().SetStatus(quillonu::DeviceStatus::Lost);
  EXPECT_EQ(device->Present(), D3DERR_DEVICELOST) << "gives up; CheckLostDevice takes over";
  // Three rounds of lost and reset, then Present returns the error. Without such a limit a device
  // that stays lost would hang the program inside Present.
  EXPECT_EQ(log, "LaRaLaRaLaRa");
  quillonu::Device().RemoveListener(&a);
}

// A reset to a back buffer that cannot be made (larger than the largest
// texture) frees the old one first: the device is left without a back buffer,
// and the reset to the old parameters fails as well.
TEST_F(DeviceTest, ResetThatFreedTheBackBufferIsRetriedUntilItSucceeds) {
  auto& d = quillonu::Device();
  auto& r = quillonu::Renderer();
  // The real limit is kept before the test lowers it, because recovery is possible only once it is
  // put back.
  const unsigned maxSize = d.Caps().MaxTextureWidth;
  enum Way { ByReset, ByModeChange };
  // Both ways to lose the back buffer must end in the same state, so all checks below run for
  // each.
  for (const Way way : {ByReset, ByModeChange}) {
    std::string log;
    Listener a(&log, 'a');
    d.AddListener(&a);
    d.SetMaxTextureSize(32);  // below the 64 x 48 back buffer and the 40 x 36 asked for
    if (way == ByReset) {
      D3DPRESENT_PARAMETERS p{};
      device->GetPresentParameters(&p);
      p.BackBufferWidth = 40;
      p.BackBufferHeight = 36;
      // Failed HRESULT values are negative; the test asks only for a failure, not for a certain
      // code.
      EXPECT_LT(device->Reset(&p), 0);
    } else {
      // On this path the blend states are already gone before the failure, so the recovery has to
      // make them anew and not merely keep them.
      renderer->ReleaseBlendStates();
      EXPECT_EQ(device->ChangeDisplayMode(40, 36, 32, 0, 0, false), E_FAIL);
    }
    // Everything below assumes that the back buffer is gone, so the test stops here if it is not.
    ASSERT_FALSE(d.HasDevice()) << way;
    // Every later check reports the failure and tries the reset again.
    log.clear();
    // A failed reset must not end the recovery: three checks give three full rounds in the log,
    // each telling the listener of both loss and reset.
    for (int check = 0; check < 3; ++check) EXPECT_LT(device->CheckLostDevice(), 0) << way << " check " << check;
    EXPECT_EQ(log, "LaRaLaRaLaRa") << way;
    // Frames drawn meanwhile (the program skips only on E_FAIL) go nowhere
    // and are not kept.
    for (int frame = 0; frame < 4; ++frame) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 0.0f, 0);
      device->BeginScene();
      // Switching the blend mode from frame to frame covers draws under changing states as well as
      // repeated ones.
      renderer->SetBlendMode(frame % 2 ? BlendMode::Replace : BlendMode::AlphaBlendModulate);
      renderer->SetTexture(nullptr);
      renderer->SetColor(0xFFFF0000u);
      RECT all{0, 0, kWidth, kHeight};
      renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
      const Vertex2D line[2] = {{0, 5}, {60, 5}};
      renderer->DrawLines(line, 1, false);
      device->EndScene();
      // Both counts must be zero after each frame. Commands kept here would pile up while the
      // device is lost and then appear in the first good frame.
      EXPECT_EQ(d.Queue().CommandCount(), 0u) << way << " frame " << frame;
      EXPECT_EQ(d.Queue().VertexCount(), 0u) << way << " frame " << frame;
      device->Present();
    }
    // Once a reset can succeed, the next check brings everything back.
    d.SetMaxTextureSize(maxSize);
    log.clear();
    EXPECT_EQ(device->CheckLostDevice(), S_OK) << way;
    EXPECT_EQ(log, "LaRa") << way;
    EXPECT_TRUE(d.HasDevice()) << way;
    EXPECT_TRUE(r.HasBlendStates()) << way;
    EXPECT_TRUE(d.Queue().HasBuffers()) << way;
    log.clear();
    // A second check shows that the recovery ended; a status left at "not reset" would log another
    // round.
    EXPECT_EQ(device->CheckLostDevice(), S_OK) << way;
    EXPECT_EQ(log, "") << way;
    // The first frame shows itself only, nothing of the frames drawn while lost.
    Frame(0xFF0000FFu, [] {});
    // Blue is the clear colour alone. Red here would be a rectangle from the frames drawn while
    // the device was lost.
    EXPECT_EQ(Hex(Pixel(3, 3)), "FF0000FF") << way;
    Frame(0xFF000000u, [&] {
      renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
      renderer->SetTexture(nullptr);
      renderer->SetColor(0xFF00FF00u);
      RECT all{0, 0, kWidth, kHeight};
      renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
    });
    EXPECT_EQ(Hex(Pixel(3, 3)), "FF00FF00") << way;
    // The listener lives only for this pass of the loop, so it is removed before the next pass
    // makes its own.
    d.RemoveListener(&a);
  }
}

TEST_F(DeviceTest, FontsRegisterAsListeners) {
  // Other parts of the engine may be registered already, so the test compares with this count and
  // not with zero.
  const size_t before = quillonu::Device().ListenerCount();
  iFont* font = renderer->CreateD3DXFont(u"calibri", 10, 0);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(quillonu::Device().ListenerCount(), before + 1);
  quillonu::Device().SetStatus(quillonu::DeviceStatus::NotReset);
  // This reset runs the font's own listener, and the measuring below shows that the font is usable
  // afterwards.
  EXPECT_EQ(device->CheckLostDevice(), S_OK);
  int size[2];
  font->MeasureText(u"still works", size);
  EXPECT_GT(size[0], 0);
  delete font;
  // Deleting the font must also remove it from the list, or the next reset would call a deleted
  // object.
  EXPECT_EQ(quillonu::Device().ListenerCount(), before);
}

TEST_F(DeviceTest, ClearWholeOrRectangles) {
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 0, 0), S_OK);
  // The second rectangle reaches past the 64 x 48 back buffer and has to be clipped to it. Right
  // and bottom edges are exclusive: (10, 10) keeps the old colour, as does (49, 45), one column
  // left of the second rectangle.
  const D3DRECT rects[2] = {{0, 0, 10, 10}, {50, 40, 100, 100}};
  ASSERT_EQ(device->Clear(2, rects, D3DCLEAR_TARGET, 0xFFAABBCCu, 0, 0), S_OK);
  EXPECT_EQ(Hex(Pixel(5, 5)), "FFAABBCC");
  EXPECT_EQ(Hex(Pixel(10, 10)), "FF112233");
  EXPECT_EQ(Hex(Pixel(55, 45)), "FFAABBCC");
  EXPECT_EQ(Hex(Pixel(49, 45)), "FF112233");
  // Depth cleared to 1: nothing at z 0.1 passes "greater or equal" any more.
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device->BeginScene(), S_OK);
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL) << "no nested scene";
  renderer->SetDepth(2.0f);
  renderer->SetTexture(nullptr);
  RECT all{0, 0, kWidth, kHeight};
  renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  ASSERT_EQ(device->EndScene(), S_OK);
  EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
  // The rectangle covers the whole buffer, so black here means that the depth test rejected it.
  EXPECT_EQ(Hex(Pixel(5, 5)), "FF000000");
}

TEST_F(DeviceTest, RenderStatesPassToTheDevice) {
  EXPECT_EQ(device->SetRenderState(D3DRS_LIGHTING, 0), S_OK);
  EXPECT_EQ(device->SetRenderState(9999, 1), D3DERR_INVALIDCALL);
  // Without the depth test, the later draw wins even at a lower depth.
  ASSERT_EQ(device->SetRenderState(D3DRS_ZENABLE, 0), S_OK);
  Frame(0xFF000000u, [&] {
    renderer->SetBlendMode(BlendMode::AlphaBlendModulate);
    renderer->SetTexture(nullptr);
    RECT all{0, 0, kWidth, kHeight};
    renderer->SetDepth(9.0f);
    renderer->SetColor(0xFFFF0000u);
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
    renderer->SetDepth(2.0f);
    renderer->SetColor(0xFF0000FFu);
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FF0000FF");
  // Culling of clockwise triangles hides a clockwise fan.
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW), S_OK);
  Frame(0xFF000000u, [&] {
    renderer->SetColor(0xFF00FF00u);
    RECT all{0, 0, kWidth, kHeight};
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FF000000");
  ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW), S_OK);
  // No colour is set in this frame: the green set in the frame before is still current, even
  // though nothing was drawn with it.
  Frame(0xFF000000u, [&] {
    RECT all{0, 0, kWidth, kHeight};
    renderer->DrawTexture(nullptr, &all, nullptr, 0.0f);
  });
  EXPECT_EQ(Hex(Pixel(5, 5)), "FF00FF00");
}

}  // namespace
