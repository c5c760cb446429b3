// The seats of the sample world played through the scenario harness: for
// every bench and table place open to anybody, a click on its picture walks
// the hero to the place, he sits down turned as the place says, and the
// frame draws him on the bench or at the desk: his figure and the picture
// overlap on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/clips/clip_player.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

struct Box {
  int left, top, right, bottom;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && top < o.bottom && o.top < bottom; }
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// The cell a table place's person faces (table places face along an axis).
std::pair<int, int> FacedCell(int x, int y, int direction) {
  switch (direction) {
    case 2: return {x, y + 1};
    case 6: return {x - 1, y};
    case 10: return {x, y - 1};
    case 14: return {x + 1, y};
    default: return {-1, -1};
  }
}

// The image id of the object on the cell (the first one of its stack).
int ObjectImageAt(Scene::cMap& level, int x, int y) {
  for (const Scene::MapTile* t = level.GetCell(x, y); t; t = level.GetNextTile(*t))
    if (const Scene::TileInfo* info = level.GetTileInfo(t->mObject)) return int(info->mImageId);
  return -1;
}

TEST(SeatScenario, TheHeroClicksEachSeatSitsThereAndIsDrawnAtItsPicture) {
  harness::Options options;
  options.frameSeconds = 0.05;
  harness::Game game(options);
  std::vector<VipPlaceRecord> seats;
  for (const VipPlaceRecord& v : game.Data().mVipPlaces)
    if ((v.mAnimation == "bench" || v.mAnimation == "table") && v.mUser == "-" && v.mEnabled &&
        (v.mKind == "s" || v.mKind == "u" || v.mKind == "p"))
      seats.push_back(v);
  ASSERT_GE(seats.size(), 4u) << "the world's benches and desks were not read";
  for (const VipPlaceRecord& seat : seats) {
    SCOPED_TRACE(seat.mName);
    ASSERT_TRUE(game.NewGame(seat.mScene));
    // The scene's pointer answers once the welcome is over.
    game.Flags().SetFlag("tutorial");
    Character* hero = game.Data().mHero;
    ASSERT_NE(hero, nullptr);
    const int x = int(seat.mPointX), y = int(seat.mPointY);
    const bool bench = seat.mAnimation == "bench";
    const auto [px, py] = bench ? std::pair{x, y} : FacedCell(x, y, seat.mDirection);
    const int picture = ObjectImageAt(game.Level(), px, py);
    if (picture < 0) {
      ADD_FAILURE() << "no picture at " << px << ", " << py;
      continue;
    }

    game.View().JumpTo(px, py);
    game.Step(2);
    game.MoveMouseToCell(px, py);
    game.Step(2);
    game.Click();
    if (!game.StepUntil([&] { return hero->GetStateType() == 1 && !hero->IsWalking(); }, 3000)) {
      ADD_FAILURE() << "the hero did not sit down; he is at " << hero->GetX() << ", " << hero->GetY();
      continue;
    }
    EXPECT_EQ(int(hero->GetX()), x);
    EXPECT_EQ(int(hero->GetY()), y);
    EXPECT_EQ(hero->GetDirection(), seat.mDirection);
    EXPECT_EQ(hero->GetClipName(), bench ? "waitsitbench" : "waitsittable");

    // One more frame, its drawing recorded.
    game.MoveMouse(game.Width() / 2, game.Height() / 2);
    game.Step(1);
    const auto [cx, cy] = game.CellToScreen(px, py);
    const fake::Draw* drawn = nullptr;
    int best = 1 << 30;
    for (const fake::Draw& d : game.Renderer().mDraws) {
      if (d.kind != fake::Draw::kTexture || game.ImageIdOf(d.texture) != picture) continue;
      const int off = std::abs((d.dest.left + d.dest.right) / 2 - cx) + std::abs(d.dest.bottom - cy);
      if (off < best) best = off, drawn = &d;
    }
    if (!drawn) {
      ADD_FAILURE() << "the picture was not drawn";
      continue;
    }
    const Box pictureBox{drawn->dest.left, drawn->dest.top, drawn->dest.right, drawn->dest.bottom};
    const cClipPlayer& clip = hero->GetClipPlayer();
    const Box figure{hero->GetDrawX() - clip.GetPivotX(), hero->GetDrawY() - clip.GetPivotY(),
                     hero->GetDrawX() - clip.GetPivotX() + clip.GetFrameWidth(),
                     hero->GetDrawY() - clip.GetPivotY() + clip.GetFrameHeight()};
    EXPECT_TRUE(figure.Overlaps(pictureBox))
        << "figure " << figure.left << "," << figure.top << " - " << figure.right << "," << figure.bottom << ", picture "
        << pictureBox.left << "," << pictureBox.top << " - " << pictureBox.right << "," << pictureBox.bottom;
    // On a bench the figure sits on the picture itself.
    if (bench) EXPECT_TRUE(pictureBox.Holds(hero->GetDrawX(), hero->GetDrawY()));
  }
}

}  // namespace
