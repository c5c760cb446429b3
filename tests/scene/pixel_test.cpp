// Scene 101 drawn by the engine itself on an off-screen window, read back as
// pixels: the night pictures darken the lawn at 23:00 and the fountain's
// pictures change from frame to frame and come round again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "character/character.h"
#include "harness/harness.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

int Brightness(uint32_t c) { return int((c >> 16) & 255) + int((c >> 8) & 255) + int(c & 255); }

// Pixels of a rectangle of the screen.
std::vector<uint32_t> Box(const harness::Game& game, const std::vector<uint32_t>& pixels, int x0, int y0, int w,
                          int h) {
  std::vector<uint32_t> out;
  for (int y = std::max(0, y0); y < std::min(game.Height(), y0 + h); ++y)
    for (int x = std::max(0, x0); x < std::min(game.Width(), x0 + w); ++x)
      out.push_back(pixels[size_t(y) * size_t(game.Width()) + size_t(x)]);
  return out;
}

harness::Options RealEngine(double frameSeconds) {
  harness::Options options;
  options.realEngine = true;
  options.frameSeconds = frameSeconds;
  return options;
}

TEST(Scene101Pixels, TheLawnIsDrawnWithItsNightPicturesAt23) {
  harness::Game game(RealEngine(0.5));
  ASSERT_TRUE(game.NewGame());
  // The hero starts on the fountain: it steps aside for the probes.
  if (Character* hero = game.Data().mHero) hero->SetPlace(36.5f, 34.5f);
  game.MoveMouse(20, 20);  // the cursor away from the probes, off the scrolling edges (10 pixels)
  game.Clock().SetDate(9, 3, 1, 12, 0);
  game.Step(2);
  // A lawn cell in the middle of the screen, away from paths, trees and lamps.
  int probeX = 0, probeY = 0;
  for (int d = 0; d < 200 && !probeX; ++d) {
    const int x = game.View().GetViewX() + 6 + d % 20, y = game.View().GetViewY() + 2 + d / 20;
    const Scene::MapTile* t = game.Level().GetCell(x, y);
    // No object stands on the cell, nor on the cells in front of it whose
    // objects (up to 140 pixels high) are drawn over it.
    bool clear = true;
    for (int d2 = 0; d2 <= 3 && clear; ++d2)
      for (int e2 = 0; e2 <= 3 && clear; ++e2) {
        const Scene::MapTile* n = game.Level().GetCell(x + d2, y + e2);
        clear = !n || !game.Level().GetNextTile(*n);
      }
    if (t && clear && t->mNightFloorImage != 0 && t->mTerrain == 0) {
      const auto p = game.CellToScreen(x, y);
      if (p.first < 100 || p.first > game.Width() - 100 || p.second < 100 || p.second > game.Height() - 100) continue;
      probeX = p.first;
      probeY = p.second;
    }
  }
  ASSERT_GT(probeX, 0);
  const uint32_t dayPixel = game.Capture()[size_t(probeY) * size_t(game.Width()) + size_t(probeX)];

  game.Clock().SetDate(9, 3, 1, 22, 58);
  ASSERT_TRUE(game.StepUntil([&] { return game.Clock().GetHour() == 23; }, 20));
  game.Data().mClockRate = 1e9;  // 23:00 stays
  game.Step(1);
  ASSERT_TRUE(game.Flag("night"));
  const uint32_t nightPixel = game.Capture()[size_t(probeY) * size_t(game.Width()) + size_t(probeX)];
  // Without the story's "night" the lawn keeps its day picture in the night's
  // ambient colour: the night picture is another one.
  game.Flags().RemoveFlag("night");
  game.Step(1);
  const uint32_t tinted = game.Capture()[size_t(probeY) * size_t(game.Width()) + size_t(probeX)];
  EXPECT_GT(Brightness(dayPixel), 150) << std::hex << dayPixel;
  EXPECT_LT(Brightness(nightPixel), Brightness(dayPixel) / 2) << std::hex << dayPixel << " " << nightPixel;
  const int apart = std::abs(int((nightPixel >> 16) & 255) - int((tinted >> 16) & 255)) +
                    std::abs(int((nightPixel >> 8) & 255) - int((tinted >> 8) & 255)) +
                    std::abs(int(nightPixel & 255) - int(tinted & 255));
  EXPECT_GT(apart, 20) << std::hex << nightPixel << " " << tinted;
}

TEST(Scene101Pixels, TheFountainChangesEveryFrameAndComesRoundAfterFour) {
  harness::Game game(RealEngine(0.13));  // one step of the fountain in every frame
  ASSERT_TRUE(game.NewGame());
  // The hero starts on the fountain: it steps aside for the probes.
  if (Character* hero = game.Data().mHero) hero->SetPlace(36.5f, 34.5f);
  game.MoveMouse(20, 20);
  game.Data().mClockRate = 1e9;  // the light stays as it is
  game.View().JumpTo(28, 28);
  game.Step(1);
  const auto [cx, cy] = game.CellToScreen(28, 28);
  // The fountain's picture: 80 x 90 above the cell's diamond.
  std::vector<std::vector<uint32_t>> frames;
  for (int k = 0; k < 5; ++k) {
    game.Step(1);
    frames.push_back(Box(game, game.Capture(), cx - 40, cy - 110, 80, 130));
  }
  ASSERT_FALSE(frames[0].empty());
  for (int k = 1; k < 4; ++k) EXPECT_NE(frames[size_t(k)], frames[size_t(k - 1)]) << k;
  EXPECT_EQ(frames[4], frames[0]);
}

}  // namespace
