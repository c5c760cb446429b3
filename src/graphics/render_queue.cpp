#include "render_queue.h"

#include <algorithm>

#include "device.h"
#include "engine_state.h"
#include "font_face.h"
#include "renderer.h"

namespace quillonu {

namespace {

constexpr size_t kInitialDraws = 128;
constexpr size_t kInitialVertices = 1024;
constexpr size_t kInitialBlends = 128;
constexpr size_t kInitialCommands = 256;
constexpr size_t kInitialIndices = 512;
constexpr size_t kInitialTexts = 32;

GLenum GlPrimitive(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    default: return GL_TRIANGLE_FAN;
  }
}

// Vertices (or indices) that primitiveCount primitives of a type use.
int ElementsFor(D3DPRIMITIVETYPE type, int primitiveCount) {
  switch (type) {
    case D3DPT_POINTLIST: return primitiveCount;
    case D3DPT_LINELIST: return primitiveCount * 2;
    case D3DPT_LINESTRIP: return primitiveCount + 1;
    case D3DPT_TRIANGLELIST: return primitiveCount * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
  }
}

void SetVertexPointers(size_t firstVertex) {
  const char* base = reinterpret_cast<const char*>(firstVertex * sizeof(ScreenVertex));
  glVertexPointer(3, GL_FLOAT, sizeof(ScreenVertex), base + offsetof(ScreenVertex, x));
  glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof(ScreenVertex), base + offsetof(ScreenVertex, diffuse));
  glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), base + offsetof(ScreenVertex, u));
}

}  // namespace

cRenderQueue::cRenderQueue() { ReserveInitial(); }

cRenderQueue::~cRenderQueue() {
  Clear();
  // The context may be gone by now; buffers of a dead context are not deleted.
  if (gContextSerial == 0) {
    mVertexBuffer = mIndexBuffer = mQuadIndexBuffer = 0;
  }
  ReleaseBuffers();
}

void cRenderQueue::ReserveInitial() {
  mDraws.reserve(kInitialDraws);
  mVertices.reserve(kInitialVertices);
  mBlendModes.reserve(kInitialBlends);
  mCommands.reserve(kInitialCommands);
  mIndices.reserve(kInitialIndices);
  mTexts.reserve(kInitialTexts);
}

void cRenderQueue::AddDraw(const ScreenVertex* v, int vertexCount, D3DPRIMITIVETYPE type, int primitiveCount,
                           GlTexture* texture) {
  if (!v || vertexCount <= 0 || primitiveCount <= 0) return;
  mVertices.append(v, size_t(vertexCount));
  if (texture) texture->AddRef();
  mDraws.push_back({texture, type, primitiveCount, vertexCount, 0});
  mCommands.push_back(kDraw);
}

void cRenderQueue::AddIndexedDraw(const ScreenVertex* v, int vertexCount, const uint16_t* indices, int indexCount,
                                  D3DPRIMITIVETYPE type, int primitiveCount, GlTexture* texture) {
  if (!v || !indices || vertexCount <= 0 || indexCount <= 0 || primitiveCount <= 0) return;
  // An index past this command's vertices would read another command's
  // vertices or beyond the buffer: such a command is not drawn.
  for (int i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return;
  mVertices.append(v, size_t(vertexCount));
  mIndices.append(indices, size_t(indexCount));
  if (texture) texture->AddRef();
  mDraws.push_back({texture, type, primitiveCount, vertexCount, indexCount});
  mCommands.push_back(kIndexedDraw);
}

void cRenderQueue::AddBlend(int mode) {
  mBlendModes.push_back(mode);
  mCommands.push_back(kBlend);
}

void cRenderQueue::AddText(TextRecord record) {
  if (!record.font) return;
  record.font->AddRef();
  if (mTexts.size() == mTexts.capacity()) mTexts.reserve(mTexts.size() + 1 + (mTexts.size() + 1) / 4);
  mTexts.push_back(std::move(record));
  mCommands.push_back(kText);
}

int cRenderQueue::BlendCommandCount() const { return int(mBlendModes.size()); }

void cRenderQueue::Clear() {
  for (Draw& d : mDraws)
    if (d.texture) d.texture->Release();
  for (TextRecord& t : mTexts) t.font->Release();
  mDraws.clear();
  mTexts.clear();
  mVertices.clear();
  mBlendModes.clear();
  mCommands.clear();
  mIndices.clear();
}

void cRenderQueue::DeleteGlBuffers() {
  if (gContextSerial != 0 && gl::fn.DeleteBuffers) {
    GLuint buffers[3] = {mVertexBuffer, mIndexBuffer, mQuadIndexBuffer};
    gl::fn.DeleteBuffers(3, buffers);
    gl::fn.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  }
  mVertexBuffer = mIndexBuffer = mQuadIndexBuffer = 0;
  mVertexBufferSize = mIndexBufferSize = 0;
  mQuadIndexQuads = 0;
}

bool cRenderQueue::CreateBuffers() {
  DeleteGlBuffers();
  if (gContextSerial == 0) return false;
  if (mVertices.capacity() == 0 || mIndices.capacity() == 0) ReserveInitial();
  mVertexBufferSize = mVertices.capacity();
  mIndexBufferSize = mIndices.capacity();
  GLuint buffers[2] = {0, 0};
  gl::fn.GenBuffers(2, buffers);
  mVertexBuffer = buffers[0];
  mIndexBuffer = buffers[1];
  if (!mVertexBuffer || !mIndexBuffer) {
    DeleteGlBuffers();
    return false;
  }
  while (glGetError() != GL_NO_ERROR) {
  }
  gl::fn.BindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  gl::fn.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertexBufferSize * sizeof(ScreenVertex)), nullptr, GL_STREAM_DRAW);
  gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
  gl::fn.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndexBufferSize * sizeof(uint16_t)), nullptr, GL_STREAM_DRAW);
  if (glGetError() != GL_NO_ERROR) {
    DeleteGlBuffers();
    return false;
  }
  return true;
}

void cRenderQueue::ReleaseBuffers() {
  DeleteGlBuffers();
  if (gContextSerial != 0) glBindTexture(GL_TEXTURE_2D, 0);
  Clear();
  mDraws.release();
  mVertices.release();
  mBlendModes.release();
  mCommands.release();
  mIndices.release();
  mTexts = {};
}

bool cRenderQueue::Flush() {
  if (!mVertexBuffer) return false;
  if (mVertices.size() > mVertexBufferSize || mIndices.size() > mIndexBufferSize) {
    if (!CreateBuffers()) return false;
  }
  cStateCache& states = Device().States();
  GlTexture* white = Device().WhiteTexture();

  gl::fn.BindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
  gl::fn.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertexBufferSize * sizeof(ScreenVertex)), nullptr, GL_STREAM_DRAW);
  if (!mVertices.empty())
    gl::fn.BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(mVertices.size() * sizeof(ScreenVertex)), mVertices.data());
  gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
  if (!mIndices.empty()) {
    gl::fn.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndexBufferSize * sizeof(uint16_t)), nullptr, GL_STREAM_DRAW);
    gl::fn.BufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(mIndices.size() * sizeof(uint16_t)), mIndices.data());
  }

  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  SetVertexPointers(0);

  // Whether command (the draw-th draw when it is one) is a plain quad.
  auto isQuad = [&](size_t command, size_t draw) {
    if (mCommands[command] != kDraw) return false;
    const Draw& d = mDraws[draw];
    return d.type == D3DPT_TRIANGLEFAN && d.vertexCount == 4 && d.primitiveCount == 2;
  };
  auto bindTexture = [&](GlTexture* t) {
    if (t && t->IsLive()) t->Bind();
    else if (white) white->Bind();
  };

  size_t firstVertex = 0, firstIndex = 0, draw = 0, blend = 0, text = 0;
  bool inText = false;
  for (size_t c = 0; c < mCommands.size(); ++c) {
    const Kind kind = Kind(mCommands[c]);
    if (kind != kText && inText) {
      states.EndText();
      gl::fn.BindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
      gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
      SetVertexPointers(0);
      inText = false;
    }
    switch (kind) {
      case kBlend: Renderer().ApplyBlendState(mBlendModes[blend++]); break;
      case kDraw: {
        const Draw& d = mDraws[draw];
        bindTexture(d.texture);
        // A run of textured quads with one texture goes out as one triangle list.
        size_t run = 1;
        if (isQuad(c, draw)) {
          while (c + run < mCommands.size() && isQuad(c + run, draw + run) && mDraws[draw + run].texture == d.texture)
            ++run;
        }
        if (run > 1) {
          if (run > mQuadIndexQuads) {
            size_t quads = std::max(run, mQuadIndexQuads * 2);
            std::vector<uint32_t> pattern(quads * 6);
            for (size_t q = 0; q < quads; ++q) {
              uint32_t b = uint32_t(q * 4);
              uint32_t* p = &pattern[q * 6];
              p[0] = b; p[1] = b + 1; p[2] = b + 2; p[3] = b; p[4] = b + 2; p[5] = b + 3;
            }
            if (!mQuadIndexBuffer) gl::fn.GenBuffers(1, &mQuadIndexBuffer);
            gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
            gl::fn.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint32_t)), pattern.data(),
                              GL_STATIC_DRAW);
            mQuadIndexQuads = quads;
          }
          gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
          SetVertexPointers(firstVertex);
          glDrawElements(GL_TRIANGLES, GLsizei(run * 6), GL_UNSIGNED_INT, nullptr);
          SetVertexPointers(0);
          gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
          firstVertex += run * 4;
          draw += run;
          c += run - 1;
        } else {
          int count = std::min(ElementsFor(d.type, d.primitiveCount), d.vertexCount);
          if (count > 0) glDrawArrays(GlPrimitive(d.type), GLint(firstVertex), count);
          firstVertex += size_t(d.vertexCount);
          ++draw;
        }
        break;
      }
      case kIndexedDraw: {
        const Draw& d = mDraws[draw++];
        bindTexture(d.texture);
        int count = std::min(ElementsFor(d.type, d.primitiveCount), d.indexCount);
        if (count > 0) {
          // The command's first vertex is the base of its indices.
          SetVertexPointers(firstVertex);
          glDrawElements(GlPrimitive(d.type), count, GL_UNSIGNED_SHORT,
                         reinterpret_cast<const void*>(firstIndex * sizeof(uint16_t)));
          SetVertexPointers(0);
        }
        firstIndex += size_t(d.indexCount);
        firstVertex += size_t(d.vertexCount);
        break;
      }
      case kText: {
        if (!inText) {
          states.BeginText();
          inText = true;
        }
        const TextRecord& t = mTexts[text++];
        t.font->Draw(t);
        break;
      }
    }
  }
  if (inText) states.EndText();

  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  gl::fn.BindBuffer(GL_ARRAY_BUFFER, 0);
  gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
  Clear();
  return true;
}

}  // namespace quillonu
