// Outline fonts (iFont) and pre-rendered bitmap fonts (iBitmapFont). Both are
// made by the renderer's factories and belong to the caller.
#pragma once

#include "quillonu/types.h"

class iFont {
 public:
  virtual ~iFont() = default;                                      // 0
  virtual int GetSize() = 0;                                       // 1: point size given at creation
  // size[0] = width of the widest line, size[1] = height of all lines, in
  // pixels; {0, 0} for a null or empty text.
  virtual void MeasureText(const char16_t* text, int* size) = 0;   // 2
  virtual const char16_t* GetFaceName() = 0;                       // 3
};

class iBitmapFont {
 public:
  virtual ~iBitmapFont() = default;                                // 0
  virtual int GetHeight() = 0;                                     // 1: glyph height; 0 when not loaded
  virtual void MeasureText(const char16_t* text, int* size) = 0;   // 2
  virtual bool HasGlyph(int c) = 0;                                // 3
};
