/*
 * Records what a program draws and does through the engine globals, so that a test can look it up
 * afterwards. The renderer's setters only store state; Record copies it into a Draw at the moment
 * of a drawing call, and the calling method adds its own fields and appends the result to mDraws.
 * Textures register themselves in the renderer's live set and leave it when deleted, so the
 * renderer must outlive them. FakeEngine holds the globals for its lifetime and then puts the old
 * values back.
 */
#include "fake_engine.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "app/shell/engine_globals.h"
#include "platform/text/text.h"

namespace fake {

Texture::Texture(std::string content, uint32_t colorKey, std::set<Texture*>* live)
    : mContent(std::move(content)), mColorKey(colorKey), mLive(live) {
  // "IMG <w> <h>" at the start gives the texture that size.
  unsigned w = 0, h = 0;
  // Both numbers must parse: "IMG 32 8" gives 32x8, while "IMG 32" keeps the default 16x16.
  if (std::sscanf(mContent.c_str(), "IMG %u %u", &w, &h) == 2) {
    mWidth = w;
    mHeight = h;
  }
  mLive->insert(this);
}

Texture::~Texture() { mLive->erase(this); }

uint32_t Texture::Pixel(int x, int y) const {
  // The row pitch includes the padding: with width 10 and padding 8, pixel (2, 1) starts at 1 * 48
  // + 2 * 4 = 56.
  const size_t at = size_t(y) * size_t(int(mWidth) * 4 + mPadding) + size_t(x) * 4;
  if (mPixels.size() < at + 4) return 0;
  uint32_t v = 0;
  std::memcpy(&v, mPixels.data() + at, 4);
  return v;
}

iTexture* Renderer::CreateTexture(unsigned width, unsigned height) {
  if (!mMakeTextures) return nullptr;
  auto* t = new Texture("created " + std::to_string(width) + "x" + std::to_string(height), mColor, &mLiveTextures);
  t->mWidth = width;
  t->mHeight = height;
  t->mPadding = mRowPadding;
  // Fills the padding too, so a byte nobody wrote reads as 0xEE instead of a plausible zero.
  t->mPixels.assign(size_t(height) * size_t(width * 4 + unsigned(mRowPadding)), 0xEE);
  mLoaded.push_back(t);
  return t;
}

void Font::MeasureText(const char16_t* text, int* size) {
  if (!text || !*text) {
    size[0] = size[1] = 0;
    return;
  }
  size[0] = int(txt::StrLen(text)) * mCharWidth;
  size[1] = mHeight;
}

HRESULT Device::SaveScreenshot(const RECT* source, const RECT* target, const char16_t* path, D3DFORMAT format,
                               int imageType) {
  Screenshot shot;
  if (source) shot.source = *source;
  if (target) shot.target = *target;
  shot.path = path ? path : u"";
  shot.format = format;
  shot.imageType = imageType;
  shot.presentsBefore = mPresents;
  // Stored before any failure return, so failed calls count too: after one failure, the next
  // success writes "SHOT 2".
  mScreenshots.push_back(shot);
  if (mScreenshotResult < 0 || !path) return mScreenshotResult < 0 ? mScreenshotResult : E_FAIL;
  std::ofstream out(txt::Utf16ToUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out) return E_FAIL;
  out << "SHOT " << mScreenshots.size();
  return S_OK;
}

iTexture* Renderer::LoadTextureFromMemory(const void* data, unsigned size, int, D3DPOOL, bool) {
  std::string content(static_cast<const char*>(data), size);
  if (content.rfind("BAD", 0) == 0) return nullptr;
  auto* t = new Texture(content, mColor, &mLiveTextures);
  mLoaded.push_back(t);
  return t;
}

iFont* Renderer::CreateD3DXFont(const char16_t* face, int pointSize, int style) {
  if (!face) return nullptr;
  return new Font(pointSize, style);
}

Draw Renderer::Record(Draw::Kind kind) const {
  Draw d;
  d.kind = kind;
  d.color = mColor;
  d.blend = mBlend;
  d.depth = mDepth;
  d.texture = mTexture;
  return d;
}

void Renderer::DrawTexture(const RECT* source, const RECT* dest, const float*, float) {
  Draw d = Record(Draw::kTexture);
  d.wholeSource = source == nullptr;
  if (source) d.source = *source;
  if (dest) d.dest = *dest;
  mDraws.push_back(d);
}

void Renderer::DrawFontText(iFont* font, int x, int y, const char16_t* text, int alignment) {
  Draw d = Record(Draw::kText);
  d.texture = nullptr;
  d.font = font;
  d.x = x;
  d.y = y;
  d.text = text ? text : u"";
  d.alignment = alignment;
  mDraws.push_back(d);
}

void Renderer::DrawLines(const Vertex2D* points, unsigned lineCount, bool strip) {
  Draw d = Record(Draw::kLines);
  d.texture = nullptr;
  d.count = lineCount;
  // A strip shares end points: 3 lines need 4 points as a strip, but 6 as separate lines.
  unsigned n = strip ? lineCount + 1 : lineCount * 2;
  for (unsigned i = 0; i < n; ++i) d.points.push_back({points[i].x, points[i].y, mColor});
  mDraws.push_back(d);
}

void Renderer::DrawColorTriangles(const ColorVertex2D* points, unsigned triangleCount, const uint16_t*, unsigned) {
  Draw d = Record(Draw::kColorTriangles);
  d.texture = nullptr;
  d.count = triangleCount;
  // The indices are ignored, so the caller must supply three consecutive vertices per triangle.
  d.points.assign(points, points + triangleCount * 3);
  mDraws.push_back(d);
}

std::vector<Draw> Renderer::TextureDraws(const std::string& content) const {
  std::vector<Draw> out;
  for (const Draw& d : mDraws) {
    // The live-set test must come before mContent is read, because a recorded texture may have
    // been deleted since the draw.
    if (d.kind == Draw::kTexture && d.texture && mLiveTextures.count(d.texture) && d.texture->mContent == content) {
      out.push_back(d);
    }
  }
  return out;
}

std::vector<Draw> Renderer::TextDraws() const { return Of(Draw::kText); }

std::vector<Draw> Renderer::Of(Draw::Kind kind) const {
  std::vector<Draw> out;
  for (const Draw& d : mDraws) {
    if (d.kind == kind) out.push_back(d);
  }
  return out;
}

// The old globals are saved before the body overwrites them; nested instances must therefore end
// in reverse order.
FakeEngine::FakeEngine() : mOldDevice(gGraphicsDevice), mOldRenderer(gRenderer2D), mOldMouse(gMouse) {
  gGraphicsDevice = &mDevice;
  gRenderer2D = &mRenderer;
  gMouse = &mMouse;
}

FakeEngine::~FakeEngine() {
  gGraphicsDevice = mOldDevice;
  gRenderer2D = mOldRenderer;
  gMouse = mOldMouse;
}

}  // namespace fake
