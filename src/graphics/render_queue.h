// The render queue: everything the renderer draws between BeginScene and
// EndScene is appended here as commands (blend change, draw, indexed draw,
// text) and replayed in order by Flush with all vertices and indices uploaded
// in one piece each.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gl.h"
#include "gl_texture.h"
#include "quillonu/dyn_array.h"
#include "quillonu/renderer.h"

namespace quillonu {

class FontFace;

// One text command: the font, the text, the rectangle from the text's origin
// to the back buffer's lower-right corner, the colour and the alignment flags.
struct TextRecord {
  FontFace* font = nullptr;  // referenced while queued
  std::u16string text;
  RECT rect{};
  ArgbColor color;
  int format = 0;
};

// A dyn_array of plain records with the count in use: appending to a full
// array grows it to n + n/4 slots for the new count n.
template <typename T>
class QueueArray {
 public:
  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  size_t capacity() const { return mSlots.GetCount(); }
  T* data() { return mSlots.GetData(); }
  const T* data() const { return mSlots.GetData(); }
  T& operator[](size_t i) { return mSlots.GetData()[i]; }
  const T& operator[](size_t i) const { return mSlots.GetData()[i]; }
  T* begin() { return data(); }
  T* end() { return data() + mSize; }

  void reserve(size_t n) {
    if (n > capacity()) mSlots.Resize(n);
  }
  void append(const T* items, size_t n) {
    Make(n);
    std::copy(items, items + n, data() + mSize);
    mSize += n;
  }
  void push_back(const T& item) { append(&item, 1); }
  // n more items at the end, not yet set; truncate gives back what was not used.
  T* extend(size_t n) {
    Make(n);
    mSize += n;
    return data() + mSize - n;
  }
  void truncate(size_t n) {
    if (n < mSize) mSize = n;
  }
  void clear() { mSize = 0; }
  // Frees the slots (capacity 0).
  void release() {
    mSlots.clear();
    mSize = 0;
  }

 private:
  void Make(size_t extra) {
    const size_t n = mSize + extra;
    if (n > capacity()) mSlots.Resize(n + n / 4);
  }
  dyn_array<T> mSlots;
  size_t mSize = 0;
};

// Alignment flags of text records.
constexpr int kDtLeft = 0;
constexpr int kDtCenter = 1;
constexpr int kDtRight = 2;

class cRenderQueue {
 public:
  cRenderQueue();
  ~cRenderQueue();
  cRenderQueue(const cRenderQueue&) = delete;
  cRenderQueue& operator=(const cRenderQueue&) = delete;

  void AddDraw(const ScreenVertex* v, int vertexCount, D3DPRIMITIVETYPE type, int primitiveCount, GlTexture* texture);
  // indices count entries, each naming one of this command's own vertices.
  void AddIndexedDraw(const ScreenVertex* v, int vertexCount, const uint16_t* indices, int indexCount,
                      D3DPRIMITIVETYPE type, int primitiveCount, GlTexture* texture);
  void AddBlend(int mode);
  void AddText(TextRecord record);

  bool CreateBuffers();
  void ReleaseBuffers();
  bool HasBuffers() const { return mVertexBuffer != 0; }
  // Draws the queued commands and empties the queue; false (commands kept)
  // when there are no buffers.
  bool Flush();
  // Drops every queued command.
  void Clear();

  // What the last successful flush asked of the device.
  struct FlushStats {
    int drawCalls = 0;
    int textureBinds = 0;
    int pointerSetups = 0;  // the vertex, colour and texture-coordinate arrays pointed anew
    int scissors = 0;
  };
  const FlushStats& LastFlush() const { return mLastFlush; }

  size_t CommandCount() const { return mCommands.size(); }
  size_t VertexCount() const { return mVertices.size(); }
  size_t IndexCount() const { return mIndices.size(); }
  int BlendCommandCount() const;
  const QueueArray<ScreenVertex>& Vertices() const { return mVertices; }

 private:
  struct Draw {
    GlTexture* texture;  // referenced while queued; null = untextured
    D3DPRIMITIVETYPE type;
    int primitiveCount;
    int vertexCount;
    int indexCount;  // 0 for plain draws
  };
  // The glyph quads of one text command, laid out by Flush after the
  // vertices of the draw commands.
  struct TextRun {
    GlTexture* atlas;
    size_t firstVertex;
    size_t quads;
    bool clip;  // glyphs reach past its rectangle inside the back buffer
    struct {
      int x, y, width, height;  // its rectangle within the back buffer, in GL window coordinates
    } scissor;
  };
  enum Kind : uint8_t { kBlend = 0, kDraw = 1, kIndexedDraw = 2, kText = 3 };

  void ReserveInitial();
  void DeleteGlBuffers();
  // Places the glyphs of every queued text and appends their quads.
  void LayOutTexts();
  // The quad index pattern covers at least quads quads.
  void EnsureQuadIndices(size_t quads);

  QueueArray<ScreenVertex> mVertices;
  QueueArray<int> mBlendModes;
  QueueArray<uint8_t> mCommands;
  QueueArray<Draw> mDraws;
  QueueArray<uint16_t> mIndices;
  std::vector<TextRecord> mTexts;
  std::vector<TextRun> mTextRuns;
  // Fans of four vertices that follow each other with one texture, and glyph
  // quads, are drawn as one triangle list through this buffer of the pattern
  // 0 1 2 0 2 3, 4 5 6 4 6 7, ...
  GLuint mQuadIndexBuffer = 0;
  size_t mQuadIndexQuads = 0;

  FlushStats mLastFlush;

  size_t mVertexBufferSize = 0;
  size_t mIndexBufferSize = 0;
  GLuint mVertexBuffer = 0;
  GLuint mIndexBuffer = 0;
};

}  // namespace quillonu
