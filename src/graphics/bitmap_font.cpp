/*
 * Loads a bitmap font from a chunked file or memory block into a texture plus glyph tables, and
 * measures text with it. ChunkStream walks the data as 8-byte headers with payloads, and Load
 * consumes the chunks in turn before it builds the texture. A lookup goes from the character to an
 * entry of the character map, and from there to a rectangle in the texture. A constructor that
 * cannot load leaves the font empty: no texture, no glyphs, zero widths.
 */
#include "bitmap_font.h"

#include <algorithm>
#include <cstring>

#include "device.h"
#include "engine_state.h"
#include "platform/text/text.h"
#include "texture.h"

namespace quillonu {

namespace {

// Assembles the bytes low first, so the result depends neither on alignment nor on the host's byte
// order: 2C 01 gives 0x012C, which is 300.
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

}  // namespace

// ---------------------------------------------------------------- ChunkStream

bool ChunkStream::OpenFile(const char16_t* path) {
  Close();
  if (!path) return false;
  std::string name = txt::Utf16ToUtf8(path);
  mFile = std::fopen(name.c_str(), "rb");
  if (!mFile) return false;
  if (std::fseek(mFile, 0, SEEK_END) != 0) {
    Close();
    return false;
  }
  long end = std::ftell(mFile);
  std::fseek(mFile, 0, SEEK_SET);
  mFileSize = end > 0 ? size_t(end) : 0;
  mPosition = 0;
  return true;
}

// Keeps only the pointer: the caller's block has to stay alive while the stream is in use, and
// Close does not free it.
bool ChunkStream::OpenMemory(const void* data, size_t size) {
  Close();
  if (!data || size == 0) return false;
  mData = static_cast<const uint8_t*>(data);
  mDataSize = size;
  mPosition = 0;
  return true;
}

void ChunkStream::Close() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
  mData = nullptr;
  mDataSize = mFileSize = mPosition = 0;
}

size_t ChunkStream::Remaining() const {
  const size_t total = mFile ? mFileSize : mDataSize;
  return mPosition < total ? total - mPosition : 0;
}

// A failed read closes the stream and sets the size to 0, which is how Load's loop notices the
// end.
bool ChunkStream::NextHeader() {
  uint8_t header[8];
  bool ok = false;
  if (Remaining() >= 8) {
    if (mFile) ok = std::fread(header, 1, 8, mFile) == 8;
    else {
      std::memcpy(header, mData + mPosition, 8);
      ok = true;
    }
  }
  if (!ok) {
    Close();
    mTag = mSize = 0;
    return false;
  }
  mPosition += 8;
  mTag = Read32(header);
  mSize = Read32(header + 4);
  return true;
}

// A null buffer skips the payload. Each payload must be consumed once before the next NextHeader,
// which would otherwise take payload bytes for a header.
bool ChunkStream::ReadPayload(void* buffer) {
  if (mSize == 0 || (!mFile && !mData)) return false;
  // A payload that runs past the end is refused without moving on.
  if (mSize > Remaining()) return false;
  if (mFile) {
    if (buffer) {
      if (std::fread(buffer, 1, mSize, mFile) != mSize) return false;
    } else if (std::fseek(mFile, long(mSize), SEEK_CUR) != 0) {
      return false;
    }
  } else if (buffer) {
    std::memcpy(buffer, mData + mPosition, mSize);
  }
  mPosition += mSize;
  return true;
}

// ---------------------------------------------------------------- cBitmapFont

cBitmapFont::cBitmapFont(const char16_t* path) {
  Reset();
  ChunkStream stream;
  if (stream.OpenFile(path) && !Load(stream)) Reset();
}

cBitmapFont::cBitmapFont(const void* data, unsigned size) {
  Reset();
  ChunkStream stream;
  if (stream.OpenMemory(data, size) && !Load(stream)) Reset();
}

void cBitmapFont::Reset() {
  delete mTexture;
  mTexture = nullptr;
  mGlyphRects.clear();
  std::fill(std::begin(mCharMap), std::end(mCharMap), uint8_t(255));
  mGlyphCount = 0;
  mGlyphHeight = 0;
  mSpaceWidth = 0;
  mLineHeight = 0;
}

bool cBitmapFont::Load(ChunkStream& stream) {
  if (!stream.NextHeader() || stream.Tag() != ChunkTag('F', 'N', 'T', '_')) return false;
  // The first header's size is not used: the other chunks start directly after its 8 bytes. If
  // none follows, Size() is 0 and the loop is skipped.
  stream.NextHeader();
  int spaceWidth = 0, lineHeight = -1;
  D3DFORMAT format = D3DFMT_A4R4G4B4;
  std::vector<uint8_t> texels;
  bool haveRects = false, haveMap = false, haveTexels = false;

  while (stream.Size() != 0) {
    const uint32_t tag = stream.Tag(), size = stream.Size();
    if (tag == ChunkTag('S', 'O', 'F', 'S')) {
      // Checked before the allocation, so a damaged size cannot request a huge buffer. The size is
      // a multiple of 8 and not 0, so mGlyphRects[0] below exists; 24 bytes give three rectangles.
      if (size % 8 != 0 || size > stream.Remaining()) return false;
      std::vector<uint8_t> payload(size);
      if (!stream.ReadPayload(payload.data())) return false;
      mGlyphRects.resize(size / 8);
      for (size_t i = 0; i < mGlyphRects.size(); ++i) {
        const uint8_t* p = payload.data() + i * 8;
        mGlyphRects[i] = {Read16(p), Read16(p + 2), Read16(p + 4), Read16(p + 6)};
      }
      mGlyphCount = unsigned(mGlyphRects.size());
      // Edges are inclusive, hence the + 1: top 0 and bottom 15 give 16. The first glyph sets the
      // height for the whole font.
      mGlyphHeight = int(mGlyphRects[0].bottom) - int(mGlyphRects[0].top) + 1;
      haveRects = true;
    } else if (tag == ChunkTag('S', 'M', 'A', 'P')) {
      if (size != sizeof mCharMap || !stream.ReadPayload(mCharMap)) return false;
      haveMap = true;
    } else if (tag == ChunkTag('T', 'E', 'X', 'T')) {
      if (size > stream.Remaining()) return false;
      texels.resize(size);
      if (!stream.ReadPayload(texels.data())) return false;
      haveTexels = true;
    } else if (tag == ChunkTag('I', 'N', 'F', 'O')) {
      if (size > stream.Remaining()) return false;
      std::vector<uint8_t> info(size);
      if (!stream.ReadPayload(info.data())) return false;
      // Shorter than its last field: not read.
      if (info.size() >= 12 && Read32(info.data()) >= 64) {
        const uint16_t flags = Read16(info.data() + 6);
        if (flags & 8) spaceWidth = info[11];
        if (flags & 4) lineHeight = info[10];
        if (flags & 0x10) format = D3DFMT_DXT5;
      }
    } else if (!stream.ReadPayload(nullptr)) {
      return false;
    }
    stream.NextHeader();
  }
  if (!haveRects || !haveMap || !haveTexels || texels.empty()) return false;

  mSpaceWidth = spaceWidth;
  mLineHeight = lineHeight;
  // Needs the rectangles and the character map, so it waits until the loop is done. A space width
  // of 0 counts as not given, whereas a stored line height of 0 is kept because its default is -1.
  if (mSpaceWidth == 0) mSpaceWidth = GetGlyphWidth(119);
  if (mLineHeight < 0) mLineHeight = mGlyphHeight;

  // The smallest square of at least 4 texels a side that holds the texels.
  const unsigned maxSide = Device().Caps().MaxTextureWidth;
  const size_t bytesPerTexel = format == D3DFMT_DXT5 ? 1 : 2;
  unsigned side = 4;
  // With 40000 bytes at 2 per texel, side 128 holds only 32768, so 256 is taken.
  while (size_t(side) * side * bytesPerTexel < texels.size()) {
    if (side >= maxSide || side >= 16384) return false;
    side *= 2;
  }
  delete mTexture;
  mTexture = new cTexture(side, side, format, D3DPOOL_MANAGED);
  // A zero width is taken as a failed creation; the constructor's Reset then deletes the texture
  // object.
  if (mTexture->GetWidth() == 0) return false;
  void* bits = mTexture->Lock(nullptr, D3DLOCK_NOSYSLOCK);
  if (!bits) return false;
  std::memcpy(bits, texels.data(), texels.size());
  mTexture->Unlock();
  return mGlyphHeight > 0;
}

const cBitmapFont::GlyphRect* cBitmapFont::GlyphAt(int entry) const {
  if (entry < 0 || entry > 255) return nullptr;
  const uint8_t index = mCharMap[entry];
  // 255 and indices past the rectangle table mean "no glyph".
  if (index == 255 || index >= mGlyphCount) return nullptr;
  return &mGlyphRects[index];
}

int cBitmapFont::GetGlyphWidth(int c) {
  if (c == 32) return mSpaceWidth;
  if (c < 0) return 0;
  const GlyphRect* g = GlyphAt(c <= 255 ? c : (c - 112) & 0xFF);
  return g ? int(g->right) - int(g->left) + 1 : 0;
}

bool cBitmapFont::GetGlyphRect(int c, RECT* out) {
  if (c == 32 || c < 0 || c > 255 || !out) return false;
  const GlyphRect* g = GlyphAt(c);
  if (!g) return false;
  *out = {g->left, g->top, g->right, g->bottom};
  return true;
}

// Writes width and height to size. With glyph widths 5 and 7, a line break, then 6, and a line
// height of 10, the result is 12 by 20. Empty text still counts as one line, and a character
// without a glyph is as wide as a space.
void cBitmapFont::MeasureText(const char16_t* text, int* size) {
  if (!text || !size) return;
  int widest = 0, line = 0, lines = 1;
  for (const char16_t* p = text; *p; ++p) {
    int c = *p;
    if (c == 10) {
      ++lines;
      line = 0;
      continue;
    }
    if (c > 255) c = (c & 0xFF) + 112;
    const GlyphRect* g = c == 32 ? nullptr : GlyphAt(c & 0xFF);
    line += g ? int(g->right) - int(g->left) + 1 : mSpaceWidth;
    widest = std::max(widest, line);
  }
  size[0] = widest;
  size[1] = lines * mLineHeight;
}

}  // namespace quillonu
