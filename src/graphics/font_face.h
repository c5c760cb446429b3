// A rasterised typeface at one pixel size (FreeType, found through
// fontconfig, so the face "calibri" is served by its metric twin Carlito),
// with a cache of glyph advances and a glyph atlas texture for drawing text
// records of the render queue. Shared by counting between a font and the text
// commands that use it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "gl_texture.h"
#include "render_queue.h"

namespace quillonu {

// A glyph as a coverage bitmap: width x height bytes, its top-left corner
// left pixels right of the pen and top pixels above the baseline.
struct GlyphBitmap {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<uint8_t> coverage;
};

class FontFace {
 public:
  // pixelHeight is the em height in pixels. Null when no face can be opened.
  static FontFace* Create(const std::u16string& name, int pixelHeight, bool bold, bool italic);

  void AddRef() { ++mRefs; }
  void Release();

  int Ascent() const { return mAscent; }
  int Descent() const { return mDescent; }
  int LineHeight() const { return mAscent + mDescent; }
  // Advance width in whole pixels.
  int Advance(char32_t c);
  bool Rasterize(char32_t c, GlyphBitmap* out);

  // Width of the widest line and height of all lines; {0, 0} for an empty text.
  // Lines end at CR, LF or CR LF.
  void Measure(const char16_t* text, size_t length, int* width, int* height);

  // Drawing text records (by the render queue's flush): every glyph of the
  // frame's texts is placed in the atlas first, then their quads are laid out
  // against it. The atlas is made on first use.
  // Puts every glyph of the text into the atlas; false when the atlas is full.
  bool PlaceText(const std::u16string& text);
  // Starts the atlas over at twice its size, at most the largest texture
  // (at that size: empty again); false when no atlas can be made.
  bool GrowAtlas();
  GlTexture* Atlas() const { return mAtlas.get(); }
  // Appends four vertices (top-left, top-right, bottom-right, bottom-left)
  // for each placed glyph of the record, laid out and aligned as it asks, and
  // returns their number of quads; *ink becomes the pixels they cover.
  size_t AppendQuads(const TextRecord& record, QueueArray<ScreenVertex>& out, RECT* ink);

 private:
  struct Glyph {
    int16_t advance = 0;
    bool measured = false;
    bool placed = false;  // in the atlas
    int16_t left = 0, top = 0;
    uint16_t width = 0, height = 0;
    uint16_t x = 0, y = 0;  // atlas position
  };

  FontFace() = default;
  ~FontFace();
  Glyph& Get(char32_t c);
  bool Place(char32_t c, Glyph& g);
  void ResetAtlas(int size);

  int mRefs = 1;
  void* mFace = nullptr;  // FT_Face
  bool mSynthBold = false;
  bool mSynthItalic = false;
  int mAscent = 0;
  int mDescent = 0;
  Glyph mLatin[256];
  std::unordered_map<char32_t, Glyph> mOther;

  GlTextureRef mAtlas;
  int mAtlasSize = 0;
  int mPenX = 0, mPenY = 0, mRowHeight = 0;
};

}  // namespace quillonu
