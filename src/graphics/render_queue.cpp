#include "render_queue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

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

// GL takes an offset into the bound buffer as a pointer. The offset is summed
// as an integer and only then converted: arithmetic on a null pointer is
// undefined, and a sanitizer build stops on it.
const void* BufferOffset(size_t bytes) { return reinterpret_cast<const void*>(static_cast<uintptr_t>(bytes)); }

void SetVertexPointers(size_t firstVertex) {
  const size_t base = firstVertex * sizeof(ScreenVertex);
  glVertexPointer(3, GL_FLOAT, sizeof(ScreenVertex), BufferOffset(base + offsetof(ScreenVertex, x)));
  gl::ColorPointer(sizeof(ScreenVertex), BufferOffset(base + offsetof(ScreenVertex, diffuse)));
  glTexCoordPointer(2, GL_FLOAT, sizeof(ScreenVertex), BufferOffset(base + offsetof(ScreenVertex, u)));
}

// Tries to place every glyph of a frame's texts in one atlas before giving up
// on the glyphs that do not fit.
constexpr int kAtlasAttempts = 8;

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
  mTextRuns.clear();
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

void cRenderQueue::LayOutTexts() {
  mTextRuns.clear();
  if (mTexts.empty()) return;
  // Every face's glyphs of the whole frame go into its atlas first: a full
  // atlas grows (or starts over at its largest) and the frame is placed again,
  // so that all quads laid out below refer to one state of each atlas.
  std::vector<FontFace*> faces;
  for (const TextRecord& t : mTexts)
    if (std::find(faces.begin(), faces.end(), t.font) == faces.end()) faces.push_back(t.font);
  for (FontFace* face : faces) {
    for (int attempt = 0; attempt < kAtlasAttempts; ++attempt) {
      bool fits = true;
      for (const TextRecord& t : mTexts)
        if (t.font == face && !(fits = face->PlaceText(t.text))) break;
      if (fits || !face->GrowAtlas()) break;
    }
  }
  const int width = Device().BackBufferWidth(), height = Device().BackBufferHeight();
  mTextRuns.reserve(mTexts.size());
  for (const TextRecord& t : mTexts) {
    TextRun run{t.font->Atlas(), mVertices.size(), 0, false, {0, 0, 0, 0}};
    // The text is cut to its rectangle; what lies outside the back buffer the
    // viewport cuts anyway.
    const int left = std::max(0, t.rect.left), top = std::max(0, t.rect.top);
    const int right = std::min(width, int(t.rect.right)), bottom = std::min(height, int(t.rect.bottom));
    if (run.atlas && right > left && bottom > top) {
      RECT ink;
      run.quads = t.font->AppendQuads(t, mVertices, &ink);
      run.clip = (ink.left < left && left > 0) || (ink.top < top && top > 0) || (ink.right > right && right < width) ||
                 (ink.bottom > bottom && bottom < height);
      run.scissor = {left, height - bottom, right - left, bottom - top};
    }
    mTextRuns.push_back(run);
  }
}

void cRenderQueue::EnsureQuadIndices(size_t quads) {
  if (quads <= mQuadIndexQuads && mQuadIndexBuffer) return;
  quads = std::max({quads, mQuadIndexQuads * 2, size_t(1024)});
  std::vector<uint32_t> pattern(quads * 6);
  for (size_t q = 0; q < quads; ++q) {
    const uint32_t b = uint32_t(q * 4);
    uint32_t* p = &pattern[q * 6];
    p[0] = b;
    p[1] = b + 1;
    p[2] = b + 2;
    p[3] = b;
    p[4] = b + 2;
    p[5] = b + 3;
  }
  if (!mQuadIndexBuffer) gl::fn.GenBuffers(1, &mQuadIndexBuffer);
  gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mQuadIndexBuffer);
  gl::fn.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint32_t)), pattern.data(),
                    GL_STATIC_DRAW);
  mQuadIndexQuads = quads;
}

bool cRenderQueue::Flush() {
  if (!mVertexBuffer) return false;
  // Glyph quads follow the draw commands' vertices; a flush that fails takes
  // them back, so the queue stays as it was.
  const size_t drawVertices = mVertices.size();
  LayOutTexts();
  if (mVertices.size() > mVertexBufferSize || mIndices.size() > mIndexBufferSize) {
    if (!CreateBuffers()) {
      mVertices.truncate(drawVertices);
      return false;
    }
  }
  cStateCache& states = Device().States();
  GlTexture* white = Device().WhiteTexture();
  EnsureQuadIndices(mVertices.size() / 4 + 1);

  if (!gl::vertexBgra)
    for (ScreenVertex& v : mVertices) v.diffuse = gl::VertexColor(v.diffuse);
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

  // What the device has bound; each is changed only when a draw needs
  // something else.
  FlushStats stats;
  size_t base = 0;  // vertex the pointers start at
  SetVertexPointers(0);
  ++stats.pointerSetups;
  GLuint elements = mIndexBuffer;
  GlTexture* bound = nullptr;
  bool boundKnown = false;

  auto useTexture = [&](GlTexture* t) {
    GlTexture* want = t && t->IsLive() ? t : white;
    if (boundKnown && want == bound) return;
    if (want) want->Bind();
    ++stats.textureBinds;
    bound = want;
    boundKnown = true;
  };
  auto pointAt = [&](size_t first) {
    if (first == base) return;
    SetVertexPointers(first);
    ++stats.pointerSetups;
    base = first;
  };
  auto useElements = [&](GLuint buffer) {
    if (buffer == elements) return;
    gl::fn.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
    elements = buffer;
  };
  // quads quads of four vertices from first, as triangles through the pattern.
  auto drawQuads = [&](size_t first, size_t quads) {
    if (first < base || (first - base) % 4 != 0) pointAt(first);
    useElements(mQuadIndexBuffer);
    const size_t offset = (first - base) / 4 * 6 * sizeof(uint32_t);
    glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, BufferOffset(offset));
    ++stats.drawCalls;
  };
  // Whether command (the draw-th draw when it is one) is a plain quad.
  auto isQuad = [&](size_t command, size_t draw) {
    if (mCommands[command] != kDraw) return false;
    const Draw& d = mDraws[draw];
    return d.type == D3DPT_TRIANGLEFAN && d.vertexCount == 4 && d.primitiveCount == 2;
  };

  size_t firstVertex = 0, firstIndex = 0, draw = 0, blend = 0, text = 0;
  bool inText = false;
  for (size_t c = 0; c < mCommands.size(); ++c) {
    const Kind kind = Kind(mCommands[c]);
    if (kind != kText && inText) {
      states.EndText();
      inText = false;
      boundKnown = false;  // the text state's end brings back the binding it began with
    }
    switch (kind) {
      case kBlend: Renderer().ApplyBlendState(mBlendModes[blend++]); break;
      case kDraw: {
        const Draw& d = mDraws[draw];
        useTexture(d.texture);
        // A run of textured quads with one texture goes out as one triangle list.
        size_t run = 1;
        if (isQuad(c, draw)) {
          while (c + run < mCommands.size() && isQuad(c + run, draw + run) && mDraws[draw + run].texture == d.texture)
            ++run;
        }
        if (run > 1) {
          drawQuads(firstVertex, run);
          firstVertex += run * 4;
          draw += run;
          c += run - 1;
        } else {
          const int count = std::min(ElementsFor(d.type, d.primitiveCount), d.vertexCount);
          if (firstVertex < base) pointAt(firstVertex);
          if (count > 0) {
            glDrawArrays(GlPrimitive(d.type), GLint(firstVertex - base), count);
            ++stats.drawCalls;
          }
          firstVertex += size_t(d.vertexCount);
          ++draw;
        }
        break;
      }
      case kIndexedDraw: {
        const Draw& d = mDraws[draw++];
        useTexture(d.texture);
        const int count = std::min(ElementsFor(d.type, d.primitiveCount), d.indexCount);
        if (count > 0) {
          // The command's first vertex is the base of its indices.
          pointAt(firstVertex);
          useElements(mIndexBuffer);
          glDrawElements(GlPrimitive(d.type), count, GL_UNSIGNED_SHORT,
                         BufferOffset(firstIndex * sizeof(uint16_t)));
          ++stats.drawCalls;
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
        // Texts that follow each other with one atlas and stay inside their
        // rectangles are drawn in one call; a text that reaches past its
        // rectangle is drawn alone, cut by the scissor.
        const TextRun& first = mTextRuns[text];
        size_t count = 1, quads = first.quads;
        if (!first.clip) {
          while (c + count < mCommands.size() && mCommands[c + count] == kText) {
            const TextRun& next = mTextRuns[text + count];
            if (next.clip || next.atlas != first.atlas) break;
            quads += next.quads;
            ++count;
          }
        }
        if (quads > 0) {
          useTexture(first.atlas);
          if (first.clip) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(first.scissor.x, first.scissor.y, first.scissor.width, first.scissor.height);
            ++stats.scissors;
          }
          drawQuads(first.firstVertex, quads);
          if (first.clip) glDisable(GL_SCISSOR_TEST);
        }
        text += count;
        c += count - 1;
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
  mLastFlush = stats;
  return true;
}

}  // namespace quillonu
