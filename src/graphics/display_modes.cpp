// Adapters, devices and display modes; the choice of display mode and depth
// buffer; window and full-screen switches. Adapters are the SDL displays; the
// one device type is the GL device. Full screen is the desktop-sized window
// with the back buffer scaled into it, so every mode can be offered: the
// standard game sizes 1024x768, 1280x1024 and 1440x900 always are.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "device.h"
#include "engine_state.h"

namespace quillonu {

namespace {

// Past these limits further displays, modes and formats are left out without an error, so the
// lists stay bounded whatever SDL reports.
constexpr unsigned kMaxAdapters = 10;
constexpr size_t kMaxDistinctModes = 100;
constexpr size_t kMaxFormats = 20;
constexpr size_t kMaxModesPerDevice = 150;
// The refresh rate is 0 because only size and format count: EnumerateDevices compares those two
// and its mode entries hold no rate.
constexpr DisplayMode kStandardModes[] = {
    {1024, 768, 0, D3DFMT_X8R8G8B8}, {1280, 1024, 0, D3DFMT_X8R8G8B8}, {1440, 900, 0, D3DFMT_X8R8G8B8}};

// Only the storage size decides, not the channel order or an alpha channel: SDL's ARGB8888 and its
// BGR variants all become X8R8G8B8. Of the two-byte formats just those with 15 significant bits
// become X1R5G5B5.
D3DFORMAT FormatOfSdl(uint32_t sdlFormat) {
  if (sdlFormat == SDL_PIXELFORMAT_UNKNOWN) return D3DFMT_UNKNOWN;
  switch (SDL_BYTESPERPIXEL(sdlFormat)) {
    case 4: return D3DFMT_X8R8G8B8;
    case 3: return D3DFMT_R8G8B8;
    case 2: return SDL_BITSPERPIXEL(sdlFormat) == 15 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    default: return D3DFMT_UNKNOWN;
  }
}

// Formats the GL device renders to and presents from.
bool DeviceTypeSupports(D3DFORMAT f) {
  return f == D3DFMT_R8G8B8 || f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5 ||
         f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
}

// Depth formats the back buffer can have.
bool DepthFormatSupported(D3DFORMAT f) {
  // PickDepthStencilFormat also lists D15S1 and D24X4S4; this test is what keeps it from returning
  // them.
  return f == D3DFMT_D16 || f == D3DFMT_D24X8 || f == D3DFMT_D24S8 || f == D3DFMT_D32;
}

// The behaviour is a set of flags, so one bit is tested rather than the whole value: 0x50 counts
// as hardware just as 0x40 does.
bool HasHardwareProcessing(DWORD b) { return (b & D3DCREATE_HARDWARE_VERTEXPROCESSING) != 0; }
bool HasMixedProcessing(DWORD b) { return (b & D3DCREATE_MIXED_VERTEXPROCESSING) != 0; }

}  // namespace

// Bits per pixel as PickDisplayMode compares them. X8R8G8B8 counts as 32 here, although
// ChangeDisplayMode also accepts it for a request of 24. An unlisted format gives 0.
int ColorDepth(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_R8G8B8: return 24;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 32;
    case D3DFMT_R5G6B5: return 16;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return 15;
    default: return 0;
  }
}

// Takes effect at the next EnumerateDevices, which then sees a single display with these modes and
// asks SDL nothing about displays. standardModes tells whether the three standard sizes are still
// added to the list.
void cGraphicsDevice::SetDisplayModesForTesting(std::vector<DisplayMode> modes, DisplayMode desktop,
                                                bool standardModes) {
  mTestModes.active = true;
  mTestModes.modes = std::move(modes);
  mTestModes.desktop = desktop;
  mTestModes.standard = standardModes;
}

// Returns the modes in the order found, duplicates included; EnumerateDevices filters and sorts
// them. When SDL cannot tell the desktop mode, the caller's desktop keeps its values, apart from
// an unknown format, which is replaced.
std::vector<DisplayMode> cGraphicsDevice::QueryDisplayModes(int display, DisplayMode* desktop) {
  std::vector<DisplayMode> modes;
  bool standard = true;
  if (mTestModes.active) {
    modes = mTestModes.modes;
    *desktop = mTestModes.desktop;
    standard = mTestModes.standard;
  } else {
    SDL_DisplayMode m{};
    if (SDL_GetDesktopDisplayMode(display, &m) == 0)
      *desktop = {unsigned(std::max(m.w, 0)), unsigned(std::max(m.h, 0)), unsigned(std::max(m.refresh_rate, 0)),
                  FormatOfSdl(m.format)};
    // SDL returns a negative count on failure, in which case the loop does not run and just the
    // standard modes can remain.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
      if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
      D3DFORMAT f = FormatOfSdl(m.format);
      // A mode whose pixel size has no counterpart here is dropped, since nothing later could
      // match its format.
      if (f != D3DFMT_UNKNOWN)
        modes.push_back({unsigned(std::max(m.w, 0)), unsigned(std::max(m.h, 0)), unsigned(std::max(m.refresh_rate, 0)), f});
    }
  }
  // A display that does not say what it shows is taken as 32-bit.
  if (desktop->format == D3DFMT_UNKNOWN) desktop->format = D3DFMT_X8R8G8B8;
  // The standard sizes come last, so where the display reports the same size and format itself,
  // its own entry is met first and kept.
  if (standard) modes.insert(modes.end(), std::begin(kStandardModes), std::end(kStandardModes));
  return modes;
}

// Rebuilds the adapter list from nothing and selects the first device that can run in a window.
// Each format is checked for support, then for a behaviour that confirm accepts, then for a depth
// format; modes are offered only in formats that pass all three. An empty confirm accepts
// everything.
HRESULT cGraphicsDevice::EnumerateDevices(ConfirmDevice confirm) {
  mAdapters.clear();
  const unsigned refWidth = unsigned(mClientRect.right - mClientRect.left + 1);
  const unsigned refHeight = unsigned(mClientRect.bottom - mClientRect.top + 1);
  bool hardwareSeen = false, hardwareHasMode = false, hardwareCanWindow = false, hardwareSuitsDesktop = false;

  // SDL gives a negative number on failure. Counting at least one display lets the loop run
  // regardless, so the standard modes can still be offered.
  int displays = mTestModes.active ? 1 : std::max(1, SDL_GetNumVideoDisplays());
  for (int display = 0; display < displays && mAdapters.size() < kMaxAdapters; ++display) {
    AdapterInfo adapter;
    const char* name = mTestModes.active ? nullptr : SDL_GetDisplayName(display);
    adapter.mIdentifier = name ? name : "display";
    std::vector<DisplayMode> all = QueryDisplayModes(display, &adapter.mDesktopMode);

    std::vector<DisplayMode> kept;
    // The desktop format must stay at index 0: the tests on f == 0 and confirmed[0] below mean the
    // desktop by it.
    std::vector<D3DFORMAT> formats{adapter.mDesktopMode.format};
    for (const DisplayMode& m : all) {
      if (m.width < 640 || m.height < 400) continue;
      // The refresh rate is not compared, so 1920x1080 at 60 Hz and at 144 Hz make one entry, the
      // first one met.
      bool seen = std::any_of(kept.begin(), kept.end(), [&](const DisplayMode& k) {
        return k.width == m.width && k.height == m.height && k.format == m.format;
      });
      if (seen || kept.size() >= kMaxDistinctModes) continue;
      kept.push_back(m);
      if (std::find(formats.begin(), formats.end(), m.format) == formats.end() && formats.size() < kMaxFormats)
        formats.push_back(m.format);
    }
    // Groups the modes by format, higher format values first, and orders each group by width and
    // then height. The order matters beyond display: indices into the list are stored as current
    // modes, and ChangeDisplayMode falls back to index 0.
    std::sort(kept.begin(), kept.end(), [](const DisplayMode& a, const DisplayMode& b) {
      if (a.format != b.format) return a.format > b.format;
      if (a.width != b.width) return a.width < b.width;
      return a.height < b.height;
    });

    DeviceInfo device;
    device.mType = kDeviceHardware;
    device.mCaps = mCaps;
    device.mDescription = u"HAL";
    std::vector<bool> confirmed(formats.size(), false);
    std::vector<DWORD> behaviors(formats.size(), 0);
    std::vector<D3DFORMAT> depthFormats(formats.size(), D3DFMT_UNKNOWN);
    // The three vectors run parallel to formats. A format that leaves this loop early stays
    // unconfirmed, and its modes are skipped when the mode list is built.
    for (size_t f = 0; f < formats.size(); ++f) {
      if (!DeviceTypeSupports(formats[f])) continue;
      hardwareSeen = true;
      if (device.mCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED) {
        hardwareCanWindow = true;
        if (f == 0) hardwareSuitsDesktop = true;
      }
      auto accepts = [&](DWORD behavior) {
        return !confirm || confirm(&device.mCaps, behavior, formats[f]) >= 0;
      };
      // Behaviours are tried from the most to the least hardware work, and the first one accepted
      // wins. In Direct3D's flags 0x40 is hardware, 0x80 mixed and 0x20 software vertex
      // processing; 0x50 is 0x40 with the pure-device bit. The software one is the last resort and
      // the only one tried without hardware transform and lighting.
      DWORD behavior = 0;
      if (device.mCaps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) {
        if ((device.mCaps.DevCaps & D3DDEVCAPS_PUREDEVICE) && accepts(0x50)) behavior = 0x50;
        else if (accepts(0x40)) behavior = 0x40;
        else if (accepts(0x80)) behavior = 0x80;
      }
      if (!behavior && accepts(0x20)) behavior = 0x20;
      if (!behavior) continue;
      D3DFORMAT depth = D3DFMT_UNKNOWN;
      // The depth format is settled here with the minimum depth and stencil bits in force now.
      // ChangeDisplayMode picks again because its caller may bring other minimums.
      if (!PickDepthStencilFormat(unsigned(mAdapters.size()), device.mType, formats[f], &depth)) continue;
      confirmed[f] = true;
      behaviors[f] = behavior;
      depthFormats[f] = depth;
    }
    for (const DisplayMode& m : kept) {
      // A format that no longer fitted into the list is not found, which makes f equal to
      // formats.size(); the range test must therefore come before confirmed[f] is read.
      size_t f = size_t(std::find(formats.begin(), formats.end(), m.format) - formats.begin());
      if (f >= formats.size() || !confirmed[f] || device.mModes.size() >= kMaxModesPerDevice) continue;
      device.mModes.push_back({m.width, m.height, m.format, behaviors[f], depthFormats[f]});
      hardwareHasMode = true;
    }
    // The current mode: the one closest to the window's client size.
    unsigned best = UINT_MAX;
    for (unsigned i = 0; i < device.mModes.size(); ++i) {
      const ModeInfo& m = device.mModes[i];
      // The sizes are unsigned, so they are subtracted as int: a width of 1024 against 1280 gives
      // 256 and not a huge wrapped number.
      unsigned dx = unsigned(std::abs(int(m.mWidth) - int(refWidth)));
      unsigned dy = unsigned(std::abs(int(m.mHeight) - int(refHeight)));
      unsigned product = dx * dy;
      if (product < best) {
        best = product;
        if (m.mFormat >= D3DFMT_A8R8G8B8 && m.mFormat <= D3DFMT_A1R5G5B5) {
          device.mCurrentMode = i;
          if (product == 0) break;
        }
      }
    }
    // A window uses the desktop's format for its back buffer, see ParamsForCurrentMode, so
    // windowed use depends on that format being confirmed and not on the formats of the other
    // modes.
    if (confirmed[0] && (device.mCaps.Caps2 & D3DCAPS2_CANRENDERWINDOWED)) {
      device.mCanWindow = true;
      device.mWindowed = true;
    }
    // A display without a usable mode adds no adapter. Positions in mAdapters can therefore differ
    // from SDL's display numbers.
    if (!device.mModes.empty()) adapter.mDevices.push_back(std::move(device));
    if (!adapter.mDevices.empty()) mAdapters.push_back(std::move(adapter));
  }

  if (mAdapters.empty()) return EngineError::NoCompatibleDevices;
  // The first windowable device in list order becomes current and ends the search. If there is
  // none, the adapters stay listed and the current selection is left as it was.
  for (unsigned a = 0; a < mAdapters.size(); ++a) {
    for (unsigned d = 0; d < mAdapters[a].mDevices.size(); ++d) {
      if (!mAdapters[a].mDevices[d].mWindowed) continue;
      mAdapters[a].mCurrentDevice = d;
      mCurrentAdapter = a;
      mWindowed = true;
      if (mAdapters[a].mDevices[d].mType == kDeviceReference) {
        HRESULT reason = !hardwareSeen            ? EngineError::NoHardwareDevice
                         : !hardwareHasMode       ? EngineError::HalNotCompatible
                         : !hardwareCanWindow     ? EngineError::NoWindowedHal
                         : !hardwareSuitsDesktop  ? EngineError::NoDesktopHal
                                                  : EngineError::NoHalThisMode;
        ShowEngineError(reason, 2);
      }
      return S_OK;
    }
  }
  return EngineError::NoWindowableDevices;
}

// Takes the first format in the list that meets both minimums and that the back buffer can have.
// The adapter, device type and colour format play no part. Minimums of 16 and 0 give D16, 24 and 0
// give D24X8, 16 and 8 give D24S8; 32 with any stencil bits finds nothing and returns false.
bool cGraphicsDevice::PickDepthStencilFormat(unsigned, uint32_t, D3DFORMAT, D3DFORMAT* out) {
  const int d = mMinDepthBits, s = mMinStencilBits;
  struct Candidate {
    bool ok;
    D3DFORMAT format;
  };
  const Candidate candidates[] = {
      {d <= 16 && s == 0, D3DFMT_D16},  {d <= 15 && s <= 1, D3DFMT_D15S1},  {d <= 24 && s == 0, D3DFMT_D24X8},
      {d <= 24 && s <= 8, D3DFMT_D24S8}, {d <= 24 && s <= 4, D3DFMT_D24X4S4}, {d <= 32 && s == 0, D3DFMT_D32},
  };
  for (const Candidate& c : candidates) {
    if (c.ok && DepthFormatSupported(c.format)) {
      if (out) *out = c.format;
      return true;
    }
  }
  return false;
}

// Only selects; the device is created later from the selection by CreateDeviceForCurrentMode. It
// looks at the first adapter alone and compares size first, colour depth second and vertex
// processing last. On false nothing has been changed.
bool cGraphicsDevice::PickDisplayMode(unsigned width, unsigned height, int bitsPerPixel, bool fullscreen) {
  if (mAdapters.empty()) return false;
  AdapterInfo& adapter = mAdapters[0];
  int bestDevice = -1, bestMode = -1;
  unsigned bestDistance = UINT_MAX;
  int bestDepthDiff = INT_MAX;
  DWORD bestBehavior = 0;
  for (size_t d = 0; d < adapter.mDevices.size(); ++d) {
    const DeviceInfo& device = adapter.mDevices[d];
    if (device.mType != kDeviceHardware || device.mMultiSample != 0) continue;
    if (!device.mCanWindow && !fullscreen) continue;
    for (size_t i = 0; i < device.mModes.size(); ++i) {
      const ModeInfo& m = device.mModes[i];
      // The unsigned differences may wrap, but their squares come out right: 800 - 1024 wraps, and
      // squared modulo 2^32 it is still 50176, the square of 224.
      unsigned dx = m.mWidth - width, dy = m.mHeight - height;
      unsigned distance = dx * dx + dy * dy;
      int depthDiff = std::abs(ColorDepth(m.mFormat) - bitsPerPixel);
      bool better = false;
      if (bestMode < 0 || distance < bestDistance) better = true;
      else if (distance == bestDistance && depthDiff < bestDepthDiff) better = true;
      else if (distance == bestDistance && depthDiff == bestDepthDiff) {
        // On a full tie a hardware mode replaces the best so far even if that is a hardware mode
        // too, so the last of them wins. Mixed or software modes replace only a best that is
        // neither hardware nor mixed.
        if (HasHardwareProcessing(m.mBehavior)) better = true;
        else if (!HasHardwareProcessing(bestBehavior) && !HasMixedProcessing(bestBehavior) &&
                 (HasMixedProcessing(m.mBehavior) || (m.mBehavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING)))
          better = true;
      }
      if (better) {
        bestDevice = int(d);
        bestMode = int(i);
        bestDistance = distance;
        bestDepthDiff = depthDiff;
        bestBehavior = m.mBehavior;
      }
    }
    // A perfect match cannot be improved by another device, so the search stops.
    if (bestMode >= 0 && bestDistance == 0 && bestDepthDiff == 0 && HasHardwareProcessing(bestBehavior)) break;
  }
  if (bestMode < 0) return false;
  adapter.mCurrentDevice = unsigned(bestDevice);
  adapter.mDevices[size_t(bestDevice)].mCurrentMode = unsigned(bestMode);
  mCurrentAdapter = 0;
  mWindowed = !fullscreen;
  mUseDepthBuffer = true;
  return true;
}

// Needs a current adapter, device and mode that exist, as the indices are not checked here;
// callers test for empty lists first. In a window the size comes from the client rectangle and the
// format from the desktop, so the mode supplies only the depth format.
D3DPRESENT_PARAMETERS cGraphicsDevice::ParamsForCurrentMode(bool windowed) const {
  const AdapterInfo& adapter = mAdapters[mCurrentAdapter];
  const DeviceInfo& device = adapter.mDevices[adapter.mCurrentDevice];
  const ModeInfo& mode = device.mModes[device.mCurrentMode];
  D3DPRESENT_PARAMETERS p{};
  p.Windowed = windowed;
  p.BackBufferCount = 1;
  p.MultiSampleType = device.mMultiSample;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.EnableAutoDepthStencil = mUseDepthBuffer;
  p.AutoDepthStencilFormat = mode.mDepthStencilFormat;
  p.hDeviceWindow = mWindow;
  if (windowed) {
    p.BackBufferWidth = unsigned(mClientRect.right - mClientRect.left);
    p.BackBufferHeight = unsigned(mClientRect.bottom - mClientRect.top);
    p.BackBufferFormat = adapter.mDesktopMode.format;
  } else {
    p.BackBufferWidth = mode.mWidth;
    p.BackBufferHeight = mode.mHeight;
    p.BackBufferFormat = mode.mFormat;
  }
  return p;
}

HRESULT cGraphicsDevice::CreateDeviceForCurrentMode() {
  if (mAdapters.empty()) return E_FAIL;
  {
    const AdapterInfo& adapter = mAdapters[mCurrentAdapter];
    // ParamsForCurrentMode indexes the mode list unchecked, so an empty one has to be refused
    // here.
    if (adapter.mDevices[adapter.mCurrentDevice].mModes.empty()) return E_FAIL;
  }
  const D3DPRESENT_PARAMETERS p = ParamsForCurrentMode(mWindowed);
  D3DPRESENT_PARAMETERS applied{};
  mStatus = DeviceStatus::Ok;
  HRESULT hr = ResetDevice(p, &applied);
  // The parameters ResetDevice reports back are kept in preference to the requested ones, since
  // drawing code such as cD3DXFont reads the back buffer size from here.
  gPresentParams = hr == S_OK ? applied : p;
  if (hr < 0) return hr;
  if (mWindowed) PlaceWindow(mWindowRect.right - mWindowRect.left, mWindowRect.bottom - mWindowRect.top);
  return S_OK;
}

// Brings the engine back to a window, moving to the first adapter and device that can have one if
// the current device cannot. With no such device it returns E_FAIL before anything is released.
HRESULT cGraphicsDevice::ForceWindowedDevice() {
  if (mAdapters.empty()) return E_FAIL;
  {
    AdapterInfo& adapter = mAdapters[mCurrentAdapter];
    if (!adapter.mDevices[adapter.mCurrentDevice].mCanWindow) {
      bool found = false;
      for (unsigned a = 0; a < mAdapters.size() && !found; ++a)
        for (unsigned d = 0; d < mAdapters[a].mDevices.size() && !found; ++d)
          if (mAdapters[a].mDevices[d].mCanWindow) {
            mCurrentAdapter = a;
            mAdapters[a].mCurrentDevice = d;
            found = true;
          }
      if (!found) return E_FAIL;
    }
  }
  AdapterInfo& adapter = mAdapters[mCurrentAdapter];
  adapter.mDevices[adapter.mCurrentDevice].mWindowed = true;
  mWindowed = true;
  // Listeners are told and the back buffer is freed before the device is made again, while the old
  // resources still exist.
  NotifyLostDevice();
  FreeBackBuffer();
  HRESULT hr = CreateDeviceForCurrentMode();
  if (hr < 0) return ShowEngineError(hr, 1);
  return S_OK;
}

// Switches the existing device to another size, depth and window state. Failures before the Reset
// leave the previous settings in force; a failed Reset is followed by a second one with the stored
// parameters, and E_FAIL is returned however that one ends.
HRESULT cGraphicsDevice::ChangeDisplayMode(int width, int height, int bitsPerPixel, int minDepthBits,
                                           int minStencilBits, bool fullscreen) {
  if (!HasDevice() || mAdapters.empty()) return E_FAIL;
  AdapterInfo& adapter = mAdapters[mCurrentAdapter];
  DeviceInfo& device = adapter.mDevices[adapter.mCurrentDevice];
  if (device.mModes.empty()) return E_FAIL;

  // 1-2. The closest mode of the wanted depth; in full screen lower depths follow.
  auto belongs = [](D3DFORMAT f, int state) {
    switch (state) {
      case 15:
      case 16: return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_A1R5G5B5;
      case 24: return f == D3DFMT_R8G8B8 || f == D3DFMT_X8R8G8B8;
      case 32: return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8;
      default: return false;
    }
  };
  int state = bitsPerPixel;
  unsigned best = UINT_MAX;
  int chosen = -1;
  for (;;) {
    for (size_t i = 0; i < device.mModes.size(); ++i) {
      const ModeInfo& m = device.mModes[i];
      // Distance is the sum of both differences: for a request of 1280x960, 1280x1024 is 64 away
      // and 1024x768 is 448 away. A later mode at the same distance replaces an earlier one.
      unsigned distance = unsigned(std::abs(int(m.mWidth) - width)) + unsigned(std::abs(int(m.mHeight) - height));
      if (distance > best) continue;
      best = distance;
      if (belongs(m.mFormat, state)) {
        chosen = int(i);
        if (distance == 0) break;
      }
    }
    if (chosen >= 0) break;
    if (fullscreen && state == 15) return E_FAIL;
    if (fullscreen && (state == 32 || state == 24 || state == 16)) {
      // The wanted depth steps down 32, 24, 16, 15 until a mode is found. Running out at 15 is a
      // failure in full screen.
      state = state == 32 ? 24 : state == 24 ? 16 : 15;
      continue;
    }
    // A window needs no matching mode because its back buffer takes the requested size and the
    // desktop format, so the first entry will do.
    chosen = 0;
    break;
  }
  // 3.
  if (!fullscreen && !device.mCanWindow) return E_FAIL;
  // 4.
  const int savedDepth = mMinDepthBits, savedStencil = mMinStencilBits;
  // PickDepthStencilFormat reads the minimums from these members, so they are set before the call
  // and put back if it finds nothing.
  mMinDepthBits = minDepthBits;
  mMinStencilBits = minStencilBits;
  const ModeInfo mode = device.mModes[size_t(chosen)];
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  if (!PickDepthStencilFormat(mCurrentAdapter, device.mType, mode.mFormat, &depthFormat)) {
    mMinDepthBits = savedDepth;
    mMinStencilBits = savedStencil;
    return E_FAIL;
  }
  // 5.
  const unsigned savedMode = device.mCurrentMode;
  device.mCurrentMode = unsigned(chosen);
  // Must precede ParamsForCurrentMode, which copies the flag. Minimums of zero leave it as it was
  // and do not switch the depth buffer off.
  if (minDepthBits + minStencilBits != 0) mUseDepthBuffer = true;
  // 6. In a window the back buffer has exactly the requested size.
  D3DPRESENT_PARAMETERS p = ParamsForCurrentMode(!fullscreen);
  if (!fullscreen) {
    p.BackBufferWidth = unsigned(std::max(width, 0));
    p.BackBufferHeight = unsigned(std::max(height, 0));
  }
  p.AutoDepthStencilFormat = depthFormat;
  // 7.
  if (Reset(&p) != S_OK) {
    mMinDepthBits = savedDepth;
    mMinStencilBits = savedStencil;
    mUseDepthBuffer = savedDepth + savedStencil != 0;
    device.mCurrentMode = savedMode;
    mWindowed = gPresentParams.Windowed != 0;
    Reset(&gPresentParams);
    return E_FAIL;
  }
  // 8. The window's client area becomes exactly the back buffer's size.
  mWindowed = gPresentParams.Windowed != 0;
  // Read from gPresentParams and not from the arguments, so the rectangles follow the size in
  // effect after the Reset.
  const int w = int(gPresentParams.BackBufferWidth), h = int(gPresentParams.BackBufferHeight);
  mClientRect = {0, 0, w, h};
  // Negative positions are raised to 0, which keeps the window's top-left corner from lying left
  // of or above the origin.
  mWindowRect = {std::max(mWindowRect.left, 0), std::max(mWindowRect.top, 0), 0, 0};
  mWindowRect.right = mWindowRect.left + w;
  mWindowRect.bottom = mWindowRect.top + h;
  if (mWindow) {
    SDL_SetWindowSize(mWindow, w, h);
    SDL_ShowWindow(mWindow);
  }
  return S_OK;
}

// Flips between window and full screen in the current mode. Each direction has its own way back: a
// failed switch to full screen restores the window, and a failed switch to a window goes through
// ForceWindowedDevice.
HRESULT cGraphicsDevice::ToggleFullscreen() {
  if (!HasDevice() || mAdapters.empty()) return E_FAIL;
  AdapterInfo& adapter = mAdapters[mCurrentAdapter];
  DeviceInfo& device = adapter.mDevices[adapter.mCurrentDevice];
  if (!mWindowed && !device.mCanWindow) return ForceWindowedDevice();
  mWindowed = !mWindowed;
  device.mWindowed = mWindowed;
  const D3DPRESENT_PARAMETERS p = ParamsForCurrentMode(mWindowed);
  HRESULT hr = Reset(&p);
  // A lost device counts as success, so the new window state is kept.
  if (hr == S_OK || hr == D3DERR_DEVICELOST) {
    if (mWindowed) PlaceWindow(mWindowRect.right - mWindowRect.left, mWindowRect.bottom - mWindowRect.top);
    return S_OK;
  }
  if (!mWindowed) {
    mWindowed = true;
    device.mWindowed = true;
    NotifyLostDevice();
    // gPresentParams is used to return to the window. This calls ResetDevice directly, so the
    // listeners are notified here, before it and, if it succeeds, after it.
    hr = ResetDevice(gPresentParams, nullptr);
    if (hr == S_OK) NotifyResetDevice();
    return hr;
  }
  return ForceWindowedDevice();
}

}  // namespace quillonu
