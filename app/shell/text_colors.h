// Named text colours and the packing of four channels into a 32-bit colour.
#pragma once

#include <cstdint>

// ArgbColor, the colour the renderer takes, is the engine's (0xAARRGGBB, opaque white by default).
#include "quillonu/color.h"

// a << 24 | r << 16 | g << 8 | b; the arguments are not masked (callers pass 0-255).
constexpr uint32_t MakeColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

class cTextColors {
 public:
  static constexpr int kCount = 12;
  enum Entry { kCredits = 3, kDialog = 6, kDebugMenu = 10 };

  struct Rgb {
    int32_t r, g, b;
  };

  constexpr cTextColors()
      : mColors{{255, 255, 255}, {193, 36, 36},   {244, 44, 44},  {204, 225, 34}, {224, 245, 54}, {92, 200, 122},
                {155, 255, 245}, {150, 180, 210}, {0, 100, 0},    {0, 255, 0},    {8, 158, 220},  {13, 177, 245}} {}
  const Rgb& Get(int entry) const { return mColors[entry]; }
  // Opaque (or with the given alpha) colour of an entry.
  uint32_t Color(int entry, uint32_t alpha = 255) const {
    const Rgb& c = mColors[entry];
    return MakeColor(alpha, uint32_t(c.r), uint32_t(c.g), uint32_t(c.b));
  }
  // Scripts change the dialog colour; it stays until the next change.
  void SetDialogColor(int32_t r, int32_t g, int32_t b) { mColors[kDialog] = {r, g, b}; }

 private:
  Rgb mColors[kCount];
};

// Valid from static initialisation to program exit.
extern cTextColors* const gTextColors;
