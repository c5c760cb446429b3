/*
 * Sets text by walking its glyphs along a pen line and blending each one into a canvas's picture
 * as a coverage bitmap. Creating the object loads both Carlito styles or records an error, and the
 * measuring and drawing calls do nothing once an error is set. Measuring and drawing share one
 * walk, so the width used for alignment comes from the same kerning and advances as the pixels.
 * The faces keep their current size and last loaded glyph as shared state, so the size is set anew
 * at the start of each call and each glyph is used before the next is loaded.
 */
#include "tools/imagekit/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

#include "platform/text/text.h"

namespace imagekit {

namespace {

// The file of the Carlito face in the given style; empty when fontconfig has no
// Carlito (a substitute face would change every picture).
std::string FindCarlito(bool bold) {
  std::string path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(bold ? "Carlito:bold" : "Carlito:regular"));
  if (!pattern) return path;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // Fontconfig answers with the nearest font it has, so a match alone proves nothing; the family
    // name must be compared.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        std::string(reinterpret_cast<const char*>(family)) == "Carlito")
      path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);
  }
  // path holds its own copy of the file name, because the strings from fontconfig belong to match
  // and are gone by now.
  FcPatternDestroy(pattern);
  return path;
}

}  // namespace

struct Fonts::Impl {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};
  FT_Stroker stroker = nullptr;
  std::string error;

  // Needs a loaded face, so callers check Ok() first. The size is rounded to whole pixels and is
  // at least 1: 15.5 gives 16, and 0 gives 1.
  FT_Face Face(const TextStyle& s) {
    FT_Face f = faces[s.bold ? 1 : 0];
    FT_Set_Pixel_Sizes(f, 0, FT_UInt(std::max(1.0, std::round(s.size))));
    return f;
  }

  // Walks the glyphs of a text, calling fn(glyph index, pen x in pixels).
  template <class Fn>
  double Walk(FT_Face face, const std::u16string& text, Fn fn) {
    double pen = 0;
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      char32_t c = text[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      }
      FT_UInt glyph = FT_Get_Char_Index(face, c);
      if (previous && glyph && FT_HAS_KERNING(face)) {
        FT_Vector k;
        // FreeType counts in 1/64 pixel here, so a kerning of -32 pulls the pen back half a pixel.
        if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_DEFAULT, &k) == 0) pen += k.x / 64.0;
      }
      if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING) == 0) {
        // fn runs while the face's glyph slot still holds this glyph; Draw's passes read it from
        // there. A glyph that fails to load is neither drawn nor advanced over.
        fn(glyph, pen);
        pen += face->glyph->advance.x / 64.0;
      }
      previous = glyph;
    }
    return pen;
  }
};

Fonts::Fonts() : mImpl(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&mImpl->library) != 0) {
    mImpl->error = "FreeType could not be started";
    return;
  }
  // Index 0 is regular and 1 is bold, as Face() expects. Both must load: the first failure leaves
  // an error that turns off all text, whichever style is asked for.
  for (int bold = 0; bold < 2; ++bold) {
    std::string path = FindCarlito(bold == 1);
    if (path.empty() || FT_New_Face(mImpl->library, path.c_str(), 0, &mImpl->faces[bold]) != 0) {
      mImpl->error = bold ? "the Carlito Bold face was not found (fonts-crosextra-carlito)"
                          : "the Carlito face was not found (fonts-crosextra-carlito)";
      return;
    }
  }
  FT_Stroker_New(mImpl->library, &mImpl->stroker);
}

Fonts::~Fonts() {
  // The stroker and the faces were made from the library and must go before it. The null checks
  // cover a constructor that stopped early.
  if (mImpl->stroker) FT_Stroker_Done(mImpl->stroker);
  for (FT_Face f : mImpl->faces)
    if (f) FT_Done_Face(f);
  if (mImpl->library) FT_Done_FreeType(mImpl->library);
  FcFini();  // fontconfig keeps its configuration until told to let it go
}

bool Fonts::Ok() const { return mImpl->error.empty(); }
const std::string& Fonts::Error() const { return mImpl->error; }

// Gives the sum of advances and kerning, without room for an outline or shadow; 0 when the fonts
// are not usable.
double Fonts::Measure(const std::string& utf8, const TextStyle& style) {
  if (!Ok()) return 0;
  return mImpl->Walk(mImpl->Face(style), txt::Utf8ToUtf16(utf8), [](FT_UInt, double) {});
}

void Fonts::Draw(Canvas& canvas, double x, double y, const std::string& utf8, const TextStyle& style,
                 const Paint& paint) {
  if (!Ok()) return;
  FT_Face face = mImpl->Face(style);
  const std::u16string text = txt::Utf8ToUtf16(utf8);
  // A first walk that draws nothing, since the left edge and the gradient's box both depend on the
  // full width.
  double width = mImpl->Walk(face, text, [](FT_UInt, double) {});
  double left = x;
  if (style.align == Align::Center) left = x - width / 2;
  if (style.align == Align::Right) left = x - width;
  Image& image = canvas.Target();
  const double ascent = face->size->metrics.ascender / 64.0;
  const double descent = face->size->metrics.descender / 64.0;
  // The box spans the whole text, so a gradient runs across all letters and does not restart at
  // each. The descender is normally negative: with y = 100, ascent 12 and descent -4 the box
  // reaches from 88 to 104.
  PaintAt at(paint, left, y - ascent, left + width, y - descent);

  // One glyph as a coverage bitmap laid at the pen position, whole pixels only
  // so the same text always gives the same pixels.
  auto stamp = [&](FT_Glyph glyph, double pen, double dx, double dy, const Color* solid) {
    FT_Glyph copy = glyph;
    // The last argument keeps the source glyph alive, so the caller still frees its own and only
    // the bitmap is freed here.
    if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 0) != 0) return;
    auto* bmp = reinterpret_cast<FT_BitmapGlyph>(copy);
    int ox = int(std::lround(left + pen + dx)) + bmp->left;
    // bmp->top counts upwards from the baseline while picture rows count downwards, hence the
    // minus.
    int oy = int(std::lround(y + dy)) - bmp->top;
    for (unsigned r = 0; r < bmp->bitmap.rows; ++r) {
      for (unsigned c = 0; c < bmp->bitmap.width; ++c) {
        uint8_t v = bmp->bitmap.buffer[r * bmp->bitmap.pitch + c];
        if (!v) continue;
        int px = ox + int(c), py = oy + int(r);
        Color col = solid ? *solid : at.At(px + 0.5, py + 0.5);
        image.Blend(px, py, col, v / 255.0f);
      }
    }
    FT_Done_Glyph(copy);
  };

  auto pass = [&](double dx, double dy, const Color* solid, double outline) {
    mImpl->Walk(face, text, [&](FT_UInt, double pen) {
      FT_Glyph glyph;
      if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
      if (outline > 0) {
        // The radius is in 1/64 pixel: an outline of 2 becomes 128 and grows the letter by 2
        // pixels on each side.
        FT_Stroker_Set(mImpl->stroker, FT_Fixed(outline * 64), FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        // Replaces glyph with its outer border and frees the old one. The border is filled as a
        // solid, larger letter.
        FT_Glyph_StrokeBorder(&glyph, mImpl->stroker, 0, 1);
      }
      stamp(glyph, pen, dx, dy, solid);
      FT_Done_Glyph(glyph);
    });
  };

  // Painted from back to front. The shadow takes the outline's width too, so it matches the full
  // silhouette, and the last pass covers the middle of the enlarged letters.
  if (style.shadow > 0) pass(style.shadow, style.shadow, &style.shadowColor, style.outline);
  if (style.outline > 0) pass(0, 0, &style.outlineColor, style.outline);
  pass(0, 0, nullptr, 0);
}

}  // namespace imagekit
