// Bitmap fonts: a chunk file ("FNT_", then "SOFS" glyph rectangles, "SMAP"
// character map, "TEXT" glyph texels and optional "INFO") drawn glyph by glyph
// from one square texture.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "quillonu/font.h"
#include "quillonu/texture.h"

namespace quillonu {

// Reads chunks (four-character tag and 32-bit payload size) from a file or a
// memory block. No read goes past the end of the data.
class ChunkStream {
 public:
  ChunkStream() = default;
  ~ChunkStream() { Close(); }
  ChunkStream(const ChunkStream&) = delete;
  ChunkStream& operator=(const ChunkStream&) = delete;

  bool OpenFile(const char16_t* path);
  bool OpenMemory(const void* data, size_t size);
  void Close();
  // Reads the next header; when fewer than 8 bytes remain the stream closes
  // and the header becomes tag 0, size 0.
  bool NextHeader();
  // Reads the payload into buffer (or skips it when buffer is null); false
  // when the size is 0 or the payload runs past the end of the data.
  bool ReadPayload(void* buffer);

  uint32_t Tag() const { return mTag; }
  uint32_t Size() const { return mSize; }
  // Bytes left after the current position.
  size_t Remaining() const;

 private:
  std::FILE* mFile = nullptr;
  size_t mFileSize = 0;
  const uint8_t* mData = nullptr;
  size_t mDataSize = 0;
  size_t mPosition = 0;
  uint32_t mTag = 0;
  uint32_t mSize = 0;
};

constexpr uint32_t ChunkTag(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | (uint32_t(uint8_t(b)) << 8) | (uint32_t(uint8_t(c)) << 16) |
         (uint32_t(uint8_t(d)) << 24);
}

class cBitmapFont final : public iBitmapFont {
 public:
  explicit cBitmapFont(const char16_t* path);
  cBitmapFont(const void* data, unsigned size);
  ~cBitmapFont() override { Reset(); }
  cBitmapFont(const cBitmapFont&) = delete;
  cBitmapFont& operator=(const cBitmapFont&) = delete;

  int GetHeight() override { return mGlyphHeight; }
  void MeasureText(const char16_t* text, int* size) override;
  bool HasGlyph(int c) override { return GetGlyphWidth(c) > 0; }
  int GetGlyphWidth(int c);
  iTexture* GetTexture() { return mTexture; }
  bool GetGlyphRect(int c, RECT* out);

  int LineHeight() const { return mLineHeight; }
  int SpaceWidth() const { return mSpaceWidth; }
  unsigned GlyphCount() const { return mGlyphCount; }

 private:
  struct GlyphRect {
    uint16_t left, top, right, bottom;
  };
  void Reset();
  bool Load(ChunkStream& stream);
  // Glyph of a map entry, or null for "no glyph".
  const GlyphRect* GlyphAt(int entry) const;

  unsigned mGlyphCount = 0;
  int mGlyphHeight = 0;
  int mSpaceWidth = 0;
  int mLineHeight = 0;
  uint8_t mCharMap[256];
  std::vector<GlyphRect> mGlyphRects;
  iTexture* mTexture = nullptr;
};

}  // namespace quillonu
