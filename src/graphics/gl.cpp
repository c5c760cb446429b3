/*
 * Looks up the frame buffer and buffer object entry points by name through SDL and decides in
 * which byte order vertex colours reach GL. The function table and the vertexBgra flag are globals
 * describing the current context, so both need setting again for a new one. VertexBgraSupported
 * only answers from the strings it is given and leaves the flag alone. ColorPointer must see the
 * same flag value that VertexColor used to pack the colours.
 */
#include "gl.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace quillonu::gl {

Functions fn;
bool vertexBgra = true;

namespace {
template <typename T>
bool Get(T& slot, const char* name) {
  slot = reinterpret_cast<T>(SDL_GL_GetProcAddress(name));
  return slot != nullptr;
}
}  // namespace

bool Load() {
  bool ok = true;
  // A failed lookup doesn't stop the rest, so each slot is rewritten and none keeps a pointer from
  // an earlier context.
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

bool VertexBgraSupported(const char* version, const char* extensions) {
  if (version) {
    char* end = nullptr;
    const long major = std::strtol(version, &end, 10);
    // For "3.2.0" the first parse stops at the dot with 3 and the second yields 2. Text without
    // leading digits gives 0.0 and falls through to the extension list.
    const long minor = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    if (major > 3 || (major == 3 && minor >= 2)) return true;
  }
  if (!extensions) return false;
  // Whole names in the space-separated list only.
  for (const char* name : {"GL_ARB_vertex_array_bgra", "GL_EXT_vertex_array_bgra"}) {
    const size_t n = std::strlen(name);
    // A hit inside a longer name is skipped by searching again one character further on.
    for (const char* p = std::strstr(extensions, name); p; p = std::strstr(p + 1, name)) {
      const bool starts = p == extensions || p[-1] == ' ';
      const bool ends = p[n] == '\0' || p[n] == ' ';
      if (starts && ends) return true;
    }
  }
  return false;
}

void ColorPointer(GLsizei stride, const void* pointer) {
  if (vertexBgra) glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, pointer);
  else glColorPointer(4, GL_UNSIGNED_BYTE, stride, pointer);
}

}  // namespace quillonu::gl
