/*
 * Creates, binds, updates and frees counted GL textures with a single mip level. Each texture
 * remembers the serial of the context it was made in, and IsLive compares that with gContextSerial
 * before a GL call uses the name. Objects may thus outlive their context: Bind and Upload then do
 * nothing, and Release still frees the memory.
 */
#include "gl_texture.h"

#include <cstddef>
#include <vector>

namespace quillonu {

uint64_t gContextSerial = 0;
int gTextureFilter = 0;

GlTexture* GlTexture::Create(int width, int height, const uint32_t* argb) {
  if (gContextSerial == 0 || width <= 0 || height <= 0) return nullptr;
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return nullptr;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // Clears errors left by earlier calls, which the check after the upload would otherwise take for
  // its own.
  while (glGetError() != GL_NO_ERROR) {
  }
  std::vector<uint32_t> zero;
  if (!argb) {
    // GL leaves the texels undefined when given a null pointer, so zeros are uploaded instead.
    zero.assign(size_t(width) * size_t(height), 0u);
    argb = zero.data();
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  if (glGetError() != GL_NO_ERROR) {
    glDeleteTextures(1, &name);
    return nullptr;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // Without this limit GL would expect smaller mip levels under its default minifying filter and
  // treat the texture as incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  auto* t = new GlTexture();
  t->mName = name;
  t->mWidth = width;
  t->mHeight = height;
  t->mContext = gContextSerial;
  return t;
}

GlTexture::~GlTexture() {
  // In a newer context the same number may name another texture, so a stale name isn't deleted.
  if (IsLive()) glDeleteTextures(1, &mName);
}

void GlTexture::Release() {
  if (--mRefs == 0) delete this;
}

bool GlTexture::IsLive() const { return mName != 0 && mContext == gContextSerial; }

void GlTexture::Bind() {
  if (!IsLive()) return;
  glBindTexture(GL_TEXTURE_2D, mName);
  // Filters are stored in the texture object, so they are sent only after a mode change. The
  // initial -1 matches none of the modes 0-3 and forces the first setting.
  if (mFilter != gTextureFilter) {
    GLint filter = gTextureFilter >= 1 && gTextureFilter <= 3 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    mFilter = gTextureFilter;
  }
}

void GlTexture::Upload(int x, int y, int width, int height, const uint32_t* argb, int rowLength) {
  if (!IsLive() || width <= 0 || height <= 0) return;
  glBindTexture(GL_TEXTURE_2D, mName);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, argb);
  // Row length is global to the context, so it goes back to 0, meaning tightly packed rows.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace quillonu
