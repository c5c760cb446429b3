/*
 * Turns font files into measured text and textured quads with FreeType. A face caches the advance
 * of each character it has met, and when text is to be drawn it also packs the glyph pictures into
 * a texture of its own. PlaceText has to run before AppendQuads, which skips glyphs that have no
 * place in the atlas. Replacing the atlas clears all places, so quads made earlier no longer match
 * it. One FreeType library serves all faces and lives as long as any of them.
 */
#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <map>
#include <tuple>

#include "device.h"
#include "platform/fonts/font_file.h"
#include "engine_state.h"
#include "platform/text/text.h"
#include "render_queue.h"

namespace quillonu {

namespace {

// Started by the first Create and closed when the count of living faces returns to zero.
FT_Library gLibrary = nullptr;
int gLibraryUsers = 0;

FT_Face AsFace(void* f) { return static_cast<FT_Face>(f); }

// A font that cannot be made is said once, on the engine's error stream, when
// its creation fails; the caller gets no font.
void ReportNoFont(const std::u16string& name, int pixelHeight, bool bold, bool italic, const std::string& why) {
  std::fprintf(stderr, "Quillon DLL: font \"%s\" %d px%s%s cannot be created: %s\n", txt::Utf16ToUtf8(name).c_str(),
               pixelHeight, bold ? " bold" : "", italic ? " italic" : "", why.c_str());
}

}  // namespace

// Returns a new face, or null after reporting the reason. The caller gives the face up with
// Release.
FontFace* FontFace::Create(const std::u16string& name, int pixelHeight, bool bold, bool italic) {
  if (pixelHeight <= 0) {
    ReportNoFont(name, pixelHeight, bold, italic, "the size is not positive");
    return nullptr;
  }
  if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
    gLibrary = nullptr;
    ReportNoFont(name, pixelHeight, bold, italic, "FreeType could not start");
    return nullptr;
  }
  fontfile::FontFile file;
  std::string why;
  FT_Face face = fontfile::Open(gLibrary, name, bold, italic, &file, &why);
  if (!face) {
    // The library may have been started just for this attempt; it is closed again only if no other
    // face is using it.
    if (gLibraryUsers == 0) {
      FT_Done_FreeType(gLibrary);
      gLibrary = nullptr;
    }
    ReportNoFont(name, pixelHeight, bold, italic, why);
    return nullptr;
  }
  ++gLibraryUsers;
  auto* f = new FontFace();
  f->mFace = face;
  // Bold and italic are imitated only where the file that was found does not have the style
  // itself.
  f->mSynthBold = bold && !file.bold;
  f->mSynthItalic = italic && !file.italic;
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
  // Line metrics as the system's text layout has them: the face's Windows
  // ascent and descent scaled to the pixel size.
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // With 2048 units per em, a Windows ascent of 1854 at 16 pixels is 14.48 and becomes 14. Fonts
  // without usable values fall back to FreeType's metrics, which are in 1/64 pixel and are rounded
  // up.
  if (os2 && face->units_per_EM && (os2->usWinAscent || os2->usWinDescent)) {
    f->mAscent = int(std::lround(double(os2->usWinAscent) * pixelHeight / face->units_per_EM));
    f->mDescent = int(std::lround(double(os2->usWinDescent) * pixelHeight / face->units_per_EM));
  } else {
    f->mAscent = int((face->size->metrics.ascender + 63) >> 6);
    f->mDescent = int((-face->size->metrics.descender + 63) >> 6);
  }
  return f;
}

FontFace::~FontFace() {
  // The face goes first, because closing the library also disposes of the faces still open in it.
  FT_Done_Face(AsFace(mFace));
  if (--gLibraryUsers == 0) {
    FT_Done_FreeType(gLibrary);
    gLibrary = nullptr;
  }
}

void FontFace::Release() {
  if (--mRefs == 0) delete this;
}

// Loads, styles and renders one character into an 8-bit coverage picture with rows from top to
// bottom. On false, out is unchanged.
bool FontFace::Rasterize(char32_t c, GlyphBitmap* out) {
  FT_Face face = AsFace(mFace);
  if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  // Slanting and thickening work on the outline, so they have to come before the rendering.
  if (mSynthItalic) FT_GlyphSlot_Oblique(slot);
  if (mSynthBold) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out->left = slot->bitmap_left;
  out->top = slot->bitmap_top;
  out->width = int(bm.width);
  out->height = int(bm.rows);
  // Advances are in 1/64 pixel; adding 32 rounds to the nearest: 612 becomes 644 >> 6 = 10.
  out->advance = int((slot->advance.x + 32) >> 6);
  out->coverage.assign(size_t(out->width) * size_t(out->height), 0);
  for (int y = 0; y < out->height; ++y) {
    // With a negative pitch the rows are taken in reverse order, so that the output always starts
    // with the top row.
    const unsigned char* row = bm.buffer + (bm.pitch >= 0 ? y * bm.pitch : (out->height - 1 - y) * -bm.pitch);
    for (int x = 0; x < out->width; ++x) {
      uint8_t v;
      // Monochrome bitmaps hold eight pixels to a byte, highest bit first: pixel 10 is mask 0x20
      // of byte 1.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else v = row[x];
      out->coverage[size_t(y) * out->width + x] = v;
    }
  }
  return true;
}

// Finds or creates the cache entry and measures it on first use. The mark is set before loading,
// so a character that fails to load is not tried again.
FontFace::Glyph& FontFace::Get(char32_t c) {
  Glyph& g = c < 256 ? mLatin[c] : mOther[c];
  if (!g.measured) {
    g.measured = true;
    FT_Face face = AsFace(mFace);
    if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_DEFAULT) == 0) {
      // Thickening can change the advance, so it is applied here as in Rasterize to keep measured
      // and drawn text in step.
      if (mSynthBold) FT_GlyphSlot_Embolden(face->glyph);
      g.advance = int16_t((face->glyph->advance.x + 32) >> 6);
    }
  }
  return g;
}

int FontFace::Advance(char32_t c) { return Get(c).advance; }

namespace {

// Next character of UTF-16 text (a surrogate pair makes one).
char32_t Next(const char16_t*& p, const char16_t* end) {
  // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. A surrogate without its partner
  // is returned as it stands.
  char32_t c = *p++;
  if (c >= 0xD800 && c < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
  return c;
}

// Length of the line starting at p and where the next one starts.
const char16_t* LineEnd(const char16_t* p, const char16_t* end, const char16_t** next) {
  const char16_t* e = p;
  while (e < end && *e != u'\n' && *e != u'\r') ++e;
  // A carriage return with a line feed counts as one break, and either alone is a break too.
  // Without a break, next equals end.
  const char16_t* n = e;
  if (n < end) {
    if (*n == u'\r' && n + 1 < end && n[1] == u'\n') n += 2;
    else ++n;
  }
  *next = n;
  return e;
}

}  // namespace

// The width is that of the widest line and the height the number of lines times the line height.
// Characters below 32 add no width.
void FontFace::Measure(const char16_t* text, size_t length, int* width, int* height) {
  *width = *height = 0;
  if (!text || length == 0) return;
  const char16_t* p = text;
  const char16_t* end = text + length;
  int lines = 0, widest = 0;
  for (;;) {
    const char16_t* next;
    const char16_t* e = LineEnd(p, end, &next);
    int w = 0;
    while (p < e) {
      char32_t c = Next(p, e);
      if (c >= 32) w += Advance(c);
    }
    widest = std::max(widest, w);
    ++lines;
    if (next >= end) {
      // A text ending in a line break ends with an empty line.
      if (e < end) ++lines;
      break;
    }
    p = next;
  }
  *width = widest;
  *height = lines * LineHeight();
}

// Starts an empty atlas. Measured advances stay valid and are kept; only the places are forgotten,
// since they refer to the old texture.
void FontFace::ResetAtlas(int size) {
  mAtlas = GlTextureRef(GlTexture::Create(size, size));
  mAtlasSize = mAtlas ? size : 0;
  mPenX = mPenY = mRowHeight = 0;
  for (Glyph& g : mLatin) g.placed = false;
  for (auto& [c, g] : mOther) g.placed = false;
}

// Packs glyphs left to right in rows as high as their tallest glyph, with one spare texel between
// them. False means there is no room, and the glyph stays unplaced for a later try in a fresh
// atlas.
bool FontFace::Place(char32_t c, Glyph& g) {
  if (g.placed) return true;
  GlyphBitmap bm;
  if (!Rasterize(c, &bm)) {
    // Nothing to show, but placed so that it is not tried again.
    g.placed = true;
    g.width = g.height = 0;
    return true;
  }
  if (bm.width + 1 > mAtlasSize || bm.height + 1 > mAtlasSize) return false;
  if (mPenX + bm.width + 1 > mAtlasSize) {
    mPenX = 0;
    mPenY += mRowHeight;
    mRowHeight = 0;
  }
  if (mPenY + bm.height + 1 > mAtlasSize) return false;
  g.left = int16_t(bm.left);
  g.top = int16_t(bm.top);
  g.width = uint16_t(bm.width);
  g.height = uint16_t(bm.height);
  g.x = uint16_t(mPenX);
  g.y = uint16_t(mPenY);
  // A blank such as a space has no picture to upload but is still marked as placed.
  if (bm.width > 0 && bm.height > 0) {
    std::vector<uint32_t> texels(bm.coverage.size());
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x00FFFFFFu | (uint32_t(bm.coverage[i]) << 24);
    mAtlas->Upload(mPenX, mPenY, bm.width, bm.height, texels.data(), bm.width);
  }
  mPenX += bm.width + 1;
  mRowHeight = std::max(mRowHeight, bm.height + 1);
  g.placed = true;
  return true;
}

// Places every printable character of the text. On false, the characters before the one that did
// not fit keep their places.
bool FontFace::PlaceText(const std::u16string& text) {
  if ((!mAtlas || !mAtlas->IsLive()) && !GrowAtlas()) return false;
  const char16_t* end = text.data() + text.size();
  for (const char16_t* p = text.data(); p < end;) {
    const char32_t c = Next(p, end);
    if (c >= 32 && !Place(c, Get(c))) return false;
  }
  return true;
}

// Doubles a live atlas up to the device's limit or 4096, otherwise starts at 256. At the limit the
// size stays the same, but the atlas is emptied and so has room again.
bool FontFace::GrowAtlas() {
  const int maxSize = int(std::min(4096u, Device().Caps().MaxTextureWidth));
  const bool live = mAtlas && mAtlas->IsLive();
  ResetAtlas(live ? std::min(mAtlasSize * 2, maxSize) : std::min(256, maxSize));
  return bool(mAtlas);
}

// Appends four vertices per visible glyph, returns the number of quads and sets ink to the
// rectangle they cover, or to zeros if there are none.
size_t FontFace::AppendQuads(const TextRecord& t, QueueArray<ScreenVertex>& out, RECT* ink) {
  *ink = RECT{0, 0, 0, 0};
  if (t.text.empty() || !mAtlas) return 0;
  const char16_t* begin = t.text.data();
  const char16_t* end = begin + t.text.size();
  const size_t start = out.size();
  // Reserves for the largest possible number of quads, one per UTF-16 unit, and cuts off the
  // unused rest at the end. v points into the array, so nothing else may be added to it meanwhile.
  ScreenVertex* v = out.extend(t.text.size() * 4);
  const float inv = 1.0f / float(mAtlasSize);
  const ArgbColor color = t.color;
  int inkLeft = INT32_MAX, inkTop = INT32_MAX, inkRight = INT32_MIN, inkBottom = INT32_MIN;
  int lineTop = t.rect.top;
  for (const char16_t* p = begin;;) {
    const char16_t* next;
    const char16_t* e = LineEnd(p, end, &next);
    int pen = t.rect.left;
    if (t.format & (kDtRight | kDtCenter)) {
      int lineWidth = 0;
      for (const char16_t* q = p; q < e;) {
        const char32_t c = Next(q, e);
        if (c >= 32) lineWidth += Advance(c);
      }
      if (t.format & kDtRight) pen = t.rect.right - lineWidth;
      else pen = t.rect.left + (t.rect.right - t.rect.left - lineWidth) / 2;
    }
    const int baseline = lineTop + mAscent;
    while (p < e) {
      const char32_t c = Next(p, e);
      if (c < 32) continue;
      const Glyph& g = Get(c);
      if (g.placed && g.width > 0 && g.height > 0) {
        // The glyph covers the pixels from (x0, y0) up to (x0 + width, y0 + height).
        const int x0 = pen + g.left, y0 = baseline - g.top;
        inkLeft = std::min(inkLeft, x0);
        inkTop = std::min(inkTop, y0);
        inkRight = std::max(inkRight, x0 + int(g.width));
        inkBottom = std::max(inkBottom, y0 + int(g.height));
        const float l = float(x0) - 0.5f, tp = float(y0) - 0.5f;
        const float r = l + g.width, b = tp + g.height;
        const float u0 = g.x * inv, v0 = g.y * inv, u1 = (g.x + g.width) * inv, v1 = (g.y + g.height) * inv;
        v[0] = {l, tp, 0, 1, color, u0, v0};
        v[1] = {r, tp, 0, 1, color, u1, v0};
        v[2] = {r, b, 0, 1, color, u1, v1};
        v[3] = {l, b, 0, 1, color, u0, v1};
        v += 4;
      }
      // The pen moves on for glyphs without a picture too, which is how spaces take up room.
      pen += g.advance;
    }
    lineTop += LineHeight();
    if (next >= end) break;
    p = next;
  }
  const size_t used = size_t(v - (out.data() + start));
  out.truncate(start + used);
  if (used > 0) *ink = RECT{inkLeft, inkTop, inkRight, inkBottom};
  return used / 4;
}

}  // namespace quillonu
