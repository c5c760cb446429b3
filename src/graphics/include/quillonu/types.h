// Small value types shared by the engine library and the program: result
// codes, rectangles, surface formats, pools, primitive types, render states,
// presentation parameters and device capabilities. The numbers are the ones
// the engine's callers pass (for example format 20 for 24-bit screenshots).
#pragma once

#include <cstdint>

#include "quillonu/color.h"

// Result of the device and creation calls: negative means failure.
using HRESULT = int32_t;
using DWORD = uint32_t;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Failure codes of the device set-up paths.
namespace EngineError {
constexpr HRESULT NoDirect3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT NoWindow = static_cast<HRESULT>(0x82000002u);
constexpr HRESULT NoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT NoWindowableDevices = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT NoHardwareDevice = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT HalNotCompatible = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT NoWindowedHal = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT NoDesktopHal = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT NoHalThisMode = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT NonZeroRefCount = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT MediaNotFound = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT ResizeFailed = static_cast<HRESULT>(0x8200000Cu);
}  // namespace EngineError

// Inclusive-exclusive rectangle in pixels (right and bottom are one past the edge).
struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// Rectangle of Clear.
struct D3DRECT {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
};

// Surface formats.
using D3DFORMAT = uint32_t;
constexpr D3DFORMAT D3DFMT_UNKNOWN = 0;
constexpr D3DFORMAT D3DFMT_R8G8B8 = 20;
constexpr D3DFORMAT D3DFMT_A8R8G8B8 = 21;
constexpr D3DFORMAT D3DFMT_X8R8G8B8 = 22;
constexpr D3DFORMAT D3DFMT_R5G6B5 = 23;
constexpr D3DFORMAT D3DFMT_X1R5G5B5 = 24;
constexpr D3DFORMAT D3DFMT_A1R5G5B5 = 25;
constexpr D3DFORMAT D3DFMT_A4R4G4B4 = 26;
constexpr D3DFORMAT D3DFMT_A8 = 28;
constexpr D3DFORMAT D3DFMT_X4R4G4B4 = 30;
constexpr D3DFORMAT D3DFMT_A8P8 = 40;
constexpr D3DFORMAT D3DFMT_P8 = 41;
constexpr D3DFORMAT D3DFMT_D32 = 71;
constexpr D3DFORMAT D3DFMT_D15S1 = 73;
constexpr D3DFORMAT D3DFMT_D24S8 = 75;
constexpr D3DFORMAT D3DFMT_D24X8 = 77;
constexpr D3DFORMAT D3DFMT_D24X4S4 = 79;
constexpr D3DFORMAT D3DFMT_D16 = 80;
constexpr D3DFORMAT D3DFMT_INDEX16 = 101;
// Compressed formats carry their four-character code.
constexpr D3DFORMAT FourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}
constexpr D3DFORMAT D3DFMT_DXT1 = FourCC('D', 'X', 'T', '1');
constexpr D3DFORMAT D3DFMT_DXT2 = FourCC('D', 'X', 'T', '2');
constexpr D3DFORMAT D3DFMT_DXT3 = FourCC('D', 'X', 'T', '3');
constexpr D3DFORMAT D3DFMT_DXT4 = FourCC('D', 'X', 'T', '4');
constexpr D3DFORMAT D3DFMT_DXT5 = FourCC('D', 'X', 'T', '5');

// Memory pools of textures.
using D3DPOOL = uint32_t;
constexpr D3DPOOL D3DPOOL_DEFAULT = 0;
constexpr D3DPOOL D3DPOOL_MANAGED = 1;
constexpr D3DPOOL D3DPOOL_SYSTEMMEM = 2;

// Primitive types of the draw calls.
using D3DPRIMITIVETYPE = uint32_t;
constexpr D3DPRIMITIVETYPE D3DPT_POINTLIST = 1;
constexpr D3DPRIMITIVETYPE D3DPT_LINELIST = 2;
constexpr D3DPRIMITIVETYPE D3DPT_LINESTRIP = 3;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLELIST = 4;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLESTRIP = 5;
constexpr D3DPRIMITIVETYPE D3DPT_TRIANGLEFAN = 6;

// Flags of Clear.
constexpr DWORD D3DCLEAR_TARGET = 1;
constexpr DWORD D3DCLEAR_ZBUFFER = 2;
constexpr DWORD D3DCLEAR_STENCIL = 4;

// Flags of iTexture::Lock.
constexpr DWORD D3DLOCK_READONLY = 0x10;
constexpr DWORD D3DLOCK_NOSYSLOCK = 0x800;

// Render states understood by iGraphicsDevice::SetRenderState.
using D3DRENDERSTATETYPE = uint32_t;
constexpr D3DRENDERSTATETYPE D3DRS_ZENABLE = 7;
constexpr D3DRENDERSTATETYPE D3DRS_ZWRITEENABLE = 14;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHATESTENABLE = 15;
constexpr D3DRENDERSTATETYPE D3DRS_SRCBLEND = 19;
constexpr D3DRENDERSTATETYPE D3DRS_DESTBLEND = 20;
constexpr D3DRENDERSTATETYPE D3DRS_CULLMODE = 22;
constexpr D3DRENDERSTATETYPE D3DRS_ZFUNC = 23;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHAREF = 24;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHAFUNC = 25;
constexpr D3DRENDERSTATETYPE D3DRS_ALPHABLENDENABLE = 27;
constexpr D3DRENDERSTATETYPE D3DRS_LIGHTING = 137;

// Blend factors (values of D3DRS_SRCBLEND and D3DRS_DESTBLEND).
constexpr DWORD D3DBLEND_ZERO = 1;
constexpr DWORD D3DBLEND_ONE = 2;
constexpr DWORD D3DBLEND_SRCCOLOR = 3;
constexpr DWORD D3DBLEND_INVSRCCOLOR = 4;
constexpr DWORD D3DBLEND_SRCALPHA = 5;
constexpr DWORD D3DBLEND_INVSRCALPHA = 6;
constexpr DWORD D3DBLEND_DESTALPHA = 7;
constexpr DWORD D3DBLEND_INVDESTALPHA = 8;
constexpr DWORD D3DBLEND_DESTCOLOR = 9;
constexpr DWORD D3DBLEND_INVDESTCOLOR = 10;

// Comparison functions (values of D3DRS_ZFUNC and D3DRS_ALPHAFUNC).
constexpr DWORD D3DCMP_NEVER = 1;
constexpr DWORD D3DCMP_LESS = 2;
constexpr DWORD D3DCMP_EQUAL = 3;
constexpr DWORD D3DCMP_LESSEQUAL = 4;
constexpr DWORD D3DCMP_GREATER = 5;
constexpr DWORD D3DCMP_NOTEQUAL = 6;
constexpr DWORD D3DCMP_GREATEREQUAL = 7;
constexpr DWORD D3DCMP_ALWAYS = 8;

// Cull modes (values of D3DRS_CULLMODE); the device starts with no culling.
constexpr DWORD D3DCULL_NONE = 1;
constexpr DWORD D3DCULL_CW = 2;
constexpr DWORD D3DCULL_CCW = 3;

// Vertex-processing behaviours passed to a ConfirmDevice function.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;
constexpr DWORD D3DCREATE_PUREDEVICE = 0x10;

// Presentation parameters of the device: the back buffer's size and format and
// whether it is shown in a window. hDeviceWindow is the SDL_Window*.
struct D3DPRESENT_PARAMETERS {
  uint32_t BackBufferWidth;
  uint32_t BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  uint32_t BackBufferCount;
  uint32_t MultiSampleType;
  uint32_t SwapEffect;
  void* hDeviceWindow;
  int32_t Windowed;
  int32_t EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  uint32_t FullScreen_RefreshRateInHz;
  uint32_t FullScreen_PresentationInterval;
};

constexpr uint32_t D3DSWAPEFFECT_DISCARD = 1;

// Capability bits and limits of a device.
constexpr DWORD D3DCAPS2_CANRENDERWINDOWED = 0x80000;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr DWORD D3DDEVCAPS_PUREDEVICE = 0x100000;

struct D3DCAPS8 {
  uint32_t DeviceType;  // 1 hardware, 2 reference
  DWORD Caps2;
  DWORD DevCaps;
  uint32_t MaxTextureWidth;
  uint32_t MaxTextureHeight;
};
