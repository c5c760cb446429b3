/*
 * Runs an OpenGL context on an SDL window behind a Direct3D-like device interface, with drawing
 * going to an off-screen back buffer that Present scales into the window. Creation goes through
 * CreateOn: context first, then enumeration, an optional mode request and the device itself. A
 * device counts as present while the back buffer's fbo is nonzero, so the context can outlive it
 * after a failed reset. mStatus steers recovery: Present and CheckLostDevice tell the listeners,
 * call ResetDevice and tell them again. gPresentParams holds the parameters those recoveries use.
 * Teardown needs the context alive until the GL objects are gone.
 */
#include "device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine_state.h"
#include "platform/keep_drivers.h"
#include "renderer.h"

namespace quillonu {

namespace {

// Counts contexts and is never set back, so a new context gets a different serial from the one
// before it. The first gets 1, which leaves 0 in gContextSerial to mean that there is no context.
uint64_t gNextContextSerial = 0;
// Present tries this many recoveries before it gives up until the next frame.
constexpr int kPresentRecoveries = 3;

// Picks the renderbuffer format for a depth format. D3DFMT_D24S8 is the one case here with stencil
// bits, and MakeBackBuffer compares against its result to decide on a stencil attachment. Formats
// not listed get plain 24-bit depth.
GLenum DepthStorage(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
    case D3DFMT_D24S8: return GL_DEPTH24_STENCIL8;
    default: return GL_DEPTH_COMPONENT24;
  }
}

}  // namespace

cGraphicsDevice::cGraphicsDevice() = default;

cGraphicsDevice::~cGraphicsDevice() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    // The program shut SDL down first: its GL driver may be gone, so nothing
    // of the context is touched; it went with the video subsystem.
    mContext = nullptr;
    // With mContext null, Destroy skips the GL deletes and DestroyContext returns at once, so the
    // names and the serial have to be zeroed here by hand.
    mBackBuffer = BackBuffer();
    gContextSerial = 0;
  }
  Destroy();
}

// ---------------------------------------------------------------- context

bool cGraphicsDevice::CreateContext() {
  // An existing context is kept as it is, whatever window it was made for; CreateOn destroys it
  // first when a context for a new window is wanted.
  if (mContext) return true;
  if (!mWindow || !(SDL_GetWindowFlags(mWindow) & SDL_WINDOW_OPENGL)) return false;
  // SDL reads these attributes when the context is created, so they must be set before that call.
  // The profile mask of 0 asks for no particular profile; PresentOnce relies on glBegin and the
  // matrix stacks, which a core profile does not have.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  mContext = SDL_GL_CreateContext(mWindow);
  if (!mContext) return false;
  // The context has to be current before gl::Load and the glGetString calls below. If either step
  // fails the context is deleted again, so a non-null mContext means that the GL functions are
  // loaded.
  if (SDL_GL_MakeCurrent(mWindow, mContext) != 0 || !gl::Load()) {
    SDL_GL_DeleteContext(mContext);
    mContext = nullptr;
    return false;
  }
  plat::KeepDriversLoaded();
  gl::vertexBgra = gl::VertexBgraSupported(reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                                           reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  // The program paces its own frames.
  SDL_GL_SetSwapInterval(0);
  gContextSerial = ++gNextContextSerial;
  const uint32_t white = 0xFFFFFFFFu;
  // A single opaque white texel, owned through mWhite and handed out by WhiteTexture(). It belongs
  // to this context and is released in DestroyContext.
  mWhite = GlTextureRef(GlTexture::Create(1, 1, &white));
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  mCaps.DeviceType = kDeviceHardware;
  mCaps.Caps2 = D3DCAPS2_CANRENDERWINDOWED;
  mCaps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
  // maxSize stays 0 if the query writes nothing, so the limit never drops below 256 here.
  // MakeBackBuffer checks its sizes against these caps.
  mCaps.MaxTextureWidth = mCaps.MaxTextureHeight = unsigned(std::max(maxSize, 256));
  return true;
}

// Releases mWhite while the context is still there, then detaches the context from the window and
// deletes it. It needs mWindow, so ResetState, which clears mWindow, must come later. Without a
// context it does nothing.
void cGraphicsDevice::DestroyContext() {
  if (!mContext) return;
  mWhite.reset();
  SDL_GL_MakeCurrent(mWindow, nullptr);
  SDL_GL_DeleteContext(mContext);
  mContext = nullptr;
  gContextSerial = 0;
}

// Makes a back buffer of the given size and depth format, or keeps the current one when everything
// matches; a kept buffer is not cleared and its framebuffer is not bound again. Otherwise the old
// buffer is freed before the new one is tried, so a failure from there on leaves no device, and
// HasDevice() turns false.
bool cGraphicsDevice::MakeBackBuffer(int width, int height, bool depth, D3DFORMAT depthFormat) {
  if (!mContext || width <= 0 || height <= 0) return false;
  if (mBackBuffer.fbo && mBackBuffer.width == width && mBackBuffer.height == height &&
      (mBackBuffer.depth != 0) == depth && (!depth || mBackBuffer.depthFormat == depthFormat))
    return true;
  FreeBackBuffer();
  // The caps are unsigned, and width and height are known to be positive by now, so the casts keep
  // their values.
  if (unsigned(width) > mCaps.MaxTextureWidth || unsigned(height) > mCaps.MaxTextureHeight) return false;
  // Empties the GL error queue, so that the check after the set-up reports only errors raised by
  // the calls in between.
  while (glGetError() != GL_NO_ERROR) {
  }
  BackBuffer b;
  b.width = width;
  b.height = height;
  glGenTextures(1, &b.color);
  glBindTexture(GL_TEXTURE_2D, b.color);
  // The null pointer allocates storage without filling it; the clear at the end gives the texels
  // their first defined colour.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  gl::fn.GenFramebuffers(1, &b.fbo);
  gl::fn.BindFramebuffer(GL_FRAMEBUFFER, b.fbo);
  gl::fn.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.color, 0);
  if (depth) {
    b.depthFormat = depthFormat;
    gl::fn.GenRenderbuffers(1, &b.depth);
    gl::fn.BindRenderbuffer(GL_RENDERBUFFER, b.depth);
    GLenum storage = DepthStorage(depthFormat);
    gl::fn.RenderbufferStorage(GL_RENDERBUFFER, storage, width, height);
    gl::fn.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    // A packed depth-stencil renderbuffer is attached twice, once for each role. Formats without
    // stencil bits get the depth attachment alone.
    if (storage == GL_DEPTH24_STENCIL8)
      gl::fn.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, b.depth);
  }
  // Stored before the check so that FreeBackBuffer can find and delete the new objects if the
  // framebuffer turns out incomplete.
  mBackBuffer = b;
  if (glGetError() != GL_NO_ERROR || gl::fn.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    FreeBackBuffer();
    return false;
  }
  cStateCache::SetTransform(width, height);
  // A new back buffer starts black and opaque.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(0);
  // glClear obeys the write masks, so colour and depth writes are switched on before it.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT : 0));
  return true;
}

// Unbinds and deletes the GL objects if there is a context, and forgets their names in either
// case. Called after the context has gone it would delete nothing, so Destroy calls it before
// DestroyContext.
void cGraphicsDevice::FreeBackBuffer() {
  if (mContext) {
    if (mBackBuffer.fbo) {
      gl::fn.BindFramebuffer(GL_FRAMEBUFFER, 0);
      gl::fn.DeleteFramebuffers(1, &mBackBuffer.fbo);
    }
    if (mBackBuffer.depth) gl::fn.DeleteRenderbuffers(1, &mBackBuffer.depth);
    if (mBackBuffer.color) glDeleteTextures(1, &mBackBuffer.color);
  }
  mBackBuffer = BackBuffer();
}

// ---------------------------------------------------------------- create / destroy

void cGraphicsDevice::ReadWindowRects() {
  int x = 0, y = 0, w = 0, h = 0;
  if (mWindow) {
    SDL_GetWindowPosition(mWindow, &x, &y);
    SDL_GetWindowSize(mWindow, &w, &h);
  }
  // A window at (100, 50) with a client area of 800 by 600 gives mWindowRect {100, 50, 900, 650}
  // and mClientRect {0, 0, 800, 600}. Without a window all values are 0. PlaceWindow later uses
  // the corner stored here, and ResetDevice the client size.
  mWindowRect = {x, y, x + w, y + h};
  mClientRect = {0, 0, w, h};
  mWindowStyle = mWindow ? SDL_GetWindowFlags(mWindow) : 0;
}

HRESULT cGraphicsDevice::Create(void* window, int width, int height, int bitsPerPixel, bool fullscreen) {
  SDL_Window* w = static_cast<SDL_Window*>(window);
  // No window given: the window that has the focus.
  if (!w) w = SDL_GetKeyboardFocus();
  const ModeRequest request{width, height, bitsPerPixel, fullscreen};
  return CreateOn(w, nullptr, &request);
}

HRESULT cGraphicsDevice::CreateWithConfirm(void* window, int, ConfirmDevice confirm) {
  // The enumeration's choice stays: the mode closest to the client size.
  return CreateOn(static_cast<SDL_Window*>(window), confirm, nullptr);
}

// Runs the steps in a fixed order, each relying on the one before: clean-up, window, context,
// enumeration, mode choice, device. A failure in a step after the context was made destroys that
// context again before returning.
HRESULT cGraphicsDevice::CreateOn(SDL_Window* window, ConfirmDevice confirm, const ModeRequest* request) {
  // Whatever an earlier creation left (a device, or only the context of one
  // that failed or lost its back buffer) goes: a context is made for this
  // window and made current on it.
  if (mContext || HasDevice()) Destroy();
  // Set after the Destroy above, which would clear it, and before CreateContext and
  // ShowEngineError, which both use it.
  mWindow = window;
  ReadWindowRects();
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !CreateContext()) {
    ShowEngineError(EngineError::NoDirect3D, 1);
    return EngineError::NoDirect3D;
  }
  HRESULT hr = EnumerateDevices(confirm);
  // The request is applied after the enumeration and before the device is made, so it can replace
  // the mode the enumeration chose. With a client area of 1024 by 768, a request of 0 by 600
  // becomes 1024 by 600.
  if (hr >= 0 && request) {
    // A size of 0 is the client area's.
    const int width = request->width == 0 ? mClientRect.right : request->width;
    const int height = request->height == 0 ? mClientRect.bottom : request->height;
    // No fitting mode is no set-up failure: no message.
    if (width < 0 || height < 0 ||
        !PickDisplayMode(unsigned(width), unsigned(height), request->bitsPerPixel, request->fullscreen)) {
      DestroyContext();
      return E_FAIL;
    }
  }
  if (hr >= 0) hr = CreateDeviceForCurrentMode();
  if (hr < 0) {
    DestroyContext();
    ShowEngineError(hr, 1);
    return hr;
  }
  // Lighting is switched off on every new device, and the result of that call becomes the result
  // of the whole creation.
  return mStates.Set(D3DRS_LIGHTING, 0);
}

// Returns the settings to their starting values, including the shared texture memory counter and
// gPresentParams. The listeners are left alone, so they stay registered when the device is
// destroyed and created again.
void cGraphicsDevice::ResetState() {
  mWindow = nullptr;
  mAdapters.clear();
  mCurrentAdapter = 0;
  mUseDepthBuffer = true;
  mMinDepthBits = 0;
  mMinStencilBits = 0;
  mWindowed = false;
  mStatus = DeviceStatus::Ok;
  mInScene = false;
  gTextureMemory = 0;
  gPresentParams = D3DPRESENT_PARAMETERS{};
}

// The order matters: the queue's buffers and the back buffer go while the context exists, then the
// context while mWindow is still set, and the fields last. Calling it again with nothing left is
// harmless to the context and back buffer, as both steps check for null or zero.
void cGraphicsDevice::Destroy() {
  mQueue.ReleaseBuffers();
  FreeBackBuffer();
  DestroyContext();
  ResetState();
}

// ---------------------------------------------------------------- frames

HRESULT cGraphicsDevice::BeginScene() {
  // Scenes do not nest: a second BeginScene before EndScene fails and leaves the open scene as it
  // was.
  if (!HasDevice() || mInScene) return D3DERR_INVALIDCALL;
  mInScene = true;
  return S_OK;
}

HRESULT cGraphicsDevice::EndScene() {
  // A frame that cannot be drawn (no device, or its back buffer gone with a
  // failed reset) is dropped: the queue never carries frames over.
  if (!mQueue.Flush()) mQueue.Clear();
  // The queue has been flushed or cleared by now, so an EndScene without a matching BeginScene
  // still empties it and then reports the error.
  if (!HasDevice() || !mInScene) return D3DERR_INVALIDCALL;
  mInScene = false;
  return S_OK;
}

// Draws the back buffer texture as one quad into the window's own framebuffer and swaps. A status
// of Lost or NotReset gives D3DERR_DEVICELOST, which sets off the recovery in Present. Afterwards
// the back buffer is bound again, so later drawing goes there.
HRESULT cGraphicsDevice::PresentOnce() {
  if (!HasDevice()) return D3DERR_INVALIDCALL;
  if (mStatus != DeviceStatus::Ok) return D3DERR_DEVICELOST;
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(mWindow, &dw, &dh);
  const int bw = mBackBuffer.width, bh = mBackBuffer.height;
  // With an empty drawable area nothing is drawn or swapped and the call still succeeds; the check
  // also keeps the divisions below from dividing by zero.
  if (dw > 0 && dh > 0) {
    // Saves the GL attributes so that the changes below do not leak into the queue's drawing. The
    // framebuffer binding and the matrix stacks are not covered, so those are restored separately.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    gl::fn.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    // Clears the whole window to black, which leaves black bars wherever the scaled picture does
    // not reach.
    glClear(GL_COLOR_BUFFER_BIT);
    // Scaled to fit the window with its aspect ratio kept.
    double scale = std::min(double(dw) / bw, double(dh) / bh);
    double w = bw * scale, h = bh * scale;
    // Turns the centred rectangle into GL coordinates from -1 to 1. A 640 by 480 back buffer in a
    // 1920 by 1080 window has a scale of 2.25 and becomes 1440 by 1080, so x runs from -0.75 to
    // 0.75 and y from -1 to 1.
    double x0 = (dw - w) / 2 / dw * 2 - 1, y0 = (dh - h) / 2 / dh * 2 - 1;
    double x1 = x0 + w / dw * 2, y1 = y0 + h / dh * 2;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, mBackBuffer.color);
    // At equal sizes each texel falls on one pixel and nearest keeps it exact; any other size is
    // smoothed.
    GLint filter = (dw == bw && dh == bh) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBegin(GL_QUADS);
    // Texture row 0 is the bottom row in GL, as is y0, so the picture needs no flip here.
    glTexCoord2f(0, 0); glVertex2d(x0, y0);
    glTexCoord2f(1, 0); glVertex2d(x1, y0);
    glTexCoord2f(1, 1); glVertex2d(x1, y1);
    glTexCoord2f(0, 1); glVertex2d(x0, y1);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    SDL_GL_SwapWindow(mWindow);
    gl::fn.BindFramebuffer(GL_FRAMEBUFFER, mBackBuffer.fbo);
    cStateCache::SetTransform(bw, bh);
  }
  return S_OK;
}

HRESULT cGraphicsDevice::Present() {
  HRESULT hr = PresentOnce();
  // A lost device is recovered a few times here; if it stays lost the frame
  // loop's CheckLostDevice takes over, so a frame never hangs in Present. A
  // reset returns the render states to their defaults, so the renderer's
  // blend states are rebuilt with it, as on the CheckLostDevice path.
  for (int attempt = 0; hr < 0 && HasDevice() && attempt < kPresentRecoveries; ++attempt) {
    // Waits before each try, so with the default of 1000 ms a device that stays lost holds this
    // call for about three seconds.
    SDL_Delay(mPresentWaitMs);
    NotifyLostDevice();
    // Remembered because the blend states are rebuilt only if they existed; they are released
    // before the reset and created after it.
    const bool hadStates = Renderer().HasBlendStates();
    if (hadStates) Renderer().ReleaseBlendStates();
    ResetDevice(gPresentParams, nullptr);
    if (hadStates) Renderer().CreateBlendStates();
    NotifyResetDevice();
    // The result of ResetDevice is not used: this new attempt reports the state itself. If the
    // reset lost the back buffer, HasDevice() is false and the loop ends with D3DERR_INVALIDCALL.
    hr = PresentOnce();
  }
  return hr;
}

HRESULT cGraphicsDevice::CheckLostDevice() {
  // A failed reset may have freed the back buffer; the context stays and the
  // status says "not reset", so every later check tries again.
  if (!mContext) return S_OK;
  HRESULT hr = S_OK;
  switch (mStatus) {
    // ResetDevice accepts this status and sets it back to Ok on success. After a failure it
    // remains NotReset. The listeners hear OnResetDevice in both cases, and the reset's result is
    // returned.
    case DeviceStatus::NotReset:
      NotifyLostDevice();
      Renderer().ReleaseBlendStates();
      hr = ResetDevice(gPresentParams, nullptr);
      Renderer().CreateBlendStates();
      NotifyResetDevice();
      return hr;
    // ResetDevice refuses while the status is still Lost and returns before it touches the render
    // states, so this branch leaves the blend states in place.
    case DeviceStatus::Lost:
      SDL_Delay(mLostWaitMs);
      NotifyLostDevice();
      hr = ResetDevice(gPresentParams, nullptr);
      NotifyResetDevice();
      return hr;
    default: return S_OK;
  }
}

// ---------------------------------------------------------------- reset

void cGraphicsDevice::ApplyWindowMode(bool windowed) {
  if (!mWindow) return;
  // This bit is also part of SDL's desktop full-screen flag, so both kinds of full screen are
  // recognised. The mode is switched only when it differs from the wanted one.
  const bool isFull = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
  if (windowed && isFull) SDL_SetWindowFullscreen(mWindow, 0);
  // Desktop full screen keeps the desktop's resolution; a back buffer of another size is scaled to
  // it in PresentOnce.
  if (!windowed && !isFull) SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void cGraphicsDevice::PlaceWindow(int width, int height) {
  if (!mWindow || !mWindowed || width <= 0 || height <= 0) return;
  SDL_SetWindowSize(mWindow, width, height);
  SDL_SetWindowPosition(mWindow, mWindowRect.left, mWindowRect.top);
  SDL_ShowWindow(mWindow);
}

HRESULT cGraphicsDevice::ResetDevice(const D3DPRESENT_PARAMETERS& params, D3DPRESENT_PARAMETERS* applied) {
  if (!mContext) return D3DERR_INVALIDCALL;
  if (mStatus == DeviceStatus::Lost) return D3DERR_DEVICELOST;
  // Works on a copy, because params may be gPresentParams itself and the filled-in sizes must
  // reach the caller only through applied.
  D3DPRESENT_PARAMETERS p = params;
  if (p.Windowed) {
    if (p.BackBufferWidth == 0) p.BackBufferWidth = unsigned(std::max(0, mClientRect.right - mClientRect.left));
    if (p.BackBufferHeight == 0) p.BackBufferHeight = unsigned(std::max(0, mClientRect.bottom - mClientRect.top));
  }
  // Catches sizes still 0, which in full screen are not filled in, and sizes too large. It comes
  // before ApplyWindowMode, so refused parameters leave the window and the back buffer untouched.
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384)
    return D3DERR_INVALIDCALL;
  ApplyWindowMode(p.Windowed != 0);
  if (!MakeBackBuffer(int(p.BackBufferWidth), int(p.BackBufferHeight), p.EnableAutoDepthStencil != 0,
                      p.AutoDepthStencilFormat)) {
    // The old back buffer is already gone here. NotReset makes CheckLostDevice try again with
    // gPresentParams.
    mStatus = DeviceStatus::NotReset;
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  // A reset returns every render state to the device's initial value.
  gl::fn.BindFramebuffer(GL_FRAMEBUFFER, mBackBuffer.fbo);
  // The binding and the transform are set again because MakeBackBuffer returns early, without
  // doing either, when it keeps the old buffer.
  cStateCache::SetTransform(mBackBuffer.width, mBackBuffer.height);
  mStates.Reset(p.EnableAutoDepthStencil != 0);
  gTextureFilter = 0;
  mStatus = DeviceStatus::Ok;
  // A reset ends an open scene, so an EndScene after it fails until BeginScene has been called
  // again.
  mInScene = false;
  if (applied) *applied = p;
  return S_OK;
}

HRESULT cGraphicsDevice::Reset(const D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  NotifyLostDevice();
  D3DPRESENT_PARAMETERS applied{};
  HRESULT hr = ResetDevice(*params, &applied);
  if (hr == S_OK) {
    // Stores the parameters as applied, with 0 sizes already replaced, so a later recovery asks
    // for the same size even if the client area has changed. After a failure the old parameters
    // stay and the listeners get no OnResetDevice from here.
    gPresentParams = applied;
    NotifyResetDevice();
  }
  return hr;
}

void cGraphicsDevice::GetPresentParameters(D3DPRESENT_PARAMETERS* out) {
  if (out) *out = gPresentParams;
}

// ---------------------------------------------------------------- state

HRESULT cGraphicsDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, ArgbColor color, float z, DWORD) {
  if (!HasDevice()) return D3DERR_INVALIDCALL;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if ((flags & D3DCLEAR_ZBUFFER) && mBackBuffer.depth) mask |= GL_DEPTH_BUFFER_BIT;
  // Asking for a depth clear without a depth buffer fails the whole call, so the colour is not
  // cleared either, even if it was requested too.
  if ((flags & D3DCLEAR_ZBUFFER) && !mBackBuffer.depth) return D3DERR_INVALIDCALL;
  if (!mask) return S_OK;
  const uint32_t c = color;
  // The colour is packed as 0xAARRGGBB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha
  // 128/255, about 0.5.
  glClearColor(float((c >> 16) & 255) / 255.0f, float((c >> 8) & 255) / 255.0f, float(c & 255) / 255.0f,
               float(c >> 24) / 255.0f);
  glClearDepth(std::clamp(z, 0.0f, 1.0f));
  // Clearing needs depth writes on and its own scissor setting; the values set by the render
  // states come back with glPopAttrib.
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_SCISSOR_BIT);
  glDepthMask(GL_TRUE);
  if (count == 0 || !rects) {
    glDisable(GL_SCISSOR_TEST);
    glClear(mask);
  } else {
    glEnable(GL_SCISSOR_TEST);
    for (DWORD i = 0; i < count; ++i) {
      const D3DRECT& r = rects[i];
      // Rectangles are cut to the back buffer, and those with nothing left are skipped, since
      // glScissor rejects negative sizes.
      int x1 = std::clamp(r.x1, 0, mBackBuffer.width), x2 = std::clamp(r.x2, 0, mBackBuffer.width);
      int y1 = std::clamp(r.y1, 0, mBackBuffer.height), y2 = std::clamp(r.y2, 0, mBackBuffer.height);
      if (x2 <= x1 || y2 <= y1) continue;
      // The rectangles count rows from the top, GL from the bottom. With a height of 480, rows 10
      // to 30 become a scissor box starting at 450 with height 20.
      glScissor(x1, mBackBuffer.height - y2, x2 - x1, y2 - y1);
      glClear(mask);
    }
  }
  glPopAttrib();
  return S_OK;
}

HRESULT cGraphicsDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  if (!HasDevice()) return D3DERR_INVALIDCALL;
  return mStates.Set(state, value);
}

unsigned cGraphicsDevice::GetTextureMemory() { return gTextureMemory; }

// Reads from the framebuffer that is bound, which ResetDevice and PresentOnce leave as the back
// buffer. A region that is empty or reaches outside is refused rather than cut, and out is then
// unchanged.
bool cGraphicsDevice::ReadBackBuffer(const RECT& r, std::vector<uint32_t>& out) {
  if (!HasDevice()) return false;
  if (r.left < 0 || r.top < 0 || r.right > mBackBuffer.width || r.bottom > mBackBuffer.height || r.right <= r.left ||
      r.bottom <= r.top)
    return false;
  const int w = r.right - r.left, h = r.bottom - r.top;
  out.resize(size_t(w) * size_t(h));
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  // This format and type pair yields 0xAARRGGBB words whatever the byte order of the machine. The
  // start row is counted from the bottom, as in Clear.
  glReadPixels(r.left, mBackBuffer.height - r.bottom, w, h, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out.data());
  // GL rows run bottom-up: turn them top-down.
  for (int y = 0; y < h / 2; ++y)
    std::swap_ranges(out.begin() + ptrdiff_t(y) * w, out.begin() + ptrdiff_t(y + 1) * w,
                     out.begin() + ptrdiff_t(h - 1 - y) * w);
  // Alpha left behind by blending is replaced with 255, so the result is opaque.
  for (uint32_t& p : out) p |= 0xFF000000u;
  return true;
}

// ---------------------------------------------------------------- listeners

void cGraphicsDevice::AddListener(iDeviceListener* listener) {
  if (!listener || std::find(mListeners.begin(), mListeners.end(), listener) != mListeners.end()) return;
  mListeners.push_back(listener);
}

// The list holds plain pointers and owns nothing, so a listener must be removed before it is
// destroyed. One that was not registered is ignored.
void cGraphicsDevice::RemoveListener(iDeviceListener* listener) {
  mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

HRESULT cGraphicsDevice::NotifyLostDevice() {
  HRESULT result = S_OK;
  // Goes by index because a listener may register another from its callback, which can move the
  // vector's storage; the new one is then called in this round too. A failure does not stop the
  // round, and the last failing code is returned.
  for (size_t i = 0; i < mListeners.size(); ++i) {
    HRESULT hr = mListeners[i]->OnLostDevice();
    if (hr < 0) result = hr;
  }
  return result;
}

HRESULT cGraphicsDevice::NotifyResetDevice() {
  HRESULT result = S_OK;
  for (size_t i = 0; i < mListeners.size(); ++i) {
    HRESULT hr = mListeners[i]->OnResetDevice();
    if (hr < 0) result = hr;
  }
  return result;
}

// ---------------------------------------------------------------- errors

std::string cGraphicsDevice::EngineErrorText(HRESULT code, int kind) {
  std::string text;
  // HRESULT is signed and error codes are negative, so the cast is needed for them to match the
  // unsigned labels.
  switch (uint32_t(code)) {
    case 0x8007000Eu: text = "Not enough memory."; break;
    case 0x82000001u:
      text = "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
             "installed on your\nsystem.";
      break;
    case 0x82000003u: text = "Could not find any compatible Direct3D\ndevices."; break;
    case 0x82000004u:
      text = "This sample cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
             "desktop settings to a\n16- or 32-bit display mode and re-run the\nprogram.";
      break;
    case 0x82000005u: text = "No hardware-accelerated Direct3D devices\nwere found."; break;
    case 0x82000006u:
      text = "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
      break;
    case 0x82000007u:
      text = "Your Direct3D hardware accelerator cannot\nrender into a window.\nRun the configuration dialog to see a\n"
             "list of available devices and modes.";
      break;
    case 0x82000008u:
      text = "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
             "settings.\nRun the configuration dialog to see a\nlist of available devices and modes.";
      break;
    case 0x82000009u:
      text = "This program requires functionality that is\nnot available on your Direct3D hardware\naccelerator with "
             "the current desktop display\nsettings.\nRun the configuration dialog to see a\nlist of available "
             "devices and modes.";
      break;
    case 0x8200000Au:
      text = "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
      break;
    case 0x8200000Bu: text = "Could not load required media."; break;
    case 0x8200000Cu: text = "Could not reset the Direct3D device."; break;
    case 0x8876017Cu: text = "Not enough video memory."; break;
    default: text = "Generic application error. Enable\ndebug output for detailed information."; break;
  }
  // Kinds 1 and 2 add a closing paragraph; any other kind returns the plain text.
  if (kind == 1) text += "\n\nThis program will now exit.";
  if (kind == 2)
    text += "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D "
            "feature set, but runs very slowly.";
  return text;
}

bool cGraphicsDevice::CanShowMessageBox() {
  // The headless drivers (tests, servers) have no display to show a box on.
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL returns null when no video driver is running, so a failure before video start-up is
  // reported on stderr alone.
  return driver && std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

HRESULT cGraphicsDevice::ShowEngineError(HRESULT code, int kind) {
  std::string text = EngineErrorText(code, kind);
  std::fprintf(stderr, "Quillon DLL: %s\n", text.c_str());
  if (CanShowMessageBox())
    SDL_ShowSimpleMessageBox(kind == 1 ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING, "Quillon DLL", text.c_str(),
                             nullptr);
  // Only queues a close event for the window; the function returns normally and the program's own
  // event handling has to act on it. Without a window there is nothing to address, so no event is
  // sent.
  if (kind == 1 && mWindow) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(mWindow);
    SDL_PushEvent(&e);
  }
  return code;
}

}  // namespace quillonu
