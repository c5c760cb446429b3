// The view onto the scene's cell grid. Scripts reach it as the global
// "MapScroller": the four jumps and the lock below. The rest of the view (its
// cell, pixel offsets, bounds and scroll steps) belongs to the view itself.
#pragma once

namespace Scene {

class cMapScroller {
 public:
  // Script "JumpTo": view near cell (x, y), inside the bounds.
  void JumpTo(int x, int y);
  // Script "SetLeftTop": sets the left and top view bounds only.
  void SetLeftTop(int left, int top);
  // Script "JumpToTeam": JumpTo the hero's cell.
  void JumpToTeam();
  // Script "JumpToCorner": view placed by screen-size offsets, inside the bounds.
  void JumpToCorner(int x, int y);

  // While set, the script jumps do nothing. Read and written by scripts.
  bool mLocked = false;
  int mLeft = 0;
  int mTop = 0;
};

}  // namespace Scene
