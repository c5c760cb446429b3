// Drawing primitives over the engine renderer (centred text, filled and framed
// rectangles, lines, triangles, the mouse-in-rectangle test) and the GUI
// symbols sheet that draws hint boxes, single pictures and tiled frames.
#pragma once

#include <cstdint>
#include <string>

#include "gui/page_manager.h"
#include "quillonu/types.h"

class iFont;

// Text with its top at y, centred horizontally over [x, x + width). The flag changes nothing.
void DrawCenteredText(bool flag, const char16_t* text, int32_t x, int32_t y, int32_t width, iFont* font);
// Fills (x, y)-(x + w, y + h) with one colour; the current colour stays.
void FillRect(float x, float y, int32_t w, int32_t h, int32_t a, int32_t r, int32_t g, int32_t b);
// Outline in the current colour: top, bottom, left side, right side.
void DrawRectFrame(RECT rect);
// One line in the current colour.
void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// One filled triangle in the given colour.
void FillTriangle(const int32_t xs[3], const int32_t ys[3], int32_t a, int32_t r, int32_t g, int32_t b);
// left <= mouse x <= right and top <= mouse y <= bottom.
bool IsMouseInRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The first 511 characters of a text, cut to fit a width in `font`: a text of
// at most 10 characters stays whole; a longer one loses `step` characters at a
// time, followed by "...", until it is less than maxWidth - 10 wide or no more
// than `step` characters are left.
std::u16string FitTextToWidth(const std::u16string& text, int32_t maxWidth, size_t step, iFont* font);

class cGuiSymbols {
 public:
  static constexpr const char16_t* kFolder = u"data/gui/symbols";

  // Loads the sheet "data/gui/symbols".
  cGuiSymbols();
  cGuiSymbols(const cGuiSymbols&) = delete;
  cGuiSymbols& operator=(const cGuiSymbols&) = delete;

  // The pale yellow box of tooltips and cursor hints, lineCount * 16 + 5 high
  // (h is not used), black outline and a grey shadow right and below. Leaves
  // the current colour at the shadow grey.
  void DrawHintBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t lineCount);
  // One picture of the sheet at its natural size, untinted and opaque.
  void DrawPicture(const char16_t* name, int32_t x, int32_t y);
  // The name plate over a person: its display name in yellow on a plate of a
  // left cap, middle pieces and a right cap, 110 pixels above (x, y). Nothing
  // for the hero, an unknown uid, or while a conversation box is open.
  void DrawBar(int32_t uid, int32_t x, int32_t y, int32_t unused);
  // A frame of 30-pixel tiles "rahmen_1.tga" .. "rahmen_9.tga".
  void DrawFrame(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha);
  // Frees the sheet early (the destructor frees it otherwise).
  void Release() { mPage.Clear(); }

  CPageManager& GetPage() { return mPage; }

 private:
  CPageManager mPage;
};

// The one GUI-symbols object, created (and its sheet loaded) on first use.
cGuiSymbols& GetGuiSymbols();
// Frees the sheet of the GUI-symbols object if it was ever made.
void ReleaseGuiSymbols();
