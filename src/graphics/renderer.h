// The 2-D renderer: factories, drawing state and the drawing slots, all of
// which append to the device's render queue.
#pragma once

#include <cstddef>
#include <vector>

#include "quillonu/renderer.h"

namespace quillonu {

// A forward declaration is enough, as this header handles the device only through a pointer.
class cGraphicsDevice;
class cTexture;

// Implements the renderer interface on top of one graphics device. The object itself holds just
// the shadow settings, the blend markers, the corner colour store and the scratch vertices; the
// rest of the drawing state is global to the engine, so it is not private to an instance.
class cRenderer2D final : public iRenderer2D {
 public:
  explicit cRenderer2D(cGraphicsDevice* device);
  // Copying is ruled out because gCornerColors may point into this object's own mCornerStore.
  cRenderer2D(const cRenderer2D&) = delete;
  cRenderer2D& operator=(const cRenderer2D&) = delete;

  iTexture* LoadTexture(const char16_t* path) override;
  iTexture* LoadTextureEx(const char16_t* path, D3DFORMAT format, D3DPOOL pool, bool preload) override;
  // The ignored argument has no effect; the texture takes its format from the file.
  iTexture* LoadTextureFromMemory(const void* data, unsigned size, int ignored, D3DPOOL pool, bool preload) override;
  iTexture* CreateTexture(unsigned width, unsigned height) override;
  iTexture* CreateTextureEx(unsigned width, unsigned height, D3DFORMAT format, D3DPOOL pool) override;
  iFont* CreateAtlasFont(const char16_t* face, int pointSize, int style) override;
  iFont* CreateD3DXFont(const char16_t* face, int pointSize, int style) override;
  iFont* CreateAtlasFontEx(const char16_t* face, int pointSize, int style, int codePage, bool fixedPitch) override;
  iBitmapFont* LoadBitmapFontFromMemory(const void* data, unsigned size) override;
  iBitmapFont* LoadBitmapFont(const char16_t* path) override;
  void CreateBlendStates() override;
  void ReleaseBlendStates() override;
  // Unlike ApplyBlendState, this records the mode and queues the change, so it takes effect in
  // order with the draws.
  void SetBlendMode(int mode) override;
  // Does nothing, but the interface's slot has to be filled.
  void Reserved(int) override {}
  void SetColor(ArgbColor color) override;
  // Null switches the corner colours off and returns to the single current colour; otherwise four
  // entries are read.
  void SetCornerColors(const ArgbColor* colors) override;
  void SetTexture(iTexture* texture) override;
  // Source is in texels, dest and pivot are in screen pixels, and each of the three may be null. A
  // zero angle skips the rotation altogether.
  void DrawTexture(const RECT* source, const RECT* dest, const float* pivot, float angleDegrees) override;
  void SetTextureFilter(int mode) override;
  void DrawBitmapText(iBitmapFont* font, int x, int y, const char16_t* text) override;
  void DrawFontText(iFont* font, int x, int y, const char16_t* text, int alignment) override;
  void DrawAtlasText(iFont* font, int x, int y, const char16_t* text, float scale, int ignored) override;
  void DrawBitmapTextShadowed(iBitmapFont* font, int x, int y, const char16_t* text) override;
  void DrawFontTextShadowed(iFont* font, int x, int y, const char16_t* text, int alignment) override;
  void DrawAtlasTextShadowed(iFont* font, int x, int y, const char16_t* text, float scale, int ignored) override;
  void SetShadowColor(ArgbColor color) override { mShadowColor = color; }
  ArgbColor GetShadowColor() override { return mShadowColor; }
  void SetShadowOffset(int dx, int dy) override;
  void GetShadowOffset(int* dx, int* dy) override;
  void SetDepth(float depth) override;
  // The count is in lines: a strip needs one point more than that, a list two per line.
  void DrawLines(const Vertex2D* points, unsigned lineCount, bool strip) override;
  void DrawColorLines(const ColorVertex2D* points, unsigned lineCount, bool strip) override;
  // Indices may be null, in which case three consecutive points form each triangle and vertexCount
  // is unused.
  void DrawTriangles(const Vertex2D* points, unsigned triangleCount, const uint16_t* indices,
                     unsigned vertexCount) override;
  void DrawColorTriangles(const ColorVertex2D* points, unsigned triangleCount, const uint16_t* indices,
                          unsigned vertexCount) override;
  void DrawTexTriangles(const TexVertex2D* points, unsigned triangleCount, const uint16_t* indices,
                        unsigned vertexCount) override;
  void DrawColorTexTriangles(const ColorTexVertex2D* points, unsigned triangleCount, const uint16_t* indices,
                             unsigned vertexCount) override;
  // Count is in vertices, unlike the line and triangle calls above. False means that nothing was
  // queued: null points, an unknown type or too few vertices.
  bool DrawPrimitive(D3DPRIMITIVETYPE type, const Vertex2D* points, unsigned count) override;
  bool DrawColorPrimitive(D3DPRIMITIVETYPE type, const ColorVertex2D* points, unsigned count) override;
  bool DrawTexPrimitive(D3DPRIMITIVETYPE type, const TexVertex2D* points, unsigned count) override;
  bool DrawColorTexPrimitive(D3DPRIMITIVETYPE type, const ColorTexVertex2D* points, unsigned count) override;
  // Count covers the points and the indices alike; the last argument has no effect.
  bool DrawIndexedPrimitive(D3DPRIMITIVETYPE type, const Vertex2D* points, unsigned count, const uint16_t* indices,
                            int ignored) override;
  bool DrawIndexedColorPrimitive(D3DPRIMITIVETYPE type, const ColorVertex2D* points, unsigned count,
                                 const uint16_t* indices, int ignored) override;
  bool DrawIndexedTexPrimitive(D3DPRIMITIVETYPE type, const TexVertex2D* points, unsigned count,
                               const uint16_t* indices, int ignored) override;
  bool DrawIndexedColorTexPrimitive(D3DPRIMITIVETYPE type, const ColorTexVertex2D* points, unsigned count,
                                    const uint16_t* indices, int ignored) override;
  iVideo* OpenVideo(const char16_t* path) override;
  // Applies the recorded state of a blend mode to the device at once.
  virtual void ApplyBlendState(int mode);

  // Testing one entry is enough, because all entries are set and cleared together.
  bool HasBlendStates() const { return mBlendStates[0] != 0; }
  // A texture about to be deleted stops being the current texture.
  void ForgetTexture(iTexture* texture);

 private:
  // Returns room for at least count vertices. The pointer may become invalid at the next call,
  // which can reallocate the array.
  ScreenVertex* Scratch(size_t count);
  // Queues count points (already converted into the scratch array).
  template <typename Point>
  void Convert(const Point* points, size_t count, ScreenVertex* out);
  template <typename Point>
  void Triangles(const Point* points, unsigned triangleCount, const uint16_t* indices, unsigned vertexCount,
                 bool textured);
  template <typename Point>
  bool Primitive(D3DPRIMITIVETYPE type, const Point* points, unsigned count, const uint16_t* indices, bool textured);
  template <typename Point>
  void Lines(const Point* points, unsigned lineCount, bool strip);
  // Shared by the three loading calls. It returns null when the image header cannot be read, and
  // otherwise a plain or a tiled texture, depending on the device's size limits.
  iTexture* MakeTexture(const void* data, size_t size, D3DFORMAT format, D3DPOOL pool, bool preload,
                        bool fileOwnFormat, bool tiledTakesFileFormat);

  // Zero means not created; a created mode holds its own number plus one.
  DWORD mBlendStates[BlendMode::Count] = {};
  // Not owned: the class has no destructor that would delete it, so the device must outlive the
  // renderer.
  cGraphicsDevice* mDevice;
  // By default the shadow lies one pixel to the right and one below, in opaque black.
  int mShadowOffsetX = 1;
  int mShadowOffsetY = 1;
  ArgbColor mShadowColor = 0xFF000000u;
  // Kept between draws so that a draw allocates only when it needs more vertices than any before
  // it since the last release.
  std::vector<ScreenVertex> mScratch;
  // Has no defined contents until SetCornerColors fills it; it is read only through gCornerColors,
  // which is pointed here after the copy.
  ArgbColor mCornerStore[4];
};

}  // namespace quillonu
