// OpenGL for the engine: the 1.1 functions come from the GL library, the
// newer ones (frame buffers, buffer objects) are loaded through SDL once a
// context exists.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>

namespace quillonu::gl {

struct Functions {
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
};

// Valid while a context made by the device is current.
extern Functions fn;

// Loads the functions for the current context; false when one is missing.
bool Load();

// Vertex colours are ArgbColor words (bytes B, G, R, A in memory). A context
// of GL 3.2 or with the BGRA vertex-array extension reads them as they are
// (glColorPointer with GL_BGRA); any other reads R, G, B, A, so the colours
// are uploaded with red and blue swapped. Set for each context by the device.
extern bool vertexBgra;
// Whether a context with this version string and extension list reads BGRA
// vertex colours.
bool VertexBgraSupported(const char* version, const char* extensions);
// A colour as the vertex arrays of the current context take it.
inline uint32_t VertexColor(uint32_t argb) {
  return vertexBgra ? argb : (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}
// Points the colour array at vertex colours made by VertexColor.
void ColorPointer(GLsizei stride, const void* pointer);

}  // namespace quillonu::gl
