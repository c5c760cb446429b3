#include "gl.h"

#include <SDL2/SDL.h>

namespace quillonu::gl {

Functions fn;

namespace {
template <typename T>
bool Get(T& slot, const char* name) {
  slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return slot != nullptr;
}
}  // namespace

bool Load() {
  bool ok = true;
  ok &= Get(fn.GenFramebuffers, "glGenFramebuffers");
  ok &= Get(fn.DeleteFramebuffers, "glDeleteFramebuffers");
  ok &= Get(fn.BindFramebuffer, "glBindFramebuffer");
  ok &= Get(fn.FramebufferTexture2D, "glFramebufferTexture2D");
  ok &= Get(fn.FramebufferRenderbuffer, "glFramebufferRenderbuffer");
  ok &= Get(fn.CheckFramebufferStatus, "glCheckFramebufferStatus");
  ok &= Get(fn.GenRenderbuffers, "glGenRenderbuffers");
  ok &= Get(fn.DeleteRenderbuffers, "glDeleteRenderbuffers");
  ok &= Get(fn.BindRenderbuffer, "glBindRenderbuffer");
  ok &= Get(fn.RenderbufferStorage, "glRenderbufferStorage");
  ok &= Get(fn.GenBuffers, "glGenBuffers");
  ok &= Get(fn.DeleteBuffers, "glDeleteBuffers");
  ok &= Get(fn.BindBuffer, "glBindBuffer");
  ok &= Get(fn.BufferData, "glBufferData");
  ok &= Get(fn.BufferSubData, "glBufferSubData");
  return ok;
}

}  // namespace quillonu::gl
