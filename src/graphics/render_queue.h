// The render queue: everything the renderer draws between BeginScene and
// EndScene is appended here as commands (blend change, draw, indexed draw,
// text) and replayed in order by Flush with all vertices and indices uploaded
// in one piece each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gl.h"
#include "gl_texture.h"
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

  size_t CommandCount() const { return mCommands.size(); }
  size_t VertexCount() const { return mVertices.size(); }
  size_t IndexCount() const { return mIndices.size(); }
  int BlendCommandCount() const;
  const std::vector<ScreenVertex>& Vertices() const { return mVertices; }

 private:
  struct Draw {
    GlTexture* texture;  // referenced while queued; null = untextured
    D3DPRIMITIVETYPE type;
    int primitiveCount;
    int vertexCount;
    int indexCount;  // 0 for plain draws
  };
  enum Kind : uint8_t { kBlend = 0, kDraw = 1, kIndexedDraw = 2, kText = 3 };

  template <typename T>
  static void Grow(std::vector<T>& v, size_t extra);
  void ReserveInitial();
  void DeleteGlBuffers();

  std::vector<ScreenVertex> mVertices;
  std::vector<int> mBlendModes;
  std::vector<uint8_t> mCommands;
  std::vector<Draw> mDraws;
  std::vector<uint16_t> mIndices;
  std::vector<TextRecord> mTexts;
  // Fans of four vertices that follow each other with one texture are drawn
  // as one triangle list through this buffer of the pattern 0 1 2 0 2 3, 4 5 6 4 6 7, ...
  GLuint mQuadIndexBuffer = 0;
  size_t mQuadIndexQuads = 0;

  size_t mVertexBufferSize = 0;
  size_t mIndexBufferSize = 0;
  GLuint mVertexBuffer = 0;
  GLuint mIndexBuffer = 0;
};

}  // namespace quillonu
