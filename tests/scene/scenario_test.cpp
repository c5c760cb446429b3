// Scene 101 of the sample world played frame by frame through the scenario
// harness: New game enters it, the mouse at a screen edge scrolls the view
// and stops at the bounds, and the clock runs into the night, when the
// night pictures are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/state_game.h"
#include "app/shell/process.h"
#include "scene/game_logic.h"

namespace {

// Where the view shows the world, in world pixels: one cell right on screen
// is 80 pixels, one cell down 40.
struct ViewPoint {
  int x, y;
};
ViewPoint WorldPoint(const Scene::cMapScroller& v) {
  return {40 * (v.GetViewX() - v.GetViewY()) + v.GetPixelX(), 20 * (v.GetViewX() + v.GetViewY()) + v.GetPixelY()};
}

TEST(Scene101, NewGameEntersTheCourtyardAndDrawsItEveryFrame) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  EXPECT_EQ(game.CurrentScene(), 101);
  EXPECT_EQ(game.Level().GetWidth(), 56);
  EXPECT_EQ(game.LogCount("scene  [101] ----------------------------- "), 1);
  // The view shows the middle of the courtyard.
  const Scene::cMapScroller& v = game.View();
  EXPECT_TRUE(v.TopLeftHolds() && v.RightHolds() && v.LeftHolds() && v.BottomHolds());
  for (int frame = 0; frame < 3; ++frame) {
    game.Step(1);
    EXPECT_EQ(game.Device().mLog.front(), "clear 1");
    EXPECT_EQ(game.Device().mLog.back(), "present");
    const std::vector<int> ids = game.DrawnImageIds();
    // At least the floor diamonds (80 x 40, two a cell of 80 x 40) that cover the screen.
    EXPECT_GT(std::count_if(ids.begin(), ids.end(), [](int id) { return id >= 0; }), 2 * (1024 / 80) * (768 / 40));
  }
}

TEST(Scene101, TheMouseAtAnEdgeScrollsTheViewUntilTheBounds) {
  struct Case {
    const char* edge;
    int mx, my;  // mouse
    int dx, dy;  // world pixels per frame
  } cases[] = {
      {"right", 1023, 384, 20, 0}, {"left", 0, 384, -20, 0},   {"top", 512, 0, 0, -20},
      {"bottom", 512, 767, 0, 20}, {"middle", 512, 384, 0, 0}, {"top right corner", 1023, 2, 20, -20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    harness::Game game;
    ASSERT_TRUE(game.NewGame());
    game.MoveMouse(c.mx, c.my);
    const ViewPoint start = WorldPoint(game.View());
    game.Step(3);
    const ViewPoint moved = WorldPoint(game.View());
    EXPECT_EQ(moved.x - start.x, 3 * c.dx);
    EXPECT_EQ(moved.y - start.y, 3 * c.dy);
    // Held there, the view comes to rest inside its bounds and stays.
    game.Step(200);
    const ViewPoint rest = WorldPoint(game.View());
    game.Step(5);
    EXPECT_EQ(WorldPoint(game.View()).x, rest.x);
    EXPECT_EQ(WorldPoint(game.View()).y, rest.y);
    const Scene::cMapScroller& v = game.View();
    EXPECT_TRUE(v.TopLeftHolds() && v.RightHolds() && v.LeftHolds() && v.BottomHolds());
    if (c.dx || c.dy) EXPECT_TRUE(rest.x != moved.x || rest.y != moved.y);
  }
}

TEST(Scene101, TheClockRunsIntoTheNightAndTheNightPicturesAreDrawn) {
  harness::Options options;
  options.frameSeconds = 0.5;  // a game minute every fourth frame
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame());
  // The pictures of a day frame.
  game.Clock().SetDate(9, 3, 1, 12, 0);
  game.Step(1);
  const std::vector<int> dayIds = game.DrawnImageIds();
  const std::set<int> day(dayIds.begin(), dayIds.end());

  // The night pictures the level knows.
  std::set<int> nightPictures;
  for (int y = 0; y < game.Level().GetHeight(); ++y)
    for (int x = 0; x < game.Level().GetWidth(); ++x)
      for (Scene::MapTile* t = game.Level().GetCell(x, y); t; t = game.Level().GetNextTile(*t)) {
        if (t->mNightFloorImage) nightPictures.insert(t->mNightFloorImage);
        if (t->mNightObjectImage) nightPictures.insert(t->mNightObjectImage);
      }
  ASSERT_FALSE(nightPictures.empty()) << "scene 101 has no night pictures";
  for (int id : nightPictures) EXPECT_EQ(day.count(id), 0u) << id;

  // 22:58: two minutes later it is 23:00, the night window.
  game.Clock().SetDate(9, 3, 1, 22, 58);
  ASSERT_TRUE(game.StepUntil([&] { return game.Clock().GetHour() == 23; }, 20));
  game.Step(1);
  EXPECT_TRUE(game.Flag("night"));
  const std::vector<int> nightIds = game.DrawnImageIds();
  const int nightDraws = int(std::count_if(nightIds.begin(), nightIds.end(),
                                           [&](int id) { return nightPictures.count(id) > 0; }));
  EXPECT_GT(nightDraws, 0);
  // The ambient colour darkened with the light level.
  EXPECT_NE(game.Level().mAmbientColor.value, 0xFFFFFFFFu);
}

// At night the cells drawn with a night floor picture around a light point of
// the scene (light_point.csv: 101;25;25) carry its light for the persons on
// them: 80 one cell off on an axis, 50 on the point and two cells off; by day
// and away from the points nothing.
TEST(Scene101, CellsAroundALightPointAreLitAtNight) {
  harness::Options options;
  options.frameSeconds = 0.5;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame());
  struct Case {
    int x, y;
    int night;
  } cases[] = {{25, 25, 50}, {26, 25, 80}, {25, 24, 80}, {26, 27, 80}, {27, 27, 50}, {23, 23, 50}, {22, 25, 0}};
  auto lightOf = [&](const Case& c) {
    const Scene::MapTile* t = game.Level().GetCell(c.x, c.y);
    return t ? int(t->mLightPoint) : -1;
  };
  game.Clock().SetDate(9, 3, 1, 12, 0);
  game.Step(1);
  for (const Case& c : cases) EXPECT_EQ(lightOf(c), 0) << c.x << "," << c.y << " by day";

  game.Clock().SetDate(9, 3, 1, 22, 58);
  ASSERT_TRUE(game.StepUntil([&] { return game.Clock().GetHour() == 23; }, 20));
  game.Step(1);
  ASSERT_TRUE(game.Flag("night"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    const Scene::MapTile* t = game.Level().GetCell(c.x, c.y);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->mNightFloorImage, 0) << "the cell has no night picture";
    const auto [sx, sy] = game.CellToScreen(c.x, c.y);
    ASSERT_TRUE(sx > 0 && sy > 0 && sx < game.Width() && sy < game.Height()) << "the cell is not on screen";
    EXPECT_EQ(lightOf(c), c.night);
  }
}

}  // namespace

namespace {

// The image id the fountain's cell shows in the last frame (-1: none).
int FountainPicture(harness::Game& game) {
  for (int id : game.DrawnImageIds())
    if (id >= 12 && id <= 15) return id;
  return -1;
}

int Plays(harness::Game& game, const std::string& path) {
  const auto& played = game.Sound().mPlayed;
  return int(std::count(played.begin(), played.end(), path));
}

TEST(Scene101, TheFountainLoopsOverItsFourPicturesAndSplashesOnItsFirstFrame) {
  harness::Options options;
  options.frameSeconds = 0.13;  // one step of the fountain (8 a second) in every frame
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame());
  for (const char* missing : {"macros -> File not found", "Load Instance -> File not found",
                              "animated_instances.csv not found", "Corrupted Level"})
    EXPECT_EQ(game.LogCount(missing), 0) << missing;
  ASSERT_EQ(game.Level().mAnimationCount, 1);
  const Scene::LevelAnimation& fountain = game.Level().mAnimations[0];
  EXPECT_EQ(fountain.mX, 28);
  EXPECT_EQ(fountain.mY, 28);
  EXPECT_EQ(fountain.mMode, 1);
  EXPECT_EQ(fountain.mFrameCount, 4);
  EXPECT_EQ(fountain.mStep, 1);  // the level script set it running
  EXPECT_EQ(game.Level().GetCell(28, 28)->mAnimation, 0);

  // Only the animation's splash, not the fountain's own place sound of the day.
  game.Flags().RemoveFlag("day");
  game.Data().CollectPlaceSounds();
  // The view on the fountain: the listener is the view's centre (the music step).
  game.View().JumpTo(28, 28);
  const std::string splash = "data/sound/wav/splash.wav";
  std::vector<int> shown;
  for (int frame = 0; frame < 12; ++frame) {
    game.Step(1);
    shown.push_back(FountainPicture(game));
  }
  for (size_t i = 1; i < shown.size(); ++i) {
    ASSERT_GE(shown[i], 12) << i;
    EXPECT_EQ(shown[i], 12 + (shown[i - 1] - 12 + 1) % 4) << i;
  }
  // A splash for every step that left frame 0, which then shows frame 1 (13).
  const int leftFrame0 = int(std::count(shown.begin(), shown.end(), 13));
  EXPECT_EQ(leftFrame0, 3);
  EXPECT_EQ(Plays(game, splash), leftFrame0);

  // Far from the listener it is not heard. (Every view of the courtyard keeps
  // the fountain within hearing, and the music step puts the listener at the
  // view's centre in every frame it runs: the game is paused, so the music
  // step leaves the listener where the test puts it; the fountain goes on.)
  game.Data().MuteAudio(true);
  game.Data().SetListenerCell(2, 50);
  const int before = FountainPicture(game);
  game.Step(9);  // two rounds and one step
  EXPECT_NE(FountainPicture(game), before);
  EXPECT_EQ(Plays(game, splash), leftFrame0);
}

TEST(Scene101, AnimationSoundsPlayOnTheirFramesWhenTheRecordIsDue) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame());
  game.Data().SetListenerCell(28, 28);
  Scene::cGameLogic& logic = game.State().GetLogic();
  Scene::LevelAnimation& a = game.Level().mAnimations[0];
  struct Case {
    const char* what;
    int ids[2], frames[2];
    int frame, step;
    double wait;  // seconds since the record's last step
    int tick, wrong;  // plays of sound 2 ("tick") and 4 ("wrong")
  } cases[] = {
      {"first sound on its frame", {2, 4}, {1, 3}, 1, 1, 1.0, 1, 0},
      {"second sound on its frame", {2, 4}, {1, 3}, 3, 1, 1.0, 0, 1},
      {"both on one frame", {2, 4}, {2, 2}, 2, 1, 1.0, 1, 1},
      {"not on another frame", {2, 4}, {1, 3}, 0, 1, 1.0, 0, 0},
      {"not before it is due", {2, 4}, {1, 3}, 1, 1, 0.0, 0, 0},
      {"a stopped record still plays", {2, 4}, {1, 3}, 1, 0, 1.0, 1, 0},
      {"id 0 and -1 never play", {0, -1}, {1, 1}, 1, 1, 1.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.Sound().mPlayed.clear();
    a.mSoundIds[0] = c.ids[0];
    a.mSoundIds[1] = c.ids[1];
    a.mSoundFrames[0] = c.frames[0];
    a.mSoundFrames[1] = c.frames[1];
    a.mFrame = c.frame;
    a.mStep = c.step;
    a.mTimer.Restart();
    game.AdvanceClock(c.wait);
    GetFrameTimer().Tick();
    logic.UpdateLevelAnimations();
    EXPECT_EQ(Plays(game, "data/sound/wav/tick.wav"), c.tick);
    EXPECT_EQ(Plays(game, "data/sound/wav/wrong.wav"), c.wrong);
  }
}

}  // namespace
