/*
 * Implements two kinds of texture. The plain one has a GL texture of the full image size; Lock
 * hands out a copy in system memory in the texture's own format, and Unlock converts it to 32-bit
 * texels and uploads it. The tiled one serves images beyond the device's limits: it keeps the
 * whole image in system memory and, on each draw, uploads block after block into one small GL
 * texture. Both add the bytes they count to the global gTextureMemory, and the destructor takes
 * them off again.
 */
#include "texture.h"

#include <algorithm>
#include <cstring>

#include "device.h"
#include "engine_state.h"
#include "pixel_format.h"
#include "renderer.h"

namespace quillonu {

// ---------------------------------------------------------------- cTexture

cTexture::cTexture(const char16_t* path, D3DFORMAT format, D3DPOOL, bool) {
  std::vector<uint8_t> file;
  // A file that cannot be read or decoded leaves the object without a GL texture; there is no
  // other sign of failure.
  if (ReadWholeFile(path, file)) FromMemory(file.data(), file.size(), format);
}

cTexture::cTexture(const void* data, unsigned size, D3DFORMAT format, D3DPOOL, bool) {
  if (data) FromMemory(static_cast<const uint8_t*>(data), size, format);
}

cTexture::cTexture(unsigned width, unsigned height, D3DFORMAT format, D3DPOOL) {
  if (width == 0 || height == 0 || width > Device().Caps().MaxTextureWidth ||
      height > Device().Caps().MaxTextureHeight || !pixel::IsSupported(format) || format == D3DFMT_P8)
    return;
  mTexture = GlTextureRef(GlTexture::Create(int(width), int(height)));
  // The size and format are set only once the GL texture exists, so a failed texture never reports
  // a size.
  if (!mTexture) return;
  mWidth = width;
  mHeight = height;
  mFormat = format;
  mInvWidth = 1.0f / float(width);
  mInvHeight = 1.0f / float(height);
  // The counted size is that of the requested format, not of the 32-bit texels that are uploaded.
  mSize = unsigned(pixel::SurfaceBytes(format, int(width), int(height)));
  Account(mSize);
}

void cTexture::FromMemory(const uint8_t* data, size_t size, D3DFORMAT format) {
  Image image;
  // The current drawing colour doubles as the colour key, so it must be set before loading.
  if (!DecodeImage(data, size, format, gCurrentColor, &image)) return;
  if (unsigned(image.width) > Device().Caps().MaxTextureWidth || unsigned(image.height) > Device().Caps().MaxTextureHeight)
    return;
  FromImage(std::move(image));
}

void cTexture::FromImage(Image&& image) {
  mTexture = GlTextureRef(GlTexture::Create(image.width, image.height, image.argb.data()));
  if (!mTexture) return;
  mWidth = unsigned(image.width);
  mHeight = unsigned(image.height);
  mFormat = image.format;
  mInvWidth = 1.0f / float(image.width);
  mInvHeight = 1.0f / float(image.height);
  mPitch = 0;
  mSize = unsigned(pixel::SurfaceBytes(image.format, image.width, image.height));
  // Compressed blocks are kept from the file because Lock does not rebuild them from the GL
  // texels; without this copy it would hand out zeros.
  if (pixel::IsCompressed(image.format)) mShadow = std::move(image.pixels);
  Account(mSize);
}

void cTexture::Account(unsigned bytes) {
  // The bytes are remembered together with the serial of the current context, so the destructor
  // can tell whether the global total still includes them.
  mCounted += bytes;
  mContext = gContextSerial;
  gTextureMemory += bytes;
}

cTexture::~cTexture() {
  // The renderer may still hold this object as the current texture, so that pointer is cleared
  // first.
  Renderer().ForgetTexture(this);
  // The count was emptied when the device was destroyed; only a texture of the
  // live device still has its bytes in it.
  if (mCounted && mContext == gContextSerial) gTextureMemory -= std::min(mCounted, gTextureMemory);
}

void* cTexture::Lock(const RECT* rect, DWORD flags) {
  // Only one lock may be open at a time, since a single rectangle is remembered for Unlock.
  if (!mTexture || mLocked || !mTexture->IsLive()) return nullptr;
  RECT r = rect ? *rect : RECT{0, 0, int(mWidth), int(mHeight)};
  if (r.left < 0 || r.top < 0 || r.right > int(mWidth) || r.bottom > int(mHeight) || r.left >= r.right ||
      r.top >= r.bottom)
    return nullptr;
  const bool compressed = pixel::IsCompressed(mFormat);
  // Compressed data is addressed in 4 x 4 blocks, so the corner must sit on a multiple of 4: left
  // 8 and top 6 combine to 14, whose low bits are 2, and the lock is refused.
  if (compressed && ((r.left | r.top) & 3)) return nullptr;
  const int pitch = pixel::RowPitch(mFormat, int(mWidth));
  // The copy is read back only on the first lock. Later locks reuse it, with whatever was written
  // through earlier ones.
  if (mShadow.empty()) {
    mShadow.assign(pixel::SurfaceBytes(mFormat, int(mWidth), int(mHeight)), 0);
    if (!compressed) {
      // The texels as the device holds them, turned back into the texture's format.
      std::vector<uint32_t> argb(size_t(mWidth) * mHeight);
      mTexture->Bind();
      // The array has no padding between rows, so GL must pack without any; a row length set
      // elsewhere would shift the texels.
      glPixelStorei(GL_PACK_ALIGNMENT, 4);
      glPixelStorei(GL_PACK_ROW_LENGTH, 0);
      glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
      for (unsigned y = 0; y < mHeight; ++y)
        pixel::EncodeRow(mFormat, argb.data() + size_t(y) * mWidth, mShadow.data() + size_t(y) * pitch, int(mWidth));
    }
  }
  mLocked = true;
  // A read-only lock skips the upload in Unlock.
  mLockReadOnly = (flags & D3DLOCK_READONLY) != 0;
  mLockRect = r;
  mPitch = pitch;
  if (compressed) {
    // A DXT1 block takes 8 bytes, the other kinds 16. In DXT1, left 8 and top 4 lie one block row
    // down and 2 x 8 = 16 bytes in.
    const int blockBytes = mFormat == D3DFMT_DXT1 ? 8 : 16;
    return mShadow.data() + size_t(r.top / 4) * pitch + size_t(r.left / 4) * blockBytes;
  }
  return mShadow.data() + size_t(r.top) * pitch + size_t(r.left) * size_t(pixel::TexelBytes(mFormat));
}

HRESULT cTexture::Unlock() {
  if (!mLocked) return D3DERR_INVALIDCALL;
  mLocked = false;
  if (mLockReadOnly || !mTexture) return S_OK;
  const int pitch = pixel::RowPitch(mFormat, int(mWidth));
  if (pixel::IsCompressed(mFormat)) {
    // The whole image is decoded and uploaded, whatever rectangle was locked.
    std::vector<uint32_t> argb(size_t(mWidth) * mHeight);
    pixel::DecodeDxt(mFormat, mShadow.data(), int(mWidth), int(mHeight), argb.data());
    mTexture->Upload(0, 0, int(mWidth), int(mHeight), argb.data(), int(mWidth));
    return S_OK;
  }
  // For other formats only the locked rectangle is converted and uploaded, so writes outside it do
  // not reach the GL texture now.
  const RECT& r = mLockRect;
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint32_t> argb(size_t(w) * h);
  const int bytes = pixel::TexelBytes(mFormat);
  for (int y = 0; y < h; ++y)
    pixel::DecodeRow(mFormat, mShadow.data() + size_t(r.top + y) * pitch + size_t(r.left) * bytes,
                     argb.data() + size_t(y) * w, w);
  mTexture->Upload(r.left, r.top, w, h, argb.data(), w);
  return S_OK;
}

// ---------------------------------------------------------------- cTiledTexture

namespace {

// Accepts formats with texels of 1, 2 or 4 bytes only, because tiled textures find a texel by
// shifting its x position.
bool TiledFormat(D3DFORMAT f) {
  switch (f) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_P8: return true;
    default: return false;
  }
}

}  // namespace

cTiledTexture::cTiledTexture(const char16_t* path, D3DFORMAT format) : cTexture(EmptyTag{}) {
  std::vector<uint8_t> file;
  if (ReadWholeFile(path, file)) FromMemory(file.data(), file.size(), format);
}

cTiledTexture::cTiledTexture(const void* data, unsigned size, D3DFORMAT format) : cTexture(EmptyTag{}) {
  if (data) FromMemory(static_cast<const uint8_t*>(data), size, format);
}

cTiledTexture::cTiledTexture(unsigned width, unsigned height, D3DFORMAT format) : cTexture(EmptyTag{}) {
  // The result is not passed on: after a failure the pixel array stays empty, and Lock and Draw
  // then do nothing.
  Allocate(width, height, format);
}

bool cTiledTexture::Allocate(unsigned width, unsigned height, D3DFORMAT format) {
  if (width == 0 || height == 0 || width > 65536 || height > 65536 || !TiledFormat(format)) return false;
  GlTexture* tile = GlTexture::Create(kTile, kTile);
  if (!tile) return false;
  mTexture = GlTextureRef(tile);
  const int bytes = pixel::TexelBytes(format);
  mWidth = width;
  mHeight = height;
  mFormat = format;
  // The shift stands for a multiplication by the texel size: 4 bytes give 2, 2 give 1, 1 gives 0.
  mTexelShift = bytes == 4 ? 2 : bytes == 2 ? 1 : 0;
  mPitch = int(width) * bytes;
  mPixels.assign(size_t(mPitch) * height, 0);
  // These are relative to the tile, not to the image.
  mInvWidth = mInvHeight = 1.0f / kTile;
  // Only the tile is counted as texture memory; the full image in mPixels is not. At 4 bytes a
  // texel a 256 x 256 tile counts 262144.
  mTileBytes = unsigned(kTile * kTile * bytes);
  Account(mTileBytes);
  return true;
}

void cTiledTexture::FromMemory(const uint8_t* data, size_t size, D3DFORMAT format) {
  // Tiled images are never colour-keyed.
  Image image;
  // The format is checked first, before the cost of decoding. Decoding goes to 32-bit texels,
  // which are then encoded row by row into the kept format.
  if (!TiledFormat(format) || !DecodeImage(data, size, D3DFMT_A8R8G8B8, 0, &image)) return;
  if (!Allocate(unsigned(image.width), unsigned(image.height), format)) return;
  for (unsigned y = 0; y < mHeight; ++y)
    pixel::EncodeRow(format, image.argb.data() + size_t(y) * mWidth, mPixels.data() + size_t(y) * mPitch, int(mWidth));
}

void* cTiledTexture::Lock(const RECT* rect, DWORD) {
  if (mPixels.empty()) return nullptr;
  if (!rect) return mPixels.data();
  if (rect->left < 0 || rect->top < 0 || unsigned(rect->left) >= mWidth || unsigned(rect->top) >= mHeight) return nullptr;
  // Points straight into the kept image, whose rows are mPitch bytes apart. Nothing needs
  // uploading afterwards, as each draw reads from this array.
  return mPixels.data() + size_t(rect->top) * mPitch + (size_t(rect->left) << mTexelShift);
}

void cTiledTexture::UploadBlock(int x, int y, int w, int h) {
  // Only texels inside the image are read; the rest of the tile stays as it was.
  w = std::min(w, int(mWidth) - x);
  h = std::min(h, int(mHeight) - y);
  if (w <= 0 || h <= 0) return;
  // Rows are gathered without gaps, so the width also serves as the upload's row length.
  std::vector<uint32_t> argb(size_t(w) * h);
  for (int row = 0; row < h; ++row)
    pixel::DecodeRow(mFormat, mPixels.data() + size_t(y + row) * mPitch + (size_t(x) << mTexelShift),
                     argb.data() + size_t(row) * w, w);
  mTexture->Upload(0, 0, w, h, argb.data(), w);
}

void cTiledTexture::DrawFan(float left, float top, float right, float bottom, float u, float v,
                            const ArgbColor colors[4]) {
  const float z = gDepthZ;
  const ScreenVertex fan[4] = {
      {left, top, z, 1, gl::VertexColor(colors[0]), 0, 0},
      {right, top, z, 1, gl::VertexColor(colors[1]), u, 0},
      {right, bottom, z, 1, gl::VertexColor(colors[2]), u, v},
      {left, bottom, z, 1, gl::VertexColor(colors[3]), 0, v},
  };
  mTexture->Bind();
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  // The pointers refer to the local array, which is fine because glDrawArrays reads client arrays
  // before it returns. It also needs no buffer to be bound, which Draw sees to.
  glVertexPointer(3, GL_FLOAT, sizeof(ScreenVertex), &fan[0].x);
  gl::ColorPointer(sizeof(ScreenVertex), &fan[0].diffuse);
  glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), &fan[0].u);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void cTiledTexture::Draw(const RECT* source, const RECT* dest, const ArgbColor colors[4]) {
  if (mPixels.empty() || !mTexture || !mTexture->IsLive() || !Device().HasDevice()) return;
  const RECT src = source ? *source : RECT{0, 0, int(mWidth), int(mHeight)};
  const RECT dst = dest ? *dest : src;
  const int sx = src.left, sy = src.top, sw = src.right - src.left, sh = src.bottom - src.top;
  const float dx = float(dst.left), dy = float(dst.top);
  const float dw = float(dst.right - dst.left), dh = float(dst.bottom - dst.top);
  if (sw <= 0 || sh <= 0 || sx < 0 || sy < 0) return;
  // With a buffer bound, GL would take the vertex pointers as offsets into that buffer.
  gl::fn.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  if (sw <= kTile && sh <= kTile) {
    UploadBlock(sx, sy, sw, sh);
    // The block fills only part of the tile, so the coordinates stop at its edge: 100 x 50 texels
    // give u = 0.390625 and v = 0.1953125.
    DrawFan(dx - 0.5f, dy - 0.5f, dx + dw - 0.5f, dy + dh - 0.5f, float(sw) / kTile, float(sh) / kTile, colors);
    return;
  }
  // Whole 256 x 256 blocks only; what is left over at the right and bottom is not shown.
  const int columns = sw / kTile, rows = sh / kTile;
  if (columns == 0 || rows == 0) return;
  const float cw = dw / float(columns), ch = dh / float(rows);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      // All blocks share one GL texture, so each has to be drawn before the next upload replaces
      // its texels.
      UploadBlock(sx + kTile * column, sy + kTile * row, kTile, kTile);
      const float left = dx - 0.5f + float(column) * cw, top = dy - 0.5f + float(row) * ch;
      DrawFan(left, top, left + cw, top + ch, 1.0f, 1.0f, colors);
    }
  }
}

}  // namespace quillonu
