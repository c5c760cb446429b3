/*
 * Implements the two kinds of font, which take different paths to the screen. cD3DXFont holds a
 * FontFace and queues each string as a text record, leaving glyph placement to the flush of the
 * render queue. cGlyphAtlasFont needs its face only during Create, where it draws its glyphs into
 * one texture; afterwards it measures and draws from the stored glyph rectangles. For both, Create
 * must succeed before anything is drawn, and DrawString quietly does nothing until then.
 */
#include "font.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine_state.h"
#include "render_queue.h"

namespace quillonu {

namespace {

// a * b / c rounded to the nearest whole number, halves away from zero.
int MulDiv(int a, int b, int c) {
  // Guards the division; the callers here pass 72, turning points into pixels: 12 points at 96 dpi
  // are 12 * 96 / 72 = 16 pixels.
  if (c == 0) return -1;
  return int(std::lround(double(a) * double(b) / double(c)));
}

constexpr int kScreenDpi = 96;

// Copies at most limit characters and cuts off the rest. A null face gives an empty name.
std::u16string FaceName(const char16_t* face, size_t limit) {
  std::u16string name;
  if (face)
    for (size_t i = 0; face[i] && i < limit; ++i) name.push_back(face[i]);
  return name;
}

}  // namespace

// ---------------------------------------------------------------- cD3DXFont

cD3DXFont::cD3DXFont(cGraphicsDevice* device, const char16_t* face, int pointSize, int style)
    : mDevice(device), mFaceName(FaceName(face, 255)), mPointSize(pointSize), mStyle(style) {}

cD3DXFont::~cD3DXFont() {
  if (mDevice) mDevice->RemoveListener(this);
  if (mFont) mFont->Release();
}

HRESULT cD3DXFont::Create() {
  if (!mDevice || !mDevice->HasDevice()) return D3DERR_INVALIDCALL;
  const int pixels = MulDiv(mPointSize, kScreenDpi, 72);
  FontFace* face = FontFace::Create(mFaceName, pixels, (mStyle & 1) != 0, (mStyle & 2) != 0);
  if (!face) return D3DERR_NOTAVAILABLE;
  // The old face is released only once the new one exists, so a failed Create leaves the font
  // usable as it was.
  if (mFont) mFont->Release();
  mFont = face;
  mDevice->AddListener(this);
  return S_OK;
}

void cD3DXFont::MeasureText(const char16_t* text, int* size) {
  if (!size) return;
  // Cleared before the other checks, so empty text or a font without a face measures 0 by 0.
  size[0] = size[1] = 0;
  if (!text || !*text || !mFont) return;
  size_t length = 0;
  while (text[length]) ++length;
  mFont->Measure(text, length, &size[0], &size[1]);
}

void cD3DXFont::DrawString(int x, int y, ArgbColor color, const char16_t* text, int alignment) {
  if (!text || !mFont) return;
  TextRecord record;
  record.font = mFont;
  record.text = text;
  // The last two values are the right and bottom edges, not a width and height; right and centred
  // text is aligned within this span.
  record.rect = {x, y, int(gPresentParams.BackBufferWidth), int(gPresentParams.BackBufferHeight)};
  record.color = color;
  record.format = alignment == 2 ? kDtRight : alignment == 3 ? kDtCenter : kDtLeft;
  mDevice->Queue().AddText(std::move(record));
}

// ---------------------------------------------------------------- cGlyphAtlasFont

cGlyphAtlasFont::cGlyphAtlasFont(cGraphicsDevice* device, const char16_t* face, int pointSize, int style,
                                 int codePage, bool fixedPitch)
    : mDevice(device),
      mFaceName(FaceName(face, kMaxFaceName)),
      mPointSize(pointSize),
      mStyle(style),
      mCodePage(codePage),
      mFixedPitch(fixedPitch) {}

HRESULT cGlyphAtlasFont::Create() {
  if (!mDevice || !mDevice->HasDevice()) return D3DERR_INVALIDCALL;
  mAtlasScale = 1.0f;
  // The atlas is twice as wide as high and grows with the point size: 12 points get 512x256, 16
  // points 1024x512, 48 points 2048x1024.
  unsigned height = mPointSize > 40 ? 1024 : mPointSize > 14 ? 512 : 256;
  unsigned width = height * 2;
  const unsigned maxWidth = mDevice->Caps().MaxTextureWidth;
  if (width > maxWidth) {
    // If the device allows only 1024 where 2048 is wanted, the scale becomes 0.5 and the atlas
    // 1024x1024. DrawString divides by the scale to bring the glyphs back to size.
    mAtlasScale = float(maxWidth) / float(width);
    width = height = maxWidth;
  }
  mAtlasWidth = width;
  mAtlasHeight = height;

  // The glyphs are rendered at the atlas scale.
  const int pixels = MulDiv(mPointSize, int(float(kScreenDpi) * mAtlasScale), 72);
  FontFace* face = FontFace::Create(mFixedPitch && mFaceName.empty() ? u"monospace" : mFaceName, pixels,
                                    (mStyle & 1) != 0, (mStyle & 2) != 0);
  if (!face) return D3DERR_NOTAVAILABLE;

  // Chooses which 256 characters fill entries 224 to 479. With code page 1251 the block starts at
  // 0x400, so U+0410 is entry 240, the same one EntryOf computes from its low byte.
  switch (mCodePage) {
    case 737:
    case 1253: mBlockBase = 0x300; break;
    case 852:
    case 1250: mBlockBase = 0x100; break;
    case 866:
    case 1251: mBlockBase = 0x400; break;
    default: mBlockBase = 0; break;
  }

  // White glyphs on a transparent atlas, laid out in rows one line high.
  std::vector<uint8_t> coverage(size_t(width) * height, 0);
  const int lineHeight = face->LineHeight();
  int x = 0, y = 0;
  GlyphBitmap bm;
  for (int entry = 0; entry < kGlyphs; ++entry) {
    const char32_t c = entry < 224 ? char32_t(32 + entry) : char32_t(mBlockBase + unsigned(entry - 224));
    const int cx = face->Advance(c), cy = lineHeight;
    // One spare texel is kept after each cell and below each row, which separates neighbouring
    // glyphs.
    if (unsigned(x + cx + 1) > width) {
      x = 0;
      y += cy + 1;
    }
    if (unsigned(y + cy) > height) {
      // Past the bottom of the atlas: the glyph has no picture and no width.
      mGlyphs[entry] = {0, 0, 0, float(cy) / float(height)};
      continue;
    }
    if (face->Rasterize(c, &bm)) {
      const int ox = x + bm.left, oy = y + face->Ascent() - bm.top;
      for (int row = 0; row < bm.height; ++row) {
        const int py = oy + row;
        // Pixels are clipped to the glyph's own cell, so an overhanging shape cannot spill into
        // the next one.
        if (py < y || py >= y + cy || py >= int(height)) continue;
        for (int col = 0; col < bm.width; ++col) {
          const int px = ox + col;
          if (px < x || px >= x + cx || px >= int(width)) continue;
          coverage[size_t(py) * width + px] = bm.coverage[size_t(row) * bm.width + col];
        }
      }
    }
    mGlyphs[entry] = {float(x) / float(width), float(y) / float(height), float(x + cx) / float(width),
                      float(y + cy) / float(height)};
    x += cx + 1;
  }
  face->Release();

  // Four bits of alpha per texel: 0 is transparent black, anything else white.
  std::vector<uint32_t> texels(coverage.size());
  // Multiplying by 17 spreads the four bits over the full range: coverage 200 becomes 12 and then
  // alpha 204, while 15 becomes 255. Coverage below 16 turns fully transparent.
  for (size_t i = 0; i < texels.size(); ++i) {
    const uint32_t a = coverage[i] >> 4;
    texels[i] = a ? ((a * 17u) << 24) | 0x00FFFFFFu : 0u;
  }
  mTexture = GlTextureRef(GlTexture::Create(int(width), int(height), texels.data()));
  if (!mTexture) return E_OUTOFMEMORY;
  return S_OK;
}

void cGlyphAtlasFont::MeasureText(const char16_t* text, int* size) {
  if (!text || !size) return;
  const float line = (mGlyphs[0].bottom - mGlyphs[0].top) * float(mAtlasHeight);
  float w = 0, h = line, current = 0;
  for (const char16_t* p = text; *p; ++p) {
    if (*p == 10) {
      h += line;
      current = 0;
      continue;
    }
    // Control characters must be skipped before the lookup, as EntryOf would give a negative index
    // for them.
    if (*p < 32) continue;
    const GlyphRect& g = mGlyphs[EntryOf(*p)];
    current += (g.right - g.left) * float(mAtlasWidth);
    w = std::max(w, current);
  }
  size[0] = int(w);
  size[1] = int(h);
}

void cGlyphAtlasFont::DrawString(int x, int y, float scale, const ArgbColor* colors, const char16_t* text, int) {
  if (!mDevice || !colors || !text || !mTexture) return;
  // Each glyph adds six vertices, so a batch is sent after 169 glyphs, at 1014 vertices. That
  // stays below the reserved 1024, and the vector does not have to grow.
  constexpr size_t kBatch = 1024, kFlushAt = 1012;
  std::vector<ScreenVertex> batch;
  batch.reserve(kBatch);
  auto flush = [&] {
    if (batch.empty()) return;
    mDevice->Queue().AddDraw(batch.data(), int(batch.size()), D3DPT_TRIANGLELIST, int(batch.size() / 3),
                             mTexture.get());
    batch.clear();
  };
  const float z = gDepthZ;
  float px = float(x), py = float(y);
  for (const char16_t* p = text; *p; ++p) {
    if (*p == 10) {
      px = float(x);
      py += (mGlyphs[0].bottom - mGlyphs[0].top) * float(mAtlasHeight) * scale;
      continue;
    }
    if (*p < 32) continue;
    const GlyphRect& g = mGlyphs[EntryOf(*p)];
    const float gw = (g.right - g.left) * float(mAtlasWidth) / mAtlasScale * scale;
    const float gh = (g.bottom - g.top) * float(mAtlasHeight) / mAtlasScale * scale;
    // The half-pixel shift follows the Direct3D 9 convention, lining texels up with pixel centres.
    const float l = px - 0.5f, t = py - 0.5f, r = px + gw - 0.5f, b = py + gh - 0.5f;
    // Two triangles share the diagonal from top left to bottom right. The colour indices follow
    // the corner order 0 bottom left, 1 top left, 2 top right, 3 bottom right.
    batch.push_back({l, b, z, 1, colors[0], g.left, g.bottom});
    batch.push_back({l, t, z, 1, colors[1], g.left, g.top});
    batch.push_back({r, b, z, 1, colors[3], g.right, g.bottom});
    batch.push_back({r, t, z, 1, colors[2], g.right, g.top});
    batch.push_back({r, b, z, 1, colors[3], g.right, g.bottom});
    batch.push_back({l, t, z, 1, colors[1], g.left, g.top});
    px += gw;
    if (batch.size() > kFlushAt) flush();
  }
  flush();
}

}  // namespace quillonu
