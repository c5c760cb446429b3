// A texture object of the device's GL context, shared by counting: the owning
// engine texture or font holds one reference and every queued draw that uses
// it holds another, so deleting a texture while its draws wait in the render
// queue is safe.
#pragma once

#include <cstdint>

#include "gl.h"

namespace quillonu {

class GlTexture {
 public:
  // An RGBA texture of width x height from A8R8G8B8 words (null = transparent
  // black); null without a context.
  static GlTexture* Create(int width, int height, const uint32_t* argb = nullptr);

  void AddRef() { ++mRefs; }
  void Release();

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  // False when the context it was made in is gone.
  bool IsLive() const;
  // Binds it to texture unit 0 with the current filter mode.
  void Bind();
  // Replaces a block with A8R8G8B8 words (rows rowLength words apart).
  void Upload(int x, int y, int width, int height, const uint32_t* argb, int rowLength);

 private:
  GlTexture() = default;
  ~GlTexture();

  int mRefs = 1;
  GLuint mName = 0;
  int mWidth = 0;
  int mHeight = 0;
  uint64_t mContext = 0;
  int mFilter = -1;
};

// The device's context: a new serial for each context, 0 while none exists.
extern uint64_t gContextSerial;
// Filter mode of SetTextureFilter (0 point sampling, 1-3 linear).
extern int gTextureFilter;

// Holds one reference for the lifetime of the holder.
class GlTextureRef {
 public:
  GlTextureRef() = default;
  explicit GlTextureRef(GlTexture* adopt) : mTexture(adopt) {}
  GlTextureRef(const GlTextureRef& o) : mTexture(o.mTexture) { if (mTexture) mTexture->AddRef(); }
  GlTextureRef& operator=(const GlTextureRef& o) {
    if (o.mTexture) o.mTexture->AddRef();
    if (mTexture) mTexture->Release();
    mTexture = o.mTexture;
    return *this;
  }
  ~GlTextureRef() { if (mTexture) mTexture->Release(); }
  GlTexture* get() const { return mTexture; }
  GlTexture* operator->() const { return mTexture; }
  explicit operator bool() const { return mTexture != nullptr; }
  void reset() { if (mTexture) mTexture->Release(); mTexture = nullptr; }

 private:
  GlTexture* mTexture = nullptr;
};

}  // namespace quillonu
