// The view onto the scene's cell grid: the cell at the top-left of the
// screen, the pixel shift inside it, and the bounds it may scroll in. Tiles
// are diamonds 80 x 40: one tile right on screen is the step (x + 1, y - 1),
// one tile down (x + 1, y + 1). Scripts reach it as the global "MapScroller"
// (the four jumps and the lock).
#pragma once

namespace Scene {

class cMapScroller {
 public:
  static constexpr int kSpeed = 20;

  cMapScroller() { Reset(); }

  // View cell, pixel shift and remembered view 0; unlocked; steps = speed.
  void Reset();

  // The screen the view covers; the configured size unless set (tests).
  void SetScreenSize(int width, int height);
  int GetScreenWidth() const;
  int GetScreenHeight() const;

  int GetViewX() const { return mViewX; }
  int GetViewY() const { return mViewY; }
  int GetPixelX() const { return mPixelX; }
  int GetPixelY() const { return mPixelY; }
  int GetSpeed() const { return kSpeed; }
  int GetTilesAcross() const { return GetScreenWidth() / 80 + 2; }
  int GetTilesDown() const { return (2 * GetScreenHeight() + 178) / 40 + 2; }
  int GetOriginX() const { return mOriginX; }
  int GetOriginY() const { return mOriginY; }
  int GetRememberedX() const { return mRememberedX; }
  int GetRememberedY() const { return mRememberedY; }
  int GetLeft() const { return mLeft; }
  int GetTop() const { return mTop; }
  int GetRight() const { return mRight; }
  int GetBottom() const { return mBottom; }

  void SetSteps(int x, int y) {
    mStepX = x;
    mStepY = y;
  }
  // The four bounds, and the initial left and top.
  void SetBounds(int left, int top, int right, int bottom);
  // View cell and remembered cell.
  void SetView(int x, int y);
  // The pixel shift of the view (a remembered view brings its own).
  void SetPixel(int x, int y) {
    mPixelX = x;
    mPixelY = y;
  }
  // The level loader's start cell: the middle of the grid.
  void SetStart(int x, int y) { SetView(x, y); }
  void SetOrigin(int x, int y) {
    mOriginX = x;
    mOriginY = y;
  }
  void RememberView();

  void ScrollUp();
  void ScrollRight();
  void ScrollDown();
  void ScrollLeft();

  // Script "JumpTo": view near cell (x, y), inside the bounds.
  void JumpTo(int x, int y);
  // Script "SetLeftTop": sets the left and top view bounds only.
  void SetLeftTop(int left, int top);
  // Script "JumpToTeam": JumpTo the hero's cell.
  void JumpToTeam();
  // Script "JumpToCorner": view placed by screen-size offsets, inside the bounds.
  void JumpToCorner(int x, int y);

  // The four edge rules of the bounds.
  bool TopLeftHolds() const { return mViewX + mViewY >= mLeft + mTop; }
  bool BottomHolds(int extra = 4) const {
    return mViewX + mViewY + 2 * (GetScreenHeight() / 40) + extra <= mRight + mBottom;
  }
  bool RightHolds() const { return mViewX - mViewY + GetScreenWidth() / 40 <= mRight - mBottom; }
  bool LeftHolds() const { return mViewX - mViewY >= mLeft - mTop; }

  // While set, the script jumps do nothing. Read and written by scripts.
  bool mLocked = false;
  int mLeft = 0;
  int mTop = 0;
  int mRight = 0;
  int mBottom = 0;
  int mInitialLeft = 0;
  int mInitialTop = 0;

 private:
  // Scrolls back inside the bounds after a jump; `extra` is the bottom rule's
  // term. Stops when a step makes no progress (bounds with no room).
  void PullInside(int extra);

  int mPixelX = 0, mPixelY = 0;
  int mStepX = kSpeed, mStepY = kSpeed;
  int mOriginX = 0, mOriginY = 0;
  bool mClamping = false;
  int mRememberedX = 0, mRememberedY = 0, mRememberedPixelX = 0, mRememberedPixelY = 0;
  int mViewX = 0, mViewY = 0;
  int mScreenWidth = 0, mScreenHeight = 0;  // 0: the configuration's
};

}  // namespace Scene
