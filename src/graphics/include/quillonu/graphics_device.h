// The graphics device: creates the rendering device for a window, brackets and
// presents frames, handles a lost device, switches between window and full
// screen and reads the back buffer into image files.
//
// Windows are SDL windows: every window parameter is an SDL_Window* passed as
// an opaque pointer, and the window must have been created with
// SDL_WINDOW_OPENGL. The back buffer is an off-screen image of the configured
// size that keeps its pixels after Present and is scaled into the window.
#pragma once

#include "quillonu/types.h"

// A caller's test of a device: accepts the capabilities, vertex-processing
// behaviour and back-buffer format when it returns a non-negative value.
using ConfirmDevice = HRESULT (*)(const D3DCAPS8* caps, DWORD behavior, D3DFORMAT format);

// Image types of SaveScreenshot.
namespace ImageType {
enum : int { ByExtension = 0, Bmp = 1, Gif = 2, Tiff = 3, Png = 4, Jpeg = 5 };
}  // namespace ImageType

class iGraphicsDevice {
 public:
  // Creates the device on window (null = the window with the input focus) with
  // a back buffer of width x height (0 = the window's size).
  virtual HRESULT Create(void* window, int width, int height, int bitsPerPixel, bool fullscreen) = 0;  // 0
  virtual HRESULT CreateWithConfirm(void* window, int ignored, ConfirmDevice confirm) = 0;              // 1
  virtual void Destroy() = 0;                                                                           // 2
  virtual void* GetInternalBlock() = 0;                                                                 // 3
  virtual HRESULT BeginScene() = 0;                                                                     // 4
  // Draws everything the renderer queued since the last EndScene.
  virtual HRESULT EndScene() = 0;                                                                       // 5
  virtual HRESULT Present() = 0;                                                                        // 6
  virtual HRESULT Reset(const D3DPRESENT_PARAMETERS* params) = 0;                                       // 7
  virtual HRESULT ToggleFullscreen() = 0;                                                               // 8
  virtual HRESULT ChangeDisplayMode(int width, int height, int bitsPerPixel, int minDepthBits,
                                    int minStencilBits, bool fullscreen) = 0;                           // 9
  virtual void GetPresentParameters(D3DPRESENT_PARAMETERS* out) = 0;                                    // 10
  // flags: D3DCLEAR_TARGET and/or D3DCLEAR_ZBUFFER; rects null = everything.
  virtual HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, ArgbColor color, float z,
                        DWORD stencil) = 0;                                                             // 11
  virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;                            // 12
  // Scales the source region of the back buffer (null = all of it) point by
  // point into target's size and writes it upright to path as BMP, GIF, TIFF,
  // PNG or JPEG (by extension, or by imageType). format: D3DFMT_R8G8B8,
  // D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8 or D3DFMT_R5G6B5. No file is left on failure.
  virtual HRESULT SaveScreenshot(const RECT* source, const RECT* target, const char16_t* path,
                                 D3DFORMAT format, int imageType) = 0;                                  // 13
  // Copies the source region scaled to target's size into a new array of
  // A8R8G8B8 rows (*pixels; the previous array is deleted with delete[]).
  virtual HRESULT CaptureScreen(const RECT* source, const RECT* target, uint8_t** pixels) = 0;          // 14
  // Bytes held by all live textures.
  virtual unsigned GetTextureMemory() = 0;                                                              // 15
  // Before each frame: E_FAIL (or another failure) means skip this frame.
  virtual HRESULT CheckLostDevice() = 0;                                                                // 16

 protected:
  // The one device lives inside the engine library and is never deleted by callers.
  ~iGraphicsDevice() = default;
};
