/*
 * Moves the view over the cell grid. A scroll changes the pixel shift, carries whole tiles into
 * the view cell, and calls the opposite scroll when the result breaks an edge rule. A jump sets
 * the view cell outright and lets PullInside walk it back with those same scrolls, so the bounds
 * must be set first. The scrolls also shift mScrollX or mScrollY in the game data by the opposite
 * amount; placing a view cell directly does not.
 */
#include "scene/map_scroller.h"

#include <cmath>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "character/character.h"
#include "gamedata/game_data.h"

namespace Scene {

void cMapScroller::Reset() {
  mViewX = mViewY = 0;
  mPixelX = mPixelY = 0;
  mRememberedX = mRememberedY = mRememberedPixelX = mRememberedPixelY = 0;
  mLocked = false;
  mClamping = false;
  mStepX = mStepY = kSpeed;
}

void cMapScroller::SetScreenSize(int width, int height) {
  mScreenWidth = width;
  mScreenHeight = height;
}
int cMapScroller::GetScreenWidth() const { return mScreenWidth > 0 ? mScreenWidth : GetConfig().GetWidth(); }
int cMapScroller::GetScreenHeight() const { return mScreenHeight > 0 ? mScreenHeight : GetConfig().GetHeight(); }

void cMapScroller::SetBounds(int left, int top, int right, int bottom) {
  mLeft = mInitialLeft = left;
  mTop = mInitialTop = top;
  mRight = right;
  mBottom = bottom;
}

void cMapScroller::SetView(int x, int y) {
  mViewX = mRememberedX = x;
  mViewY = mRememberedY = y;
}

void cMapScroller::RememberView() {
  mRememberedX = mViewX;
  mRememberedY = mViewY;
  mRememberedPixelX = mPixelX;
  mRememberedPixelY = mPixelY;
}

void cMapScroller::ScrollRight() {
  mPixelX += mStepX;
  GetGameData().mScrollX -= mStepX;
  // 80 pixels are one tile: at shift 60 a step of 20 gives 80, which becomes shift 0 one tile
  // further right.
  while (mPixelX >= 80) {
    mPixelX -= 80;
    ++mViewX;
    --mViewY;
  }
  // mClamping keeps the undoing step from checking its own edge; with bounds too narrow for the
  // screen the two scrolls would call each other without end.
  if (!RightHolds() && !mClamping) {
    mClamping = true;
    ScrollLeft();
    mClamping = false;
  }
}

void cMapScroller::ScrollLeft() {
  mPixelX -= mStepX;
  GetGameData().mScrollX += mStepX;
  // A shift of 0 wraps too: from 20 a step of 20 ends at 80 in the tile to the left, which is the
  // same place on screen.
  while (mPixelX <= 0) {
    mPixelX += 80;
    --mViewX;
    ++mViewY;
  }
  if (!LeftHolds() && !mClamping) {
    mClamping = true;
    ScrollRight();
    mClamping = false;
  }
}

void cMapScroller::ScrollDown() {
  mPixelY += mStepY;
  GetGameData().mScrollY -= mStepY;
  while (mPixelY >= 40) {
    mPixelY -= 40;
    ++mViewX;
    ++mViewY;
  }
  if (!BottomHolds() && !mClamping) {
    mClamping = true;
    ScrollUp();
    mClamping = false;
  }
}

void cMapScroller::ScrollUp() {
  mPixelY -= mStepY;
  GetGameData().mScrollY += mStepY;
  while (mPixelY <= 0) {
    mPixelY += 40;
    --mViewX;
    --mViewY;
  }
  if (!TopLeftHolds() && !mClamping) {
    mClamping = true;
    ScrollDown();
    mClamping = false;
  }
}

void cMapScroller::PullInside(int extra) {
  // Each loop moves the view one step towards its edge. Bounds with no room
  // for the screen would make two loops undo each other for ever: every loop
  // is capped, and a view that still breaks a rule afterwards is logged.
  const int cap = 4 * (std::abs(mRight) + std::abs(mBottom) + std::abs(mLeft) + std::abs(mTop) +
                       std::abs(mViewX) + std::abs(mViewY) + 64);
  int n = 0;
  // The first two loops change only x + y and the last two only x - y, so settling one axis cannot
  // upset the other.
  for (n = 0; !TopLeftHolds() && n < cap; ++n) ScrollDown();
  for (n = 0; !BottomHolds(extra) && n < cap; ++n) ScrollUp();
  for (n = 0; !RightHolds() && n < cap; ++n) ScrollLeft();
  for (n = 0; !LeftHolds() && n < cap; ++n) ScrollRight();
  if (!TopLeftHolds() || !BottomHolds(extra) || !RightHolds() || !LeftHolds())
    GetLog().Warning(u"MapScroller: the view bounds (%d, %d, %d, %d) leave no room for the screen", mLeft, mTop,
                     mRight, mBottom);
}

void cMapScroller::JumpTo(int x, int y) {
  if (mLocked) return;
  // PullInside counts steps, and a step of 0 would use up its cap without moving.
  SetSteps(kSpeed, kSpeed);
  // At width 1024, JumpTo(100, 90) counts 14 tiles across and starts from view cell (84, 86),
  // before any pull inside the bounds.
  mViewX = x - GetTilesAcross() - 2;
  mViewY = y - 4;
  PullInside(4);
  GetGameData().mViewMoved = 1;
}

void cMapScroller::JumpToCorner(int x, int y) {
  if (mLocked) return;
  SetSteps(kSpeed, kSpeed);
  int extra = 4;
  switch (GetScreenWidth()) {
    case 1024: mViewX = x - 18, mViewY = y - 3; break;
    case 1280: mViewX = x - 21, mViewY = y - 5, extra = 5; break;
    case 1440: mViewX = x - 21, mViewY = y - 3, extra = 5; break;
    default: break;
  }
  PullInside(extra);
  GetGameData().mViewMoved = 1;
}

void cMapScroller::JumpToTeam() {
  cGameData& game = GetGameData();
  game.mViewMoved = 1;
  // Without a hero the view stays where it is.
  if (const Character* hero = game.mHero)
    JumpTo(static_cast<int>(hero->GetX()), static_cast<int>(hero->GetY()));
}

// mInitialLeft and mInitialTop keep the values from SetBounds.
void cMapScroller::SetLeftTop(int left, int top) {
  mLeft = left;
  mTop = top;
}

}  // namespace Scene
