/*
 * Creates textures, fonts and videos for callers and turns 2-D drawing calls into ScreenVertex
 * arrays for the device's render queue. Colour, corner colours, current texture and depth live in
 * engine-wide globals that are read while a drawing call runs, so a setter affects only later
 * draws. Quads and bitmap text go through DrawTexture; lines, triangles and general primitives are
 * converted in one reusable scratch array before they are queued. A tiled texture is the
 * exception, since it draws itself instead of being queued. CreateBlendStates has to run with a
 * live device before ApplyBlendState has any effect.
 */
#include "renderer.h"

#include <algorithm>
#include <cmath>

#include "bitmap_font.h"
#include "device.h"
#include "engine_state.h"
#include "font.h"
#include "texture.h"
#include "video.h"

namespace quillonu {

namespace {

// Yields null both when no texture is set and when the current one is not a cTexture; callers then
// draw with plain colours.
cTexture* CurrentTexture() { return dynamic_cast<cTexture*>(gCurrentTexture); }

GlTexture* CurrentGl() {
  cTexture* t = CurrentTexture();
  return t ? t->Gl() : nullptr;
}

// Turns a vertex count into a primitive count, dropping vertices that do not complete a primitive:
// 7 vertices make 2 listed triangles or 5 strip triangles. Too few vertices give zero or less (1
// vertex in a triangle strip gives -1), which Primitive rejects.
int PrimitiveCount(D3DPRIMITIVETYPE type, int count) {
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return count / 2;
    case D3DPT_LINESTRIP: return count - 1;
    case D3DPT_TRIANGLELIST: return count / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count - 2;
    default: return 0;
  }
}

// One overload per point type lets the templates below share a single conversion loop. What a
// point type lacks is filled in here: the colour from gCurrentColor, the texture coordinates with
// zero, and the depth from gDepthZ in each case.
void SetFrom(ScreenVertex& v, const Vertex2D& p) {
  v = {p.x, p.y, gDepthZ, 1.0f, gCurrentColor, 0.0f, 0.0f};
}
void SetFrom(ScreenVertex& v, const ColorVertex2D& p) { v = {p.x, p.y, gDepthZ, 1.0f, p.color, 0.0f, 0.0f}; }
void SetFrom(ScreenVertex& v, const TexVertex2D& p) { v = {p.x, p.y, gDepthZ, 1.0f, gCurrentColor, p.u, p.v}; }
void SetFrom(ScreenVertex& v, const ColorTexVertex2D& p) { v = {p.x, p.y, gDepthZ, 1.0f, p.color, p.u, p.v}; }

}  // namespace

cRenderer2D::cRenderer2D(cGraphicsDevice* device) : mDevice(device) {}

// ---------------------------------------------------------------- factories

iTexture* cRenderer2D::MakeTexture(const void* data, size_t size, D3DFORMAT format, D3DPOOL pool, bool preload,
                                   bool fileOwnFormat, bool tiledTakesFileFormat) {
  ImageInfo info;
  // The size limit matters because the texture constructors take an unsigned size. Data whose
  // header cannot be read gives nullptr, but a failure later, while decoding, still returns an
  // object, only one without an image.
  if (!data || size > 0xFFFFFFFFu || !ReadImageInfo(static_cast<const uint8_t*>(data), size, &info)) return nullptr;
  // Compressed images are never colour-keyed.
  const ArgbColor saved = gCurrentColor;
  const bool compressed = info.format == D3DFMT_DXT1 || info.format == D3DFMT_DXT2 || info.format == D3DFMT_DXT3 ||
                          info.format == D3DFMT_DXT4 || info.format == D3DFMT_DXT5;
  // cTexture passes gCurrentColor to the decoder as the colour key, so zeroing it around the
  // constructor turns keying off. The saved value must be put back afterwards, or later draws
  // would use colour 0.
  if (compressed) gCurrentColor = 0;
  iTexture* result;
  const D3DCAPS8& caps = mDevice->Caps();
  // Without a device nothing is known of its limits; the plain texture then stays empty.
  const bool tiled = mDevice->HasDevice() &&
                     (unsigned(info.width) > caps.MaxTextureWidth || unsigned(info.height) > caps.MaxTextureHeight);
  // One side over the limit is enough: with a maximum of 4096, a 5000 x 100 image becomes tiled.
  // The two flags decide separately whether the plain and the tiled kind follow the file's format
  // or the caller's.
  if (tiled)
    result = new cTiledTexture(data, unsigned(size), tiledTakesFileFormat ? info.format : format);
  else
    result = new cTexture(data, unsigned(size), fileOwnFormat ? D3DFMT_UNKNOWN : format, pool, preload);
  gCurrentColor = saved;
  return result;
}

iTexture* cRenderer2D::LoadTexture(const char16_t* path) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) return nullptr;
  // A plain texture takes the file's own format, while a tiled one is held as A8R8G8B8.
  return MakeTexture(file.data(), file.size(), D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, true, true, false);
}

iTexture* cRenderer2D::LoadTextureEx(const char16_t* path, D3DFORMAT format, D3DPOOL pool, bool preload) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) return nullptr;
  // With both flags false the caller's format applies to either kind of texture.
  return MakeTexture(file.data(), file.size(), format, pool, preload, false, false);
}

iTexture* cRenderer2D::LoadTextureFromMemory(const void* data, unsigned size, int, D3DPOOL pool, bool preload) {
  return MakeTexture(data, size, D3DFMT_UNKNOWN, pool, preload, true, true);
}

iTexture* cRenderer2D::CreateTexture(unsigned width, unsigned height) {
  return CreateTextureEx(width, height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
}

iTexture* cRenderer2D::CreateTextureEx(unsigned width, unsigned height, D3DFORMAT format, D3DPOOL pool) {
  const D3DCAPS8& caps = mDevice->Caps();
  // The constructors cannot report failure, so a non-null result does not prove that there is an
  // image; a zero width, for example, gives an object without a GL texture.
  if (mDevice->HasDevice() && (width > caps.MaxTextureWidth || height > caps.MaxTextureHeight))
    return new cTiledTexture(width, height, format);
  return new cTexture(width, height, format, pool);
}

iFont* cRenderer2D::CreateAtlasFont(const char16_t* face, int pointSize, int style) {
  return CreateAtlasFontEx(face, pointSize, style, 0, false);
}

iFont* cRenderer2D::CreateD3DXFont(const char16_t* face, int pointSize, int style) {
  auto* font = new cD3DXFont(mDevice, face, pointSize, style);
  // Construction and Create are separate steps because only Create can report failure. Any result
  // other than S_OK, even another success code, discards the font.
  if (font->Create() != S_OK) {
    delete font;
    return nullptr;
  }
  return font;
}

iFont* cRenderer2D::CreateAtlasFontEx(const char16_t* face, int pointSize, int style, int codePage, bool fixedPitch) {
  auto* font = new cGlyphAtlasFont(mDevice, face, pointSize, style, codePage, fixedPitch);
  if (font->Create() != S_OK) {
    delete font;
    return nullptr;
  }
  return font;
}

iBitmapFont* cRenderer2D::LoadBitmapFontFromMemory(const void* data, unsigned size) {
  auto* font = new cBitmapFont(data, size);
  // A height of zero is the sign of a failed load, as the constructor returns no status.
  if (font->GetHeight() == 0) {
    delete font;
    return nullptr;
  }
  return font;
}

iBitmapFont* cRenderer2D::LoadBitmapFont(const char16_t* path) {
  auto* font = new cBitmapFont(path);
  if (font->GetHeight() == 0) {
    delete font;
    return nullptr;
  }
  return font;
}

iVideo* cRenderer2D::OpenVideo(const char16_t* path) { return cVideo::Open(path); }

// ---------------------------------------------------------------- state

void cRenderer2D::CreateBlendStates() {
  if (!mDevice->HasDevice()) return;
  mDevice->SetRenderState(D3DRS_LIGHTING, 0);
  // A larger depth value wins, and an equal one passes too, so among draws at the same depth the
  // later one covers the earlier.
  mDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATEREQUAL);
  cStateCache::SetTransform(int(gPresentParams.BackBufferWidth), int(gPresentParams.BackBufferHeight));
  gCurrentColor = 0xFFFFFFFFu;
  // Each entry is only a marker that its mode is ready. Storing mode + 1 keeps mode 0 distinct
  // from the zero that means "not created". The markers must be set before the ApplyBlendState
  // call below, which otherwise returns early.
  for (int mode = 0; mode < BlendMode::Count; ++mode) mBlendStates[mode] = DWORD(mode + 1);
  ApplyBlendState(gBlendMode);
  // Repeated calls keep the buffers that already exist.
  if (!mDevice->Queue().HasBuffers()) mDevice->Queue().CreateBuffers();
}

void cRenderer2D::ReleaseBlendStates() {
  // Zeroed markers make HasBlendStates false and ApplyBlendState a no-op until CreateBlendStates
  // runs again. gBlendMode is left alone, so that call restores the mode last selected.
  std::fill(std::begin(mBlendStates), std::end(mBlendStates), 0);
  mDevice->Queue().ReleaseBuffers();
  mScratch = {};
}

void cRenderer2D::ApplyBlendState(int mode) {
  if (mode < 0 || mode >= BlendMode::Count || !mBlendStates[mode] || !mDevice->HasDevice()) return;
  mDevice->States().ApplyBlendMode(mode);
}

void cRenderer2D::SetBlendMode(int mode) {
  // Selecting the mode already in force adds nothing to the queue.
  if (mode < 0 || mode >= BlendMode::Count || mode == gBlendMode) return;
  gBlendMode = mode;
  // The change is queued rather than applied at once so that it keeps its place between the draws
  // before and after it.
  mDevice->Queue().AddBlend(mode);
}

void cRenderer2D::SetColor(ArgbColor color) { gCurrentColor = color; }

void cRenderer2D::SetCornerColors(const ArgbColor* colors) {
  if (!colors) {
    gCornerColors = nullptr;
    return;
  }
  // The four colours are copied, so the caller's array may go away after the call. Their order is
  // top left, top right, bottom right, bottom left. While they are set, DrawTexture and
  // DrawAtlasText use them instead of gCurrentColor.
  std::copy(colors, colors + 4, mCornerStore);
  gCornerColors = mCornerStore;
}

// Only the pointer is kept, with no ownership; cTexture's destructor calls ForgetTexture so that
// it does not dangle.
void cRenderer2D::SetTexture(iTexture* texture) { gCurrentTexture = texture; }

void cRenderer2D::ForgetTexture(iTexture* texture) {
  if (gCurrentTexture == texture) gCurrentTexture = nullptr;
}

// Modes outside 1 to 3 fall back to 0.
void cRenderer2D::SetTextureFilter(int mode) { gTextureFilter = (mode >= 1 && mode <= 3) ? mode : 0; }

void cRenderer2D::SetShadowOffset(int dx, int dy) {
  mShadowOffsetX = dx;
  mShadowOffsetY = dy;
}

void cRenderer2D::GetShadowOffset(int* dx, int* dy) {
  if (dx) *dx = mShadowOffsetX;
  if (dy) *dy = mShadowOffsetY;
}

// Maps 1 to 10 onto 0 to 0.9: a depth of 5.5 becomes 0.45, and 25 is first clamped to 10 and
// becomes 0.9.
void cRenderer2D::SetDepth(float depth) { gDepthZ = std::clamp(depth, 1.0f, 10.0f) * 0.1f - 0.1f; }

// ---------------------------------------------------------------- quads

void cRenderer2D::DrawTexture(const RECT* source, const RECT* dest, const float* pivot, float angleDegrees) {
  ArgbColor c[4];
  if (gCornerColors) std::copy(gCornerColors, gCornerColors + 4, c);
  else std::fill(c, c + 4, gCurrentColor);
  cTexture* texture = CurrentTexture();
  // A tiled texture has only one small GL texture for the whole image, so the single-quad path
  // below cannot show it.
  if (texture && texture->IsTiled()) {
    static_cast<cTiledTexture*>(texture)->Draw(source, dest, c);
    return;
  }
  // A texture whose image could not be made shows nothing.
  if (texture && !texture->Gl()) return;
  RECT r;
  // Without a destination the quad lands at the source rectangle's own coordinates, and without
  // either it covers the texture's size from the origin. With no texture as well there is no size
  // to draw.
  if (dest) r = *dest;
  else if (source) r = *source;
  else if (texture) r = {0, 0, int(texture->GetWidth()), int(texture->GetHeight())};
  else return;

  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  if (texture) {
    u1 = float(texture->GetWidth()) * texture->InvWidth();
    v1 = float(texture->GetHeight()) * texture->InvHeight();
    if (source) {
      // Texels become texture coordinates: a source left of 64 in a 256-texel-wide texture gives
      // u0 = 0.25.
      u0 = float(source->left) * texture->InvWidth();
      v0 = float(source->top) * texture->InvHeight();
      u1 = float(source->right) * texture->InvWidth();
      v1 = float(source->bottom) * texture->InvHeight();
    }
  }
  const float z = gDepthZ;
  // Direct3D 9 puts pixel centres on whole coordinates, so the edges move half a pixel to line
  // texels up with pixels: a quad from 10 to 20 spans 9.5 to 19.5.
  const float l = float(r.left) - 0.5f, t = float(r.top) - 0.5f, rt = float(r.right) - 0.5f, b = float(r.bottom) - 0.5f;
  ScreenVertex v[4] = {
      {l, t, z, 1, c[0], u0, v0},
      {rt, t, z, 1, c[1], u1, v0},
      {rt, b, z, 1, c[2], u1, v1},
      {l, b, z, 1, c[3], u0, v1},
  };
  if (angleDegrees != 0.0f) {
    float px, py;
    // The pivot is given in screen coordinates, not relative to the quad; without one the quad
    // turns about the centre of its rectangle.
    if (pivot) {
      px = pivot[0];
      py = pivot[1];
    } else {
      px = float(r.left) + float(r.right - r.left) / 2.0f;
      py = float(r.top) + float(r.bottom - r.top) / 2.0f;
    }
    const float a = angleDegrees * 0.017453292f;
    const float cs = std::cos(a), sn = std::sin(a);
    // With y growing downwards a positive angle turns clockwise: about the pivot (100, 100), the
    // point (110, 100) turned by 90 degrees goes to (100, 110).
    for (ScreenVertex& p : v) {
      const float x = p.x - px, y = p.y - py;
      p.x = px + x * cs - y * sn;
      p.y = py + x * sn + y * cs;
    }
  }
  mDevice->Queue().AddDraw(v, 4, D3DPT_TRIANGLEFAN, 2, texture ? texture->Gl() : nullptr);
}

// ---------------------------------------------------------------- text

void cRenderer2D::DrawBitmapText(iBitmapFont* font, int x, int y, const char16_t* text) {
  auto* f = dynamic_cast<cBitmapFont*>(font);
  if (!f || !text) return;
  // The rectangle starts with no width. At the top of each pass left equals right and marks the
  // pen position; a glyph widens it to the right before being drawn.
  RECT dest{x, y, x, y + f->LineHeight()};
  // The font's texture stays current after the call, so a caller drawing something else next has
  // to set its own.
  SetTexture(f->GetTexture());
  for (const char16_t* p = text; *p; ++p) {
    int c = *p;
    if (c == 10) {
      dest.left = dest.right = x;
      dest.top += f->LineHeight();
      dest.bottom += f->LineHeight();
      continue;
    }
    // Codes above 255 are folded onto the font's table by their low byte: U+0410 has low byte 16
    // and becomes 128, U+0430 becomes 160.
    if (c > 255) c = (c & 0xFF) + 112;
    RECT source;
    if (f->GetGlyphRect(c, &source)) {
      dest.right += source.right - source.left;
      DrawTexture(&source, &dest, nullptr, 0.0f);
    } else {
      // A character without a glyph still moves the pen, by the width of a space.
      dest.right += f->SpaceWidth();
    }
    dest.left = dest.right;
  }
}

void cRenderer2D::DrawFontText(iFont* font, int x, int y, const char16_t* text, int alignment) {
  // Fonts of another kind are ignored. Only gCurrentColor is passed on; corner colours play no
  // part here.
  if (auto* f = dynamic_cast<cD3DXFont*>(font)) f->DrawString(x, y, gCurrentColor, text, alignment);
}

void cRenderer2D::DrawAtlasText(iFont* font, int x, int y, const char16_t* text, float scale, int ignored) {
  auto* f = dynamic_cast<cGlyphAtlasFont*>(font);
  if (!f) return;
  ArgbColor c[4];
  if (gCornerColors) std::copy(gCornerColors, gCornerColors + 4, c);
  else std::fill(c, c + 4, gCurrentColor);
  f->DrawString(x, y, scale, c, text, ignored);
}

void cRenderer2D::DrawBitmapTextShadowed(iBitmapFont* font, int x, int y, const char16_t* text) {
  const ArgbColor color = gCurrentColor;
  // The offset copy goes first so that the text itself covers it. The current colour is swapped
  // for the shadow colour and restored before the second pass, leaving the caller's setting
  // unchanged.
  SetColor(mShadowColor);
  DrawBitmapText(font, x + mShadowOffsetX, y + mShadowOffsetY, text);
  SetColor(color);
  DrawBitmapText(font, x, y, text);
}

void cRenderer2D::DrawFontTextShadowed(iFont* font, int x, int y, const char16_t* text, int alignment) {
  const ArgbColor color = gCurrentColor;
  SetColor(mShadowColor);
  DrawFontText(font, x + mShadowOffsetX, y + mShadowOffsetY, text, alignment);
  SetColor(color);
  DrawFontText(font, x, y, text, alignment);
}

void cRenderer2D::DrawAtlasTextShadowed(iFont* font, int x, int y, const char16_t* text, float scale, int ignored) {
  const ArgbColor color = gCurrentColor;
  SetColor(mShadowColor);
  DrawAtlasText(font, x + mShadowOffsetX, y + mShadowOffsetY, text, scale, ignored);
  SetColor(color);
  DrawAtlasText(font, x, y, text, scale, ignored);
}

// ---------------------------------------------------------------- primitives

ScreenVertex* cRenderer2D::Scratch(size_t count) {
  // Growing by half as much again spares repeated reallocations: a request for 100 vertices that
  // do not fit resizes to 150. Each caller gets the same array, so its contents last only until
  // the next request.
  if (mScratch.size() < count) mScratch.resize(count + count / 2);
  return mScratch.data();
}

template <typename Point>
void cRenderer2D::Convert(const Point* points, size_t count, ScreenVertex* out) {
  // Only fills the output array; queueing is left to the caller.
  for (size_t i = 0; i < count; ++i) SetFrom(out[i], points[i]);
}

template <typename Point>
void cRenderer2D::Lines(const Point* points, unsigned lineCount, bool strip) {
  if (!points || lineCount == 0) return;
  // The count is in lines, not points: 3 lines read 4 points as a strip and 6 as a list. Widening
  // to size_t first keeps the sum and product from wrapping at 32 bits.
  const size_t n = strip ? size_t(lineCount) + 1 : size_t(lineCount) * 2;
  ScreenVertex* v = Scratch(n);
  Convert(points, n, v);
  if (strip) mDevice->Queue().AddDraw(v, int(n), D3DPT_LINESTRIP, int(n - 1), nullptr);
  else mDevice->Queue().AddDraw(v, int(n), D3DPT_LINELIST, int(n / 2), nullptr);
}

template <typename Point>
void cRenderer2D::Triangles(const Point* points, unsigned triangleCount, const uint16_t* indices,
                            unsigned vertexCount, bool textured) {
  if (!points || triangleCount == 0) return;
  // Null here, when texturing is off or no usable texture is set, queues the triangles untextured.
  GlTexture* texture = textured ? CurrentGl() : nullptr;
  // Without indices the points must hold three entries per triangle and vertexCount is not looked
  // at. With indices vertexCount tells how many points to convert, so each index must be below it.
  if (!indices) {
    const size_t n = size_t(triangleCount) * 3;
    ScreenVertex* v = Scratch(n);
    Convert(points, n, v);
    mDevice->Queue().AddDraw(v, int(n), D3DPT_TRIANGLELIST, int(triangleCount), texture);
  } else {
    if (vertexCount == 0) return;
    ScreenVertex* v = Scratch(vertexCount);
    Convert(points, vertexCount, v);
    mDevice->Queue().AddIndexedDraw(v, int(vertexCount), indices, int(triangleCount * 3), D3DPT_TRIANGLELIST,
                                    int(triangleCount), texture);
  }
}

template <typename Point>
bool cRenderer2D::Primitive(D3DPRIMITIVETYPE type, const Point* points, unsigned count, const uint16_t* indices,
                            bool textured) {
  if (!points || count == 0) return false;
  const int primitives = PrimitiveCount(type, int(count));
  // Rejects unknown types and counts too small for a single primitive before anything is
  // converted.
  if (primitives <= 0) return false;
  ScreenVertex* v = Scratch(count);
  Convert(points, count, v);
  GlTexture* texture = textured ? CurrentGl() : nullptr;
  // In the indexed form count is the length of both arrays, so points and indices must each hold
  // that many entries.
  if (indices) mDevice->Queue().AddIndexedDraw(v, int(count), indices, int(count), type, primitives, texture);
  else mDevice->Queue().AddDraw(v, int(count), type, primitives, texture);
  // True means that the primitive was queued, not that it has reached the screen.
  return true;
}

void cRenderer2D::DrawLines(const Vertex2D* p, unsigned n, bool strip) { Lines(p, n, strip); }
void cRenderer2D::DrawColorLines(const ColorVertex2D* p, unsigned n, bool strip) { Lines(p, n, strip); }

void cRenderer2D::DrawTriangles(const Vertex2D* p, unsigned n, const uint16_t* i, unsigned vc) {
  Triangles(p, n, i, vc, false);
}
void cRenderer2D::DrawColorTriangles(const ColorVertex2D* p, unsigned n, const uint16_t* i, unsigned vc) {
  Triangles(p, n, i, vc, false);
}
void cRenderer2D::DrawTexTriangles(const TexVertex2D* p, unsigned n, const uint16_t* i, unsigned vc) {
  Triangles(p, n, i, vc, true);
}
void cRenderer2D::DrawColorTexTriangles(const ColorTexVertex2D* p, unsigned n, const uint16_t* i, unsigned vc) {
  Triangles(p, n, i, vc, true);
}

bool cRenderer2D::DrawPrimitive(D3DPRIMITIVETYPE t, const Vertex2D* p, unsigned n) {
  return Primitive(t, p, n, nullptr, false);
}
bool cRenderer2D::DrawColorPrimitive(D3DPRIMITIVETYPE t, const ColorVertex2D* p, unsigned n) {
  return Primitive(t, p, n, nullptr, false);
}
bool cRenderer2D::DrawTexPrimitive(D3DPRIMITIVETYPE t, const TexVertex2D* p, unsigned n) {
  return Primitive(t, p, n, nullptr, true);
}
bool cRenderer2D::DrawColorTexPrimitive(D3DPRIMITIVETYPE t, const ColorTexVertex2D* p, unsigned n) {
  return Primitive(t, p, n, nullptr, true);
}
bool cRenderer2D::DrawIndexedPrimitive(D3DPRIMITIVETYPE t, const Vertex2D* p, unsigned n, const uint16_t* i, int) {
  return Primitive(t, p, n, i, false);
}
bool cRenderer2D::DrawIndexedColorPrimitive(D3DPRIMITIVETYPE t, const ColorVertex2D* p, unsigned n,
                                            const uint16_t* i, int) {
  return Primitive(t, p, n, i, false);
}
bool cRenderer2D::DrawIndexedTexPrimitive(D3DPRIMITIVETYPE t, const TexVertex2D* p, unsigned n, const uint16_t* i,
                                          int) {
  return Primitive(t, p, n, i, true);
}
bool cRenderer2D::DrawIndexedColorTexPrimitive(D3DPRIMITIVETYPE t, const ColorTexVertex2D* p, unsigned n,
                                               const uint16_t* i, int) {
  return Primitive(t, p, n, i, true);
}

}  // namespace quillonu
