// The 32-bit colour the renderer takes: 0xAARRGGBB.
#pragma once

#include <cstdint>

// Opaque white by default; converts to and from its 32-bit word.
struct ArgbColor {
  uint32_t value = 0xFFFFFFFFu;
  constexpr ArgbColor() = default;
  constexpr ArgbColor(uint32_t v) : value(v) {}
  constexpr operator uint32_t() const { return value; }
};
static_assert(sizeof(ArgbColor) == 4, "ArgbColor arrays are read as 32-bit words");
