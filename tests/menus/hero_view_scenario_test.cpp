// The hero in view, played on the real game and the sample world through the
// scenario harness: on every scene entry of the home region (the lecture
// hall, back in the courtyard, the cafe, the airport, back in the cafe) and
// after walks that end facing every way, the hero standing still is drawn in
// the frame (his clip's picture, with opaque pixels, at his place), and his
// picture lies in the part of the screen the icon bar and the edges leave
// clear.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/clips/clip_player.h"
#include "gamedata/game_data.h"
#include "gui/menu_set.h"
#include "harness/harness.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

// Frames enough for any walk across a scene (at 60 frames a second).
constexpr int kWalkFrames = 60 * 120;

// Opaque pixels of the clip frame the hero shows now.
int OpaquePixels(const cClipPlayer& clip) {
  const uint32_t* pixels = clip.GetPixels();
  if (!clip.HasClip() || !pixels) return 0;
  const int side = clip.GetBufferSide();
  int n = 0;
  for (int y = 0; y < clip.GetFrameHeight() && y < side; ++y)
    for (int x = 0; x < clip.GetFrameWidth() && x < side; ++x) n += (pixels[y * side + x] >> 24) != 0;
  return n;
}

// The screen rectangle of the hero's picture as the drawing places it.
RECT HeroRect(const Character& hero) {
  const cClipPlayer& clip = hero.GetClipPlayer();
  const int dx = clip.GetPivotX() < 200 ? hero.GetDrawX() - clip.GetPivotX() : hero.GetDrawX();
  const int dy = clip.GetPivotY() < 200 ? hero.GetDrawY() - clip.GetPivotY() : hero.GetDrawY();
  return RECT{dx, dy, dx + clip.GetFrameWidth(), dy + clip.GetFrameHeight()};
}

class HeroInView : public ::testing::Test {
 protected:
  Character& Hero() { return *mGame.Data().mHero; }

  // Why the hero is not seen in the last frame, empty when he is: his clip's
  // picture is drawn at his place with opaque pixels, and it lies right of
  // the icon bar and inside the screen.
  std::string NotSeen() {
    Character* hero = mGame.Data().mHero;
    if (!hero) return "no hero";
    std::ostringstream why;
    const cClipPlayer& clip = hero->GetClipPlayer();
    const RECT r = HeroRect(*hero);
    bool drawn = false;
    for (const fake::Draw& d : mGame.Renderer().mDraws)
      drawn = drawn || (d.kind == fake::Draw::kTexture && d.dest.left == r.left && d.dest.top == r.top &&
                        d.dest.right == r.right && d.dest.bottom == r.bottom && (d.color >> 24) != 0);
    if (!drawn) why << "not drawn; ";
    if (OpaquePixels(clip) < 50) why << "his frame holds " << OpaquePixels(clip) << " opaque pixels; ";
    const int w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
    // The icon bar is 85 pixels wide; the view scrolls within 20 pixels of an edge.
    if (r.left < 90 || r.right > w - 20 || r.top < 20 || r.bottom > h - 20)
      why << "outside the clear screen at " << r.left << "," << r.top << " - " << r.right << "," << r.bottom << "; ";
    if (!why.str().empty())
      why << "clip " << hero->GetClipName() << " direction " << hero->GetDirection() << " state "
          << hero->GetAnimationState() << " type " << hero->GetStateType() << " scene " << mGame.CurrentScene()
          << " cell " << int(hero->GetX()) << "," << int(hero->GetY());
    return why.str();
  }
  // The hero stands: a second of frames in which he is seen in every one.
  void ExpectSeenWhileStanding(const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(Hero().IsWalking()) << "the hero should stand";
    for (int frame = 0; frame < 60; ++frame) {
      mGame.Step(1);
      const std::string why = NotSeen();
      ASSERT_EQ(why, "") << "frame " << frame;
    }
  }
  // The mouse off the scene's edges and the menus, so that the view stays.
  void RestMouse() { mGame.MoveMouse(GetConfig().mScreenWidth / 2 + 40, GetConfig().mScreenHeight / 2 + 30); }

  // The hero walks out of the scene by the exit to `target` (a click on a
  // cell of its area that the view shows, the view scrolled there by the
  // pointer at the screen's edge as a player does).
  void LeaveFor(int target) {
    const int from = mGame.CurrentScene();
    Scene::cMap& level = mGame.Level();
    const Scene::LevelExit* exit = nullptr;
    for (int i = 1; i < level.mExitCount && i < Scene::cMap::kMaxExits && !exit; ++i) {
      const Scene::LevelExit& e = level.mLevelExits[size_t(i)];
      if (e.mEnabled && e.mTargetScene == target) exit = &e;
    }
    ASSERT_NE(exit, nullptr) << "no open exit " << from << " -> " << target;
    const auto [x, y] = ScrollToArea(exit->mLeft, exit->mTop, exit->mRight, exit->mBottom);
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    mGame.ClickAt(sx, sy);
    RestMouse();
    ASSERT_TRUE(mGame.StepUntil([&] { return mGame.CurrentScene() == target && mGame.InScene(); }, kWalkFrames))
        << "the hero did not reach scene " << target << " from " << from;
    // The arrival: the hero stands where the way arrives
    // (find_place_after_jump.csv), or on the nearest free cell off the
    // scene's exits.
    ASSERT_TRUE(mGame.StepUntil([&] { return !Hero().IsWalking(); }, kWalkFrames));
    const JumpPlaceRecord* arrival = nullptr;
    for (const JumpPlaceRecord& row : mGame.Data().mJumpPlaces)
      if (!arrival && row.mSceneLeft == from && row.mSceneEntered == target) arrival = &row;
    ASSERT_NE(arrival, nullptr) << "no arrival place " << from << " -> " << target;
    EXPECT_LE(std::abs(int(Hero().GetX()) - arrival->mHeroX), 2) << "entering " << target;
    EXPECT_LE(std::abs(int(Hero().GetY()) - arrival->mHeroY), 2) << "entering " << target;
  }
  static bool Clear(int x, int y) {
    return x >= 130 && y >= 135 && x <= GetConfig().mScreenWidth - 60 && y <= GetConfig().mScreenHeight - 60;
  }
  std::pair<int, int> ScrollToArea(int left, int top, int right, int bottom) {
    const int mx = (left + right) / 2, my = (top + bottom) / 2;
    for (int i = 0; i < 2000; ++i) {
      std::pair<int, int> best{-1, -1};
      int bestDistance = 1 << 30;
      for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
          const auto [sx, sy] = mGame.CellToScreen(x, y);
          const int d = (x - mx) * (x - mx) + (y - my) * (y - my);
          if (Clear(sx, sy) && d < bestDistance) best = {x, y}, bestDistance = d;
        }
      if (best.first >= 0) return best;
      const auto [sx, sy] = mGame.CellToScreen(mx, my);
      const int w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
      mGame.MoveMouse(sx < 130 ? 2 : sx > w - 60 ? w - 3 : w / 2, sy < 135 ? 2 : sy > h - 60 ? h - 3 : h / 2);
      mGame.Step();
    }
    ADD_FAILURE() << "no cell of " << left << "," << top << " - " << right << "," << bottom << " came into view";
    return {mx, my};
  }

  void SetUp() override {
    // The persons' frames go through textures of the frame pool: the
    // recording renderer makes them, so the hero's draw is recorded.
    mGame.Renderer().mMakeTextures = true;
  }

  harness::Game mGame{harness::WithMenus()};
};

TEST_F(HeroInView, OnEveryEntryOfTheHomeRegionTheHeroStandsInView) {
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  RestMouse();
  ExpectSeenWhileStanding("the courtyard of a new game");
  // 101 -> 102 -> 101 -> 103 -> 158 -> 103 -> 101: every entry of the region.
  for (int target : {102, 101, 103, 158, 103, 101}) {
    ASSERT_NO_FATAL_FAILURE(LeaveFor(target));
    ExpectSeenWhileStanding("entered scene " + std::to_string(target));
  }
  // The phone's GPS map: its airport point takes the hero to scene 158.
  mGame.TapKey('M');
  mGame.Step();
  Scene::MenuPrototype* phone = GetMenuSet().Get(cMenuSet::kSMS);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.Data().mSmsOpen && phone->GetAlpha() == 255; }, 120));
  mGame.ClickAt(phone->mX + 173 + 205 + 5, phone->mY + 250 + 95 + 5);
  RestMouse();
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.CurrentScene() == 158 && mGame.InScene(); }, kWalkFrames));
  ASSERT_TRUE(mGame.StepUntil([&] { return !mGame.Data().mSmsOpen && !Hero().IsWalking(); }, kWalkFrames));
  ExpectSeenWhileStanding("the GPS to the airport");
}

// Walks that end in every direction the hero can face: after each he stands
// and is drawn.
TEST_F(HeroInView, AfterWalksEndingEveryWayTheHeroStandsDrawn) {
  ASSERT_TRUE(mGame.NewGame());
  ASSERT_TRUE(mGame.ConfirmWelcome());
  Character& hero = Hero();
  std::set<int> directions;
  // Walks of three cells each way (a nearer cell on the screen may lie under
  // the hero's own picture, where a click is no walk): each ends facing its way.
  const int steps[][2] = {{3, 0}, {3, 3}, {0, 3}, {-3, 3}, {-3, 0}, {-3, -3}, {0, -3}, {3, -3},
                          {2, 4}, {-2, 4}, {-4, 2}, {-4, -2}, {2, -4}, {4, -2}, {4, 2}, {-2, -4}};
  for (const auto& step : steps) {
    const int x = int(hero.GetX()) + step[0], y = int(hero.GetY()) + step[1];
    const Scene::MapTile* cell = mGame.Level().GetCell(x, y);
    if (!cell || cell->mWalk == 0 || mGame.Level().IsInExitArea(x, y)) continue;
    // A walk that ends on an exit's entry cell takes the exit.
    bool entry = false;
    for (int i = 0; i < mGame.Level().mExitCount && i < Scene::cMap::kMaxExits; ++i) {
      const Scene::LevelExit& e = mGame.Level().mLevelExits[size_t(i)];
      entry = entry || (e.mEnabled && e.mEntryX == x && e.mEntryY == y);
    }
    if (entry) continue;
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    if (!Clear(sx, sy)) continue;
    mGame.ClickAt(sx, sy);
    RestMouse();
    const int fromX = int(hero.GetX()), fromY = int(hero.GetY());
    ASSERT_TRUE(mGame.StepUntil(
        [&] { return !hero.IsWalking() && (int(hero.GetX()) != fromX || int(hero.GetY()) != fromY); }, kWalkFrames))
        << "the hero did not walk to " << x << "," << y;
    ASSERT_EQ(mGame.CurrentScene(), 101) << "a walk to " << x << "," << y << " left the courtyard";
    directions.insert(hero.GetDirection());
    ExpectSeenWhileStanding("after a walk to " + std::to_string(x) + "," + std::to_string(y));
  }
  EXPECT_GE(directions.size(), 6u) << "the walks ended facing too few ways";
}

}  // namespace
