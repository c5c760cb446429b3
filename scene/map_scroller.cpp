#include "scene/map_scroller.h"

#include "gamedata/game_data.h"

namespace Scene {

// The view's cell and scroll steps come with the view itself; until then the
// jumps only honour the lock and tell the game that a script moved the view.
void cMapScroller::JumpTo(int, int) {
  if (mLocked) return;
  GetGameData().mViewMoved = 1;
}

void cMapScroller::JumpToCorner(int, int) {
  if (mLocked) return;
  GetGameData().mViewMoved = 1;
}

void cMapScroller::JumpToTeam() { GetGameData().mViewMoved = 1; }

void cMapScroller::SetLeftTop(int left, int top) {
  mLeft = left;
  mTop = top;
}

}  // namespace Scene
