// The 2-D renderer: texture, font and bitmap-font factories, drawing state and
// drawing. Drawing is queued and reaches the screen at iGraphicsDevice::EndScene
// in the order it was issued.
#pragma once

#include "quillonu/font.h"
#include "quillonu/texture.h"
#include "quillonu/types.h"
#include "quillonu/video.h"

// A vertex as the device draws it: position in back-buffer pixels, depth,
// reciprocal w (always 1), colour and one texture coordinate.
struct ScreenVertex {
  float x, y, z, rhw;
  ArgbColor diffuse;
  float u, v;
};
static_assert(sizeof(ScreenVertex) == 28, "ScreenVertex is 28 bytes");

// Input points of the primitive slots. Points without a colour take the
// current colour; points without texture coordinates draw untextured.
struct Vertex2D {
  float x, y;
};
struct ColorVertex2D {
  float x, y;
  ArgbColor color;
};
struct TexVertex2D {
  float x, y, u, v;
};
struct ColorTexVertex2D {
  float x, y, u, v;
  ArgbColor color;
};

// The twelve blend modes of SetBlendMode. "Modulate" multiplies the texture by
// the vertex colour; an untextured draw reads the texture as opaque white.
namespace BlendMode {
enum : int {
  Replace = 0,
  ReplaceModulate = 1,
  Add = 2,
  AddColor = 3,
  Invert = 4,
  InvertSubtract = 5,
  Multiply = 6,
  MultiplyModulate = 7,
  AlphaBlend = 8,
  AlphaBlendModulate = 9,
  AlphaTest = 10,
  AlphaTestModulate = 11,
  Count = 12
};
}  // namespace BlendMode

// Text alignment of DrawFontText: anything else is left.
namespace TextAlign {
enum : int { Left = 0, Right = 2, Center = 3 };
}  // namespace TextAlign

// style bits of the font factories.
namespace FontStyle {
enum : int { Bold = 1, Italic = 2 };
}  // namespace FontStyle

class iRenderer2D {
 public:
  // Factories. The current colour is the colour key of every texture load
  // (a texel equal to it becomes transparent black; 0 keys nothing).
  virtual iTexture* LoadTexture(const char16_t* path) = 0;                                            // 0
  virtual iTexture* LoadTextureEx(const char16_t* path, D3DFORMAT format, D3DPOOL pool, bool preload) = 0;  // 1
  virtual iTexture* LoadTextureFromMemory(const void* data, unsigned size, int ignored, D3DPOOL pool,
                                          bool preload) = 0;                                           // 2
  virtual iTexture* CreateTexture(unsigned width, unsigned height) = 0;                               // 3
  virtual iTexture* CreateTextureEx(unsigned width, unsigned height, D3DFORMAT format, D3DPOOL pool) = 0;  // 4
  virtual iFont* CreateAtlasFont(const char16_t* face, int pointSize, int style) = 0;                 // 5
  virtual iFont* CreateD3DXFont(const char16_t* face, int pointSize, int style) = 0;                  // 6
  virtual iFont* CreateAtlasFontEx(const char16_t* face, int pointSize, int style, int codePage,
                                   bool fixedPitch) = 0;                                               // 7
  virtual iBitmapFont* LoadBitmapFontFromMemory(const void* data, unsigned size) = 0;                 // 8
  virtual iBitmapFont* LoadBitmapFont(const char16_t* path) = 0;                                      // 9

  // Device state of the blend modes: build after every device creation, mode
  // change or reset; release before them. Building resets the colour to white.
  virtual void CreateBlendStates() = 0;                                                               // 10
  virtual void ReleaseBlendStates() = 0;                                                              // 11

  // Drawing state.
  virtual void SetBlendMode(int mode) = 0;                                                            // 12
  virtual void Reserved(int) = 0;                                                                     // 13
  virtual void SetColor(ArgbColor color) = 0;                                                         // 14
  // Four corner colours (top-left, top-right, bottom-right, bottom-left) for
  // textured quads and glyph-atlas text; copied. Null returns to the colour.
  virtual void SetCornerColors(const ArgbColor* colors) = 0;                                          // 15
  virtual void SetTexture(iTexture* texture) = 0;                                                     // 16
  // Draws the source part of the current texture (null = whole) into dest
  // (null = at the source position), turned by angle degrees clockwise about
  // pivot (null = the centre).
  virtual void DrawTexture(const RECT* source, const RECT* dest, const float* pivot = nullptr,
                           float angleDegrees = 0.0f) = 0;                                            // 17
  virtual void SetTextureFilter(int mode) = 0;                                                        // 18

  // Text.
  virtual void DrawBitmapText(iBitmapFont* font, int x, int y, const char16_t* text) = 0;             // 19
  virtual void DrawFontText(iFont* font, int x, int y, const char16_t* text, int alignment) = 0;      // 20
  virtual void DrawAtlasText(iFont* font, int x, int y, const char16_t* text, float scale, int ignored) = 0;  // 21
  virtual void DrawBitmapTextShadowed(iBitmapFont* font, int x, int y, const char16_t* text) = 0;     // 22
  virtual void DrawFontTextShadowed(iFont* font, int x, int y, const char16_t* text, int alignment) = 0;  // 23
  virtual void DrawAtlasTextShadowed(iFont* font, int x, int y, const char16_t* text, float scale,
                                     int ignored) = 0;                                                 // 24

  virtual void SetShadowColor(ArgbColor color) = 0;                                                   // 25
  virtual ArgbColor GetShadowColor() = 0;                                                             // 26
  virtual void SetShadowOffset(int dx, int dy) = 0;                                                   // 27
  virtual void GetShadowOffset(int* dx, int* dy) = 0;                                                 // 28
  // Depth of what is drawn next: clamp(depth, 1, 10) maps to z 0.0 .. 0.9; a
  // larger value stays in front whatever the drawing order.
  virtual void SetDepth(float depth) = 0;                                                             // 29

  // Lines, triangles and primitives (positions unshifted).
  virtual void DrawLines(const Vertex2D* points, unsigned lineCount, bool strip) = 0;                 // 30
  virtual void DrawColorLines(const ColorVertex2D* points, unsigned lineCount, bool strip) = 0;       // 31
  virtual void DrawTriangles(const Vertex2D* points, unsigned triangleCount, const uint16_t* indices,
                             unsigned vertexCount) = 0;                                                // 32
  virtual void DrawColorTriangles(const ColorVertex2D* points, unsigned triangleCount,
                                  const uint16_t* indices, unsigned vertexCount) = 0;                  // 33
  virtual void DrawTexTriangles(const TexVertex2D* points, unsigned triangleCount, const uint16_t* indices,
                                unsigned vertexCount) = 0;                                             // 34
  virtual void DrawColorTexTriangles(const ColorTexVertex2D* points, unsigned triangleCount,
                                     const uint16_t* indices, unsigned vertexCount) = 0;               // 35
  virtual bool DrawPrimitive(D3DPRIMITIVETYPE type, const Vertex2D* points, unsigned count) = 0;      // 36
  virtual bool DrawColorPrimitive(D3DPRIMITIVETYPE type, const ColorVertex2D* points, unsigned count) = 0;  // 37
  virtual bool DrawTexPrimitive(D3DPRIMITIVETYPE type, const TexVertex2D* points, unsigned count) = 0;  // 38
  virtual bool DrawColorTexPrimitive(D3DPRIMITIVETYPE type, const ColorTexVertex2D* points,
                                     unsigned count) = 0;                                              // 39
  virtual bool DrawIndexedPrimitive(D3DPRIMITIVETYPE type, const Vertex2D* points, unsigned count,
                                    const uint16_t* indices, int ignored) = 0;                         // 40
  virtual bool DrawIndexedColorPrimitive(D3DPRIMITIVETYPE type, const ColorVertex2D* points, unsigned count,
                                         const uint16_t* indices, int ignored) = 0;                    // 41
  virtual bool DrawIndexedTexPrimitive(D3DPRIMITIVETYPE type, const TexVertex2D* points, unsigned count,
                                       const uint16_t* indices, int ignored) = 0;                      // 42
  virtual bool DrawIndexedColorTexPrimitive(D3DPRIMITIVETYPE type, const ColorTexVertex2D* points,
                                            unsigned count, const uint16_t* indices, int ignored) = 0;  // 43

  // Plays a video file into a texture; null when it cannot be opened.
  virtual iVideo* OpenVideo(const char16_t* path) = 0;                                                // 44

  // (a << 24) | (r << 16) | (g << 8) | b as the shadow colour.
  void SetShadowColorRGBA(int r, int g, int b, int a) {
    SetShadowColor((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b));
  }
  // Draws the width x height block at (srcX, srcY) of the current texture at (destX, destY).
  void DrawTextureRegion(int srcX, int srcY, int destX, int destY, int width, int height,
                         const float* pivot = nullptr, float angle = 0.0f) {
    RECT source{srcX, srcY, srcX + width, srcY + height};
    RECT dest{destX, destY, destX + width, destY + height};
    DrawTexture(&source, &dest, pivot, angle);
  }

 protected:
  // The one renderer lives inside the engine library and is never deleted by callers.
  ~iRenderer2D() = default;
};
