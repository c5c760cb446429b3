// The graphics device: an OpenGL 2.1 compatibility context on the program's
// SDL window, an off-screen back buffer (frame buffer object with a depth
// buffer) of the configured size that is scaled into the window on Present,
// the render queue, device-reset listeners and the display-mode tables.
#pragma once

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "gl.h"
#include "gl_state.h"
#include "gl_texture.h"
#include "quillonu/graphics_device.h"
#include "render_queue.h"

namespace quillonu {

// Told before (OnLostDevice) and after (OnResetDevice) every device reset.
class iDeviceListener {
 public:
  virtual HRESULT OnLostDevice() = 0;
  virtual HRESULT OnResetDevice() = 0;

 protected:
  ~iDeviceListener() = default;
};

constexpr uint32_t kDeviceHardware = 1;
constexpr uint32_t kDeviceReference = 2;

struct DisplayMode {
  unsigned width = 0;
  unsigned height = 0;
  unsigned refreshRate = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct ModeInfo {
  unsigned mWidth;
  unsigned mHeight;
  D3DFORMAT mFormat;
  DWORD mBehavior;
  D3DFORMAT mDepthStencilFormat;
};

struct DeviceInfo {
  uint32_t mType = kDeviceHardware;
  D3DCAPS8 mCaps{};
  std::u16string mDescription;
  bool mCanWindow = false;
  std::vector<ModeInfo> mModes;  // at most 150
  unsigned mCurrentMode = 0;
  bool mWindowed = false;
  uint32_t mMultiSample = 0;
};

struct AdapterInfo {
  std::string mIdentifier;
  DisplayMode mDesktopMode;
  std::vector<DeviceInfo> mDevices;  // at most 5
  unsigned mCurrentDevice = 0;
};

// What the device reports to TestCooperativeLevel. A GL context is not lost
// the way a Direct3D device is; tests put the device into the other states to
// exercise the recovery paths.
enum class DeviceStatus { Ok, Lost, NotReset };

// Colour depth of a display format (0 for other formats).
int ColorDepth(D3DFORMAT format);

class cGraphicsDevice final : public iGraphicsDevice {
 public:
  cGraphicsDevice();
  virtual ~cGraphicsDevice();
  cGraphicsDevice(const cGraphicsDevice&) = delete;
  cGraphicsDevice& operator=(const cGraphicsDevice&) = delete;

  HRESULT Create(void* window, int width, int height, int bitsPerPixel, bool fullscreen) override;
  HRESULT CreateWithConfirm(void* window, int ignored, ConfirmDevice confirm) override;
  void Destroy() override;
  void* GetInternalBlock() override { return mReserved; }
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT Reset(const D3DPRESENT_PARAMETERS* params) override;
  HRESULT ToggleFullscreen() override;
  HRESULT ChangeDisplayMode(int width, int height, int bitsPerPixel, int minDepthBits, int minStencilBits,
                            bool fullscreen) override;
  void GetPresentParameters(D3DPRESENT_PARAMETERS* out) override;
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, ArgbColor color, float z, DWORD stencil) override;
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
  HRESULT SaveScreenshot(const RECT* source, const RECT* target, const char16_t* path, D3DFORMAT format,
                         int imageType) override;
  HRESULT CaptureScreen(const RECT* source, const RECT* target, uint8_t** pixels) override;
  unsigned GetTextureMemory() override;
  HRESULT CheckLostDevice() override;

  // Listeners, in order of registration; null and duplicates are ignored.
  void AddListener(iDeviceListener* listener);
  void RemoveListener(iDeviceListener* listener);
  size_t ListenerCount() const { return mListeners.size(); }
  HRESULT NotifyLostDevice();
  HRESULT NotifyResetDevice();

  // Shows the text for code in a message box captioned "Quillon DLL" (error
  // icon for kind 1, else warning) where a display can show one, and always
  // writes it to stderr; kind 1 (fatal) then asks the window to close.
  // Returns code.
  HRESULT ShowEngineError(HRESULT code, int kind);
  static bool CanShowMessageBox();
  static std::string EngineErrorText(HRESULT code, int kind);

  bool HasDevice() const { return mBackBuffer.fbo != 0; }
  cRenderQueue& Queue() { return mQueue; }
  cStateCache& States() { return mStates; }
  GlTexture* WhiteTexture() { return mWhite.get(); }
  const D3DCAPS8& Caps() const { return mCaps; }
  int BackBufferWidth() const { return mBackBuffer.width; }
  int BackBufferHeight() const { return mBackBuffer.height; }
  SDL_Window* Window() const { return mWindow; }
  bool IsWindowed() const { return mWindowed; }

  // The region of the back buffer as A8R8G8B8 words, top row first; false
  // without a device or for a region outside the back buffer.
  bool ReadBackBuffer(const RECT& region, std::vector<uint32_t>& out);

  // Display-mode tables.
  HRESULT EnumerateDevices(ConfirmDevice confirm);
  bool PickDepthStencilFormat(unsigned adapter, uint32_t type, D3DFORMAT format, D3DFORMAT* out);
  bool PickDisplayMode(unsigned width, unsigned height, int bitsPerPixel, bool fullscreen);
  HRESULT CreateDeviceForCurrentMode();
  HRESULT ForceWindowedDevice();
  const std::vector<AdapterInfo>& Adapters() const { return mAdapters; }
  unsigned CurrentAdapter() const { return mCurrentAdapter; }

  // For tests: the state TestCooperativeLevel reports, the waits of the
  // recovery paths, the largest texture size, and the display modes the
  // enumeration finds (instead of asking SDL).
  void SetStatus(DeviceStatus status) { mStatus = status; }
  void SetRecoveryWaits(unsigned presentMs, unsigned lostMs) {
    mPresentWaitMs = presentMs;
    mLostWaitMs = lostMs;
  }
  void SetMaxTextureSize(unsigned size) { mCaps.MaxTextureWidth = mCaps.MaxTextureHeight = size; }
  void SetDisplayModesForTesting(std::vector<DisplayMode> modes, DisplayMode desktop, bool standardModes);
  void ClearDisplayModesForTesting() { mTestModes.active = false; }

 private:
  struct BackBuffer {
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  };

  struct ModeRequest {
    int width;
    int height;
    int bitsPerPixel;
    bool fullscreen;
  };
  // Creation on a window: context, enumeration (with confirm), the display
  // mode closest to request (none: the enumeration's choice), the device.
  HRESULT CreateOn(SDL_Window* window, ConfirmDevice confirm, const ModeRequest* request);
  // Presentation parameters for the current device and mode: a window takes
  // the client size and the desktop format, full screen the mode's.
  D3DPRESENT_PARAMETERS ParamsForCurrentMode(bool windowed) const;
  bool CreateContext();
  void DestroyContext();
  bool MakeBackBuffer(int width, int height, bool depth, D3DFORMAT depthFormat);
  void FreeBackBuffer();
  // The device's own reset: applies the parameters (0 sizes in a window mean
  // the client size); fills *applied with what was applied.
  HRESULT ResetDevice(const D3DPRESENT_PARAMETERS& params, D3DPRESENT_PARAMETERS* applied);
  HRESULT PresentOnce();
  void ApplyWindowMode(bool windowed);
  void PlaceWindow(int width, int height);
  void ReadWindowRects();
  void ResetState();
  std::vector<DisplayMode> QueryDisplayModes(int display, DisplayMode* desktop);

  SDL_Window* mWindow = nullptr;
  uint8_t mReserved[256] = {};
  std::vector<AdapterInfo> mAdapters;
  unsigned mCurrentAdapter = 0;
  D3DCAPS8 mCaps{};
  bool mWindowed = false;
  bool mUseDepthBuffer = true;
  int mMinDepthBits = 0;
  int mMinStencilBits = 0;
  RECT mWindowRect{};  // client area in screen coordinates
  RECT mClientRect{};
  uint32_t mWindowStyle = 0;  // SDL window flags at creation
  std::vector<iDeviceListener*> mListeners;
  cRenderQueue mQueue;

  SDL_GLContext mContext = nullptr;
  BackBuffer mBackBuffer;
  GlTextureRef mWhite;
  cStateCache mStates;
  DeviceStatus mStatus = DeviceStatus::Ok;
  bool mInScene = false;
  unsigned mPresentWaitMs = 1000;
  unsigned mLostWaitMs = 2000;

  struct {
    bool active = false;
    std::vector<DisplayMode> modes;
    DisplayMode desktop;
    bool standard = true;
  } mTestModes;
};

}  // namespace quillonu
