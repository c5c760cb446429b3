// Outline fonts. cD3DXFont queues whole text lines that are drawn when the
// render queue is flushed; cGlyphAtlasFont renders 480 glyphs once into an
// A4R4G4B4 atlas and draws text as textured triangles in the current blend mode.
#pragma once

#include <string>

#include "device.h"
#include "font_face.h"
#include "gl_texture.h"
#include "quillonu/font.h"

namespace quillonu {

class cD3DXFont final : public iFont, public iDeviceListener {
 public:
  cD3DXFont(cGraphicsDevice* device, const char16_t* face, int pointSize, int style);
  ~cD3DXFont() override;
  cD3DXFont(const cD3DXFont&) = delete;
  cD3DXFont& operator=(const cD3DXFont&) = delete;

  int GetSize() override { return mPointSize; }
  void MeasureText(const char16_t* text, int* size) override;
  const char16_t* GetFaceName() override { return mFaceName.c_str(); }
  HRESULT Create();
  // Queues the text from (x, y) to the back buffer's lower-right corner,
  // aligned left, right (2) or centred (3) in that span and clipped to it.
  void DrawString(int x, int y, ArgbColor color, const char16_t* text, int alignment);

  HRESULT OnLostDevice() override { return S_OK; }
  HRESULT OnResetDevice() override { return S_OK; }

  FontFace* Face() const { return mFont; }

 private:
  cGraphicsDevice* mDevice;
  FontFace* mFont = nullptr;
  std::u16string mFaceName;
  int mPointSize;
  int mStyle;
};

class cGlyphAtlasFont final : public iFont {
 public:
  static constexpr int kGlyphs = 480;
  static constexpr size_t kMaxFaceName = 79;

  cGlyphAtlasFont(cGraphicsDevice* device, const char16_t* face, int pointSize, int style, int codePage,
                  bool fixedPitch);
  ~cGlyphAtlasFont() override = default;

  int GetSize() override { return mPointSize; }
  void MeasureText(const char16_t* text, int* size) override;
  const char16_t* GetFaceName() override { return mFaceName.c_str(); }
  HRESULT Create();
  GlTexture* GetTexture() const { return mTexture.get(); }
  // colors: bottom-left, top-left, top-right, bottom-right.
  void DrawString(int x, int y, float scale, const ArgbColor* colors, const char16_t* text, int ignored);

  unsigned AtlasWidth() const { return mAtlasWidth; }
  unsigned AtlasHeight() const { return mAtlasHeight; }
  float AtlasScale() const { return mAtlasScale; }
  unsigned BlockBase() const { return mBlockBase; }
  struct GlyphRect {
    float left, top, right, bottom;
  };
  const GlyphRect& Glyph(int entry) const { return mGlyphs[entry]; }
  // Glyph entry of a character: 32-255 directly, others by their low byte in the second block.
  static int EntryOf(char16_t c) { return c < 256 ? int(c) - 32 : (c & 0xFF) + 224; }

 private:
  cGraphicsDevice* mDevice;
  std::u16string mFaceName;
  int mPointSize;
  int mStyle;
  int mCodePage;
  bool mFixedPitch;
  GlTextureRef mTexture;
  unsigned mAtlasWidth = 0;
  unsigned mAtlasHeight = 0;
  unsigned mBlockBase = 0;
  float mAtlasScale = 1.0f;
  GlyphRect mGlyphs[kGlyphs] = {};
};

}  // namespace quillonu
