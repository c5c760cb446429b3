// Animation macros of a level (macros.csv): multi-tile animated objects, one
// source piece per frame and part, and per part the cell offset from the
// object's anchor. Macro numbers run 1..kMaxMacros; slot 0 is not used.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Scene {

constexpr int kMaxMacros = 9;
constexpr int kMaxMacroParts = 50;
constexpr int kMaxMacroFrames = 40;

struct MacroPiece {
  int16_t mImage = 0;
  int16_t mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;  // right and bottom inclusive
  int16_t mOffsetX = 0, mOffsetY = 0;
};

struct MacroPart {
  int16_t mCellX = 0, mCellY = 0, mElevation = 0;  // from the object's anchor
};

struct LevelMacro {
  int mPartCount = 0;
  int mFrameCount = 0;
  std::vector<MacroPiece> mPieces;  // [frame * mPartCount + part]
  std::vector<MacroPart> mParts;

  const MacroPiece* Piece(int frame, int part) const {
    if (frame < 0 || frame >= mFrameCount || part < 0 || part >= mPartCount) return nullptr;
    return &mPieces[size_t(frame) * mPartCount + part];
  }
};

using LevelMacros = std::array<LevelMacro, kMaxMacros + 1>;

}  // namespace Scene
