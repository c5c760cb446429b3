// A recording stand-in for the engine: a renderer that writes down every
// drawing call with the state it was made in, textures made from file
// contents, fonts of fixed glyph width, a mouse the test moves, and a device
// that counts frame brackets. Installed into the program's engine globals for
// the lifetime of a FakeEngine.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillonu/engine.h"

namespace fake {

class Texture;

// One recorded drawing call with the renderer state it was made in.
struct Draw {
  enum Kind { kTexture, kText, kLines, kColorTriangles } kind = kTexture;
  Texture* texture = nullptr;  // current texture of kTexture
  RECT source{};               // kTexture (all 0 when null)
  RECT dest{};
  bool wholeSource = false;    // source was null
  uint32_t color = 0;          // current colour
  int blend = 0;               // current blend mode
  float depth = 0;
  // kText
  iFont* font = nullptr;
  int x = 0, y = 0;
  std::u16string text;
  int alignment = 0;
  // kLines / kColorTriangles
  std::vector<ColorVertex2D> points;
  unsigned count = 0;
};

class Texture final : public iTexture {
 public:
  Texture(std::string content, uint32_t colorKey, std::set<Texture*>* live);
  ~Texture() override;
  unsigned GetWidth() override { return mWidth; }
  unsigned GetHeight() override { return mHeight; }
  D3DFORMAT GetFormat() override { return D3DFMT_A8R8G8B8; }
  bool IsPaletted() override { return false; }
  bool ReservedA(int) override { return false; }
  bool ReservedB(int) override { return false; }
  // Textures made by CreateTexture hold pixels (pitch = width * 4 + mPadding);
  // others do not lock.
  void* Lock(const RECT*, DWORD) override {
    if (mPixels.empty() || mFailLocks) return nullptr;
    ++mLocks;
    return mPixels.data();
  }
  HRESULT Unlock() override { return S_OK; }
  int GetPitch() override { return mPixels.empty() ? 0 : int(mWidth) * 4 + mPadding; }
  // The pixel (x, y) of a texture with pixels, 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const;

  std::vector<uint8_t> mPixels;
  int mPadding = 0;
  int mLocks = 0;
  bool mFailLocks = false;
  std::string mContent;  // the bytes it was made from
  uint32_t mColorKey;    // current colour at the load
  unsigned mWidth = 16, mHeight = 16;

 private:
  std::set<Texture*>* mLive;
};

// Every character is 7 pixels wide; a line is `height` high.
class Font final : public iFont {
 public:
  Font(int size, int style) : mSize(size), mStyle(style) {}
  int GetSize() override { return mSize; }
  void MeasureText(const char16_t* text, int* size) override;
  const char16_t* GetFaceName() override { return u"calibri"; }
  int mSize;
  int mStyle;
  int mCharWidth = 7;
  int mHeight = 15;
};

class Renderer final : public iRenderer2D {
 public:
  // Texture contents that start with "BAD" give no texture.
  iTexture* LoadTexture(const char16_t*) override { return nullptr; }
  iTexture* LoadTextureEx(const char16_t*, D3DFORMAT, D3DPOOL, bool) override { return nullptr; }
  iTexture* LoadTextureFromMemory(const void* data, unsigned size, int, D3DPOOL, bool) override;
  // Null unless mMakeTextures; then an empty texture of that size with pixels.
  iTexture* CreateTexture(unsigned width, unsigned height) override;
  iTexture* CreateTextureEx(unsigned, unsigned, D3DFORMAT, D3DPOOL) override { return nullptr; }
  iFont* CreateAtlasFont(const char16_t*, int, int) override { return nullptr; }
  iFont* CreateD3DXFont(const char16_t* face, int pointSize, int style) override;
  iFont* CreateAtlasFontEx(const char16_t*, int, int, int, bool) override { return nullptr; }
  iBitmapFont* LoadBitmapFontFromMemory(const void*, unsigned) override { return nullptr; }
  iBitmapFont* LoadBitmapFont(const char16_t*) override { return nullptr; }
  void CreateBlendStates() override {
    ++mBlendStatesCreated;
    mColor = 0xFFFFFFFFu;
  }
  void ReleaseBlendStates() override { ++mBlendStatesReleased; }
  void SetBlendMode(int mode) override { mBlend = mode; }
  void Reserved(int) override {}
  void SetColor(ArgbColor color) override { mColor = color; }
  void SetCornerColors(const ArgbColor*) override {}
  void SetTexture(iTexture* texture) override { mTexture = static_cast<Texture*>(texture); }
  void DrawTexture(const RECT* source, const RECT* dest, const float*, float) override;
  void SetTextureFilter(int) override {}
  void DrawBitmapText(iBitmapFont*, int, int, const char16_t*) override {}
  void DrawFontText(iFont* font, int x, int y, const char16_t* text, int alignment) override;
  void DrawAtlasText(iFont*, int, int, const char16_t*, float, int) override {}
  void DrawBitmapTextShadowed(iBitmapFont*, int, int, const char16_t*) override {}
  void DrawFontTextShadowed(iFont* font, int x, int y, const char16_t* text, int alignment) override {
    DrawFontText(font, x, y, text, alignment);
  }
  void DrawAtlasTextShadowed(iFont*, int, int, const char16_t*, float, int) override {}
  void SetShadowColor(ArgbColor) override {}
  ArgbColor GetShadowColor() override { return 0xFF000000u; }
  void SetShadowOffset(int, int) override {}
  void GetShadowOffset(int* dx, int* dy) override { *dx = *dy = 1; }
  void SetDepth(float depth) override { mDepth = depth; }
  void DrawLines(const Vertex2D* points, unsigned lineCount, bool strip) override;
  void DrawColorLines(const ColorVertex2D*, unsigned, bool) override {}
  void DrawTriangles(const Vertex2D*, unsigned, const uint16_t*, unsigned) override {}
  void DrawColorTriangles(const ColorVertex2D* points, unsigned triangleCount, const uint16_t* indices,
                          unsigned vertexCount) override;
  void DrawTexTriangles(const TexVertex2D*, unsigned, const uint16_t*, unsigned) override {}
  void DrawColorTexTriangles(const ColorTexVertex2D*, unsigned, const uint16_t*, unsigned) override {}
  bool DrawPrimitive(D3DPRIMITIVETYPE, const Vertex2D*, unsigned) override { return true; }
  bool DrawColorPrimitive(D3DPRIMITIVETYPE, const ColorVertex2D*, unsigned) override { return true; }
  bool DrawTexPrimitive(D3DPRIMITIVETYPE, const TexVertex2D*, unsigned) override { return true; }
  bool DrawColorTexPrimitive(D3DPRIMITIVETYPE, const ColorTexVertex2D*, unsigned) override { return true; }
  bool DrawIndexedPrimitive(D3DPRIMITIVETYPE, const Vertex2D*, unsigned, const uint16_t*, int) override { return true; }
  bool DrawIndexedColorPrimitive(D3DPRIMITIVETYPE, const ColorVertex2D*, unsigned, const uint16_t*, int) override {
    return true;
  }
  bool DrawIndexedTexPrimitive(D3DPRIMITIVETYPE, const TexVertex2D*, unsigned, const uint16_t*, int) override {
    return true;
  }
  bool DrawIndexedColorTexPrimitive(D3DPRIMITIVETYPE, const ColorTexVertex2D*, unsigned, const uint16_t*,
                                    int) override {
    return true;
  }
  iVideo* OpenVideo(const char16_t*) override { return nullptr; }

  bool mMakeTextures = false;
  int mRowPadding = 0;  // extra bytes per row of the textures CreateTexture makes
  // Recorded calls since the last Reset.
  std::vector<Draw> mDraws;
  std::set<Texture*> mLiveTextures;
  std::vector<Texture*> mLoaded;  // every texture made, in order (may be deleted since)
  uint32_t mColor = 0xFFFFFFFFu;
  int mBlend = 0;
  float mDepth = 1.0f;
  Texture* mTexture = nullptr;
  int mBlendStatesCreated = 0;
  int mBlendStatesReleased = 0;

  // Texture draws whose texture was made from this content.
  std::vector<Draw> TextureDraws(const std::string& content) const;
  std::vector<Draw> TextDraws() const;
  std::vector<Draw> Of(Draw::Kind kind) const;

 private:
  Draw Record(Draw::Kind kind) const;
};

class Mouse final : public iMouse {
 public:
  bool IsReady() override { return true; }
  bool Create(void*) override { return true; }
  void Release() override {}
  bool Acquire() override {
    ++mAcquires;
    return true;
  }
  HRESULT Unacquire() override {
    ++mUnacquires;
    return S_OK;
  }
  bool Poll() override {
    ++mPolls;
    return true;
  }
  bool CreateEx(void* window, bool exclusive) override {
    mWindow = window;
    mExclusive = exclusive;
    return true;
  }
  void SetClipRect(const RECT* bounds) override { mClip = *bounds; }
  void SetAxisLock(int) override {}
  void SetPosition(int x, int y) override {
    mX = x;
    mY = y;
  }
  void ClearClicks() override {
    mClicked = false;
    mDoubleClicked = false;
  }
  int GetX() override { return mX; }
  int GetY() override { return mY; }
  int GetDeltaX() override { return 0; }
  int GetDeltaY() override { return 0; }
  int GetWheel() override { return mWheel; }
  bool IsButtonDown(int button) override { return button == 0 && mDown; }
  bool IsButtonClicked(int button) override { return button == 0 && mClicked; }
  bool IsButtonDoubleClicked(int button) override { return button == 0 && mDoubleClicked; }
  unsigned SetDoubleClickTime(unsigned ms) override { return ms; }

  int mX = 0, mY = 0, mWheel = 0;
  bool mDown = false, mClicked = false, mDoubleClicked = false;
  void* mWindow = nullptr;
  bool mExclusive = false;
  RECT mClip{};
  int mAcquires = 0, mUnacquires = 0, mPolls = 0;
};

class Device final : public iGraphicsDevice {
 public:
  HRESULT Create(void*, int width, int height, int, bool) override {
    mWidth = width;
    mHeight = height;
    return mCreateResult;
  }
  HRESULT CreateWithConfirm(void*, int, ConfirmDevice) override { return S_OK; }
  void Destroy() override {}
  void* GetInternalBlock() override { return nullptr; }
  HRESULT BeginScene() override {
    mLog.push_back("begin");
    ++mBegins;
    return S_OK;
  }
  HRESULT EndScene() override {
    mLog.push_back("end");
    ++mEnds;
    return S_OK;
  }
  HRESULT Present() override {
    mLog.push_back("present");
    ++mPresents;
    return S_OK;
  }
  HRESULT Reset(const D3DPRESENT_PARAMETERS*) override { return S_OK; }
  HRESULT ToggleFullscreen() override {
    mLog.push_back("fullscreen");
    return S_OK;
  }
  HRESULT ChangeDisplayMode(int width, int height, int, int, int, bool) override {
    mLog.push_back("mode " + std::to_string(width) + "x" + std::to_string(height));
    for (const auto& [w, h] : mRefusedModes)
      if (w == width && h == height) return E_FAIL;
    return S_OK;
  }
  void GetPresentParameters(D3DPRESENT_PARAMETERS*) override {}
  HRESULT Clear(DWORD, const D3DRECT*, DWORD flags, ArgbColor, float, DWORD) override {
    mLog.push_back("clear " + std::to_string(flags));
    return S_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return S_OK; }
  // Records the call; on success writes "SHOT <n>" to the path (n counts the
  // pictures), so a test sees the file the game would have.
  HRESULT SaveScreenshot(const RECT* source, const RECT* target, const char16_t* path, D3DFORMAT format,
                         int imageType) override;
  HRESULT CaptureScreen(const RECT*, const RECT*, uint8_t**) override { return E_FAIL; }
  unsigned GetTextureMemory() override { return mTextureMemory; }
  HRESULT CheckLostDevice() override { return S_OK; }

  struct Screenshot {
    RECT source{}, target{};
    std::u16string path;
    D3DFORMAT format{};
    int imageType = 0;
    int presentsBefore = 0;  // frames presented when it was taken
  };
  std::vector<Screenshot> mScreenshots;
  HRESULT mScreenshotResult = S_OK;

  std::vector<std::string> mLog;
  int mBegins = 0, mEnds = 0, mPresents = 0;
  int mWidth = 0, mHeight = 0;
  HRESULT mCreateResult = S_OK;
  unsigned mTextureMemory = 0;
  // Display modes ChangeDisplayMode refuses (E_FAIL).
  std::vector<std::pair<int, int>> mRefusedModes;
};

// Puts a fake device, renderer and mouse into gGraphicsDevice, gRenderer2D and
// gMouse, and restores the previous values at the end.
class FakeEngine {
 public:
  FakeEngine();
  ~FakeEngine();
  Device mDevice;
  Renderer mRenderer;
  Mouse mMouse;

 private:
  iGraphicsDevice* mOldDevice;
  iRenderer2D* mOldRenderer;
  iMouse* mOldMouse;
};

}  // namespace fake
