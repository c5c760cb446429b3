// Textures: cTexture, one GL texture of the image's exact size, and
// cTiledTexture, an image larger than the device allows kept in memory and
// drawn through one 256 x 256 tile texture.
#pragma once

#include <cstdint>
#include <vector>

#include "gl_texture.h"
#include "image_loader.h"
#include "quillonu/texture.h"

namespace quillonu {

class cTexture : public iTexture {
 public:
  // Loads an image file (format 0 = the file's own), keyed by the current colour.
  cTexture(const char16_t* path, D3DFORMAT format, D3DPOOL pool, bool preload);
  cTexture(const void* data, unsigned size, D3DFORMAT format, D3DPOOL pool, bool preload);
  // An empty texture, transparent black.
  cTexture(unsigned width, unsigned height, D3DFORMAT format, D3DPOOL pool);
  ~cTexture() override;
  cTexture(const cTexture&) = delete;
  cTexture& operator=(const cTexture&) = delete;

  unsigned GetWidth() override { return mWidth; }
  unsigned GetHeight() override { return mHeight; }
  D3DFORMAT GetFormat() override { return mFormat; }
  bool IsPaletted() override { return mFormat == D3DFMT_P8 || mFormat == D3DFMT_A8P8; }
  bool ReservedA(int) override { return false; }
  bool ReservedB(int) override { return false; }
  void* Lock(const RECT* rect, DWORD flags) override;
  HRESULT Unlock() override;
  int GetPitch() override { return mPitch; }
  virtual int GetKind() { return 257; }
  virtual bool IsTiled() { return false; }

  GlTexture* Gl() const { return mTexture.get(); }
  float InvWidth() const { return mInvWidth; }
  float InvHeight() const { return mInvHeight; }
  unsigned MemorySize() const { return mSize; }

 protected:
  struct EmptyTag {};
  explicit cTexture(EmptyTag) {}
  void FromImage(Image&& image);
  void Account(unsigned bytes);

  GlTextureRef mTexture;
  unsigned mWidth = 0;
  unsigned mHeight = 0;
  float mInvWidth = 0;
  float mInvHeight = 0;
  int mPitch = 0;
  D3DFORMAT mFormat = D3DFMT_UNKNOWN;
  unsigned mSize = 0;

 private:
  void FromMemory(const uint8_t* data, size_t size, D3DFORMAT format);

  // Texels in mFormat for Lock; made at the first Lock (kept for compressed
  // images from their file).
  std::vector<uint8_t> mShadow;
  bool mLocked = false;
  bool mLockReadOnly = false;
  RECT mLockRect{};
  unsigned mCounted = 0;     // bytes this texture added to the memory count
  uint64_t mContext = 0;     // the context the count belongs to
};

class cTiledTexture final : public cTexture {
 public:
  static constexpr int kTile = 256;

  cTiledTexture(const char16_t* path, D3DFORMAT format);
  cTiledTexture(const void* data, unsigned size, D3DFORMAT format);
  cTiledTexture(unsigned width, unsigned height, D3DFORMAT format);
  ~cTiledTexture() override = default;

  void* Lock(const RECT* rect, DWORD flags) override;
  HRESULT Unlock() override { return S_OK; }
  int GetKind() override { return 256; }
  bool IsTiled() override { return true; }

  // Draws at once (not queued) the source part (null = all) into dest (null =
  // the source region) with the four corner colours.
  void Draw(const RECT* source, const RECT* dest, const ArgbColor colors[4]);

 private:
  void FromMemory(const uint8_t* data, size_t size, D3DFORMAT format);
  bool Allocate(unsigned width, unsigned height, D3DFORMAT format);
  void UploadBlock(int x, int y, int w, int h);
  void DrawFan(float left, float top, float right, float bottom, float u, float v, const ArgbColor colors[4]);

  std::vector<uint8_t> mPixels;
  int mTexelShift = 0;
  unsigned mTileBytes = 0;
};

}  // namespace quillonu
