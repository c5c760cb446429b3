#include "scene/map_scroller.h"

#include <gtest/gtest.h>

#include "gamedata/game_data.h"

namespace {

// A view on a 1024 x 768 screen with bounds that leave room.
class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mView.SetScreenSize(1024, 768);
    mView.SetBounds(0, 0, 120, 20);
    GetGameData().mViewMoved = 0;
    GetGameData().mScrollX = GetGameData().mScrollY = 0;
  }
  Scene::cMapScroller mView;
};

TEST_F(ScrollerTest, StepsMoveThePixelShiftAndTheCell) {
  struct Case {
    const char* name;
    void (Scene::cMapScroller::*step)();
    int steps;  // taken from pixel shift (0, 0) at cell (60, 0)
    int px, py, dx, dy, scrollX, scrollY;
  };
  const Case cases[] = {
      {"right 20", &Scene::cMapScroller::ScrollRight, 1, 20, 0, 0, 0, -20, 0},
      // 70 + 20 passes a tile: 10, cell (+1, -1); four steps of 20 make one cell.
      {"right 80", &Scene::cMapScroller::ScrollRight, 4, 0, 0, 1, -1, -80, 0},
      {"right 100", &Scene::cMapScroller::ScrollRight, 5, 20, 0, 1, -1, -100, 0},
      // From 0 to the left: 60 and the cell (-1, +1); offsets stay in 1..80.
      {"left 20", &Scene::cMapScroller::ScrollLeft, 1, 60, 0, -1, 1, 20, 0},
      // From 0 the first step already passes a tile, and the fourth another.
      {"left 80", &Scene::cMapScroller::ScrollLeft, 4, 80, 0, -2, 2, 80, 0},
      {"down 40", &Scene::cMapScroller::ScrollDown, 2, 0, 0, 1, 1, 0, -40},
      // From pixel y 0 upwards: 20 and cell (-1, -1); from 20: 40, same cell.
      {"up 20", &Scene::cMapScroller::ScrollUp, 1, 0, 20, -1, -1, 0, 20},
      {"up 40", &Scene::cMapScroller::ScrollUp, 2, 0, 40, -2, -2, 0, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::cMapScroller view;
    view.SetScreenSize(1024, 768);
    view.SetBounds(-200, -200, 400, 0);
    view.SetView(60, 0);
    GetGameData().mScrollX = GetGameData().mScrollY = 0;
    for (int i = 0; i < c.steps; ++i) (view.*c.step)();
    EXPECT_EQ(view.GetPixelX(), c.px);
    EXPECT_EQ(view.GetPixelY(), c.py);
    EXPECT_EQ(view.GetViewX(), 60 + c.dx);
    EXPECT_EQ(view.GetViewY(), c.dy);
    EXPECT_EQ(GetGameData().mScrollX, c.scrollX);
    EXPECT_EQ(GetGameData().mScrollY, c.scrollY);
  }
}

TEST_F(ScrollerTest, AStepPastAnEdgeIsTakenBack) {
  // At the right edge rule's limit a step right is undone by one step left.
  mView.SetBounds(0, 0, 80, 20);
  mView.SetView(20, 0);  // x - y + 1024/40 = 45 <= 60
  for (int i = 0; i < 200; ++i) mView.ScrollRight();
  EXPECT_TRUE(mView.RightHolds());
  // x - y moves by 2 a cell: the view stops within a cell of the edge.
  EXPECT_GE(mView.GetViewX() - mView.GetViewY() + 25, 59);
  for (int i = 0; i < 200; ++i) mView.ScrollUp();
  EXPECT_TRUE(mView.TopLeftHolds());
}

TEST_F(ScrollerTest, JumpToPlacesTheViewInsideTheBounds) {
  // At 1024 x 768 the view first goes to (x - 1024/80 - 4, y - 4).
  mView.SetBounds(-100, 100, 200, 0);
  mView.JumpTo(50, 60);
  EXPECT_EQ(mView.GetViewX(), 34);
  EXPECT_EQ(mView.GetViewY(), 56);
  EXPECT_EQ(GetGameData().mViewMoved, 1);
  // Tight bounds pull the view inside: every rule holds afterwards.
  mView.SetBounds(2, 24, 53, 31);
  mView.JumpTo(0, 0);
  EXPECT_TRUE(mView.TopLeftHolds() && mView.BottomHolds() && mView.LeftHolds() && mView.RightHolds());
  mView.JumpTo(200, 200);
  EXPECT_TRUE(mView.TopLeftHolds() && mView.BottomHolds() && mView.LeftHolds() && mView.RightHolds());
}

TEST_F(ScrollerTest, JumpToCornerPlacesByScreenWidth) {
  struct Case {
    int width, height, x, y;
  } cases[] = {{1024, 768, 32, 27}, {1280, 1024, 29, 25}, {1440, 900, 29, 27}, {1600, 900, 5, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    Scene::cMapScroller view;
    view.SetScreenSize(c.width, c.height);
    view.SetBounds(-100, 100, 200, 0);
    view.SetView(5, 6);
    view.JumpToCorner(50, 30);
    EXPECT_EQ(view.GetViewX(), c.x);
    EXPECT_EQ(view.GetViewY(), c.y);
  }
}

TEST_F(ScrollerTest, ALockedViewIgnoresTheScriptJumps) {
  mView.SetBounds(-100, -100, 200, 0);
  mView.SetView(7, 8);
  mView.mLocked = true;
  mView.JumpTo(50, 60);
  mView.JumpToCorner(50, 60);
  EXPECT_EQ(mView.GetViewX(), 7);
  EXPECT_EQ(mView.GetViewY(), 8);
  EXPECT_EQ(GetGameData().mViewMoved, 0);
  // JumpToTeam still says the view moved.
  mView.JumpToTeam();
  EXPECT_EQ(GetGameData().mViewMoved, 1);
  mView.Reset();
  EXPECT_FALSE(mView.mLocked);
}

TEST_F(ScrollerTest, BoundsWithoutRoomEndTheJump) {
  // Left and right rules cannot both hold, nor top and bottom: the jump ends
  // (the loops are capped) and says so in the log.
  mView.SetBounds(10, 10, 12, 12);
  mView.JumpTo(40, 40);
  mView.SetLeftTop(100, -100);
  mView.JumpTo(-5, 3);
  mView.JumpToCorner(7, 7);
  EXPECT_EQ(mView.GetLeft(), 100);
  EXPECT_EQ(mView.GetTop(), -100);
}

TEST_F(ScrollerTest, TilesAcrossAndDownCoverTheScreen) {
  EXPECT_EQ(mView.GetTilesAcross(), 1024 / 80 + 2);
  EXPECT_EQ(mView.GetTilesDown(), (2 * 768 + 178) / 40 + 2);
  mView.SetScreenSize(1440, 900);
  EXPECT_EQ(mView.GetTilesAcross(), 20);
  EXPECT_EQ(mView.GetTilesDown(), 51);
}

}  // namespace
