// The frame of the running game through the scenario harness: the screenshot
// key and save thumbnails, the news ticker, the debug lines, the debug paint
// of places and exits, and the place grid of the bench and bed places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/files/file.h"
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/state_game.h"
#include "startmenu/sheet_fixture.h"

namespace {

namespace fs = std::filesystem;
using fake::Draw;

fs::path Native(const std::u16string& path) { return fs::path(txt::Utf16ToUtf8(path)); }

// Scene 101 entered, with the game minute standing still (a screenshot's
// name holds the minute).
class SceneFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    mGame.Data().mClockRate = 1e9;
    mGame.Step(1);
  }
  // Text draws of the last frame that show `text`.
  int TextDraws(const std::u16string& text) {
    int n = 0;
    for (const Draw& d : mGame.Renderer().Of(Draw::kText)) n += d.text == text;
    return n;
  }
  harness::Game mGame;
};

// ---- screenshots -------------------------------------------------------------

TEST_F(SceneFrame, PrintTakesTheWholeBackBufferThreeFramesLaterIntoTheUserFolder) {
  mGame.TapKey(plat::vk::kSnapshot);
  mGame.Step(1);  // frame N reads the key
  EXPECT_EQ(mGame.Data().mStepCounter, 1);
  mGame.Step(2);  // N+1, N+2
  EXPECT_TRUE(mGame.Device().mScreenshots.empty());
  mGame.Step(1);  // N+3: taken after it was presented
  ASSERT_EQ(mGame.Device().mScreenshots.size(), 1u);
  const fake::Device::Screenshot& shot = mGame.Device().mScreenshots[0];
  EXPECT_EQ(shot.presentsBefore, mGame.Device().mPresents);
  for (const RECT& r : {shot.source, shot.target}) {
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
  }
  const int minute = int(mGame.Clock().GetMinuteOfDay());
  const std::u16string expected =
      mGame.Data().mUserFolder + txt::FormatW(u"/screenshots/%d_101_1.jpg", minute);
  EXPECT_EQ(shot.path, expected);
  EXPECT_TRUE(fs::exists(Native(expected)));
  EXPECT_EQ(mGame.Data().mStepCounter, 0);
  EXPECT_EQ(mGame.Data().mScreenshotRequest, 0);
  EXPECT_EQ(mGame.Data().mScreenshotDelay, 2);
  EXPECT_EQ(mGame.LogCount("cStateGame: screenshot "), 1);
  // Nothing more follows.
  mGame.Step(5);
  EXPECT_EQ(mGame.Device().mScreenshots.size(), 1u);
}

TEST_F(SceneFrame, AScreenshotNeverOverwritesAnOlderPicture) {
  fs::create_directories(Native(mGame.Data().mUserFolder + u"/screenshots"));
  for (int n : {1, 2}) sheet_test::WriteBytes(Native(mGame.State().ScreenshotPath(n)), "OLD");
  for (int round = 0; round < 2; ++round) {
    mGame.TapKey(plat::vk::kSnapshot);
    mGame.Step(4);
  }
  ASSERT_EQ(mGame.Device().mScreenshots.size(), 2u);
  EXPECT_EQ(mGame.Device().mScreenshots[0].path, mGame.State().ScreenshotPath(3));
  EXPECT_EQ(mGame.Device().mScreenshots[1].path, mGame.State().ScreenshotPath(4));
  for (int n : {1, 2}) EXPECT_EQ(sheet_test::ReadBytes(Native(mGame.State().ScreenshotPath(n))), "OLD") << n;
  EXPECT_EQ(mGame.Data().mScreenshotDelay, 5);
}

TEST_F(SceneFrame, AHeldPrintKeyTakesOnePictureAndAFailedOneKeepsItsNumber) {
  mGame.Device().mScreenshotResult = E_FAIL;
  mGame.PressKey(plat::vk::kSnapshot);
  mGame.Step(12);
  mGame.ReleaseKey(plat::vk::kSnapshot);
  ASSERT_EQ(mGame.Device().mScreenshots.size(), 1u);
  EXPECT_EQ(mGame.LogCount("cannot be written"), 1);
  EXPECT_EQ(mGame.Data().mStepCounter, 0);
  EXPECT_EQ(mGame.Data().mScreenshotRequest, 0);
  EXPECT_EQ(mGame.Data().mScreenshotDelay, 1);
  // The next press tries the same number again, and succeeds.
  mGame.Device().mScreenshotResult = S_OK;
  mGame.TapKey(plat::vk::kSnapshot);
  mGame.Step(4);
  ASSERT_EQ(mGame.Device().mScreenshots.size(), 2u);
  EXPECT_EQ(mGame.Device().mScreenshots[1].path, mGame.State().ScreenshotPath(1));
}

TEST_F(SceneFrame, ASaveThumbnailIsTheScreenScaledIntoTheSaveFolder) {
  struct Case {
    std::u16string name;
    bool taken;
  } cases[] = {{u"my save", true}, {u"../outside", false}, {u"a\\b", false}, {u"", false}, {u"..", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(txt::Utf16ToUtf8(c.name));
    mGame.Device().mScreenshots.clear();
    mGame.Data().mSaveName = c.name;
    mGame.Data().mStepCounter = 1;  // what a save asks for
    mGame.Step(1);
    EXPECT_FALSE(Scene::cStateGame::MenusShown());
    mGame.Step(2);  // the third frame is captured
    EXPECT_EQ(mGame.Data().mStepCounter, 0);
    ASSERT_EQ(mGame.Device().mScreenshots.size(), c.taken ? 1u : 0u);
    if (!c.taken) continue;
    const fake::Device::Screenshot& shot = mGame.Device().mScreenshots[0];
    EXPECT_EQ(shot.source.right, 1024);
    EXPECT_EQ(shot.source.bottom, 768);
    EXPECT_EQ(shot.target.right, 407);
    EXPECT_EQ(shot.target.bottom, 257);
    // Drawn beside the thumbnail, then moved over it whole.
    EXPECT_EQ(shot.path, mGame.Data().mSaveFolder + u"/image_my save.new.png");
    EXPECT_FALSE(std::filesystem::exists(NativePath(shot.path)));
    std::ifstream in(NativePath(mGame.Data().mSaveFolder + u"/image_my save.png"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "SHOT 1");
  }
  // A picture the engine cannot write leaves the old thumbnail as it was.
  mGame.Device().mScreenshotResult = E_FAIL;
  mGame.Data().mSaveName = u"my save";
  mGame.Data().mStepCounter = 1;
  mGame.Step(3);
  EXPECT_EQ(mGame.LogCount("the old one is kept"), 1);
  std::ifstream in(NativePath(mGame.Data().mSaveFolder + u"/image_my save.png"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "SHOT 1");
  mGame.Device().mScreenshotResult = S_OK;
}

// A screenshot asked for while a quick save's thumbnail is pending: the
// screenshot is taken first and the save's thumbnail three frames after it.
TEST_F(SceneFrame, AScreenshotAndAQuickSaveTogetherGiveBothPictures) {
  auto& shots = mGame.Device().mScreenshots;
  mGame.TapKey(plat::vk::kF1 + 5);  // F6
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.Data().mThumbnailRequest == 1; }, 3));
  mGame.TapKey(plat::vk::kSnapshot);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.Data().mScreenshotRequest == 1; }, 3));
  ASSERT_EQ(mGame.Data().mThumbnailRequest, 1);
  ASSERT_TRUE(mGame.StepUntil([&] { return !shots.empty(); }, 6));
  EXPECT_EQ(shots[0].path, mGame.State().ScreenshotPath(1));
  EXPECT_FALSE(Scene::cStateGame::MenusShown());  // the thumbnail's frames show no menus
  ASSERT_TRUE(mGame.StepUntil([&] { return shots.size() == 2; }, 6));
  EXPECT_EQ(shots[1].path, mGame.Data().mSaveFolder + u"/image_quicksave.new.png");
  EXPECT_EQ(shots[1].target.right, 407);
  EXPECT_EQ(mGame.Data().mThumbnailRequest, 0);
  EXPECT_EQ(mGame.Data().mStepCounter, 0);
  // A later screenshot alone takes no thumbnail.
  mGame.TapKey(plat::vk::kSnapshot);
  mGame.Step(10);
  EXPECT_EQ(shots.size(), 3u);
}

TEST_F(SceneFrame, MenusAreHiddenFromThumbnailsAndFromScreenshotsWithLeftShift) {
  struct Case {
    int step;
    bool request, shift, shown;
  } cases[] = {{0, false, false, true}, {0, false, true, true},  {2, false, false, false},
               {1, true, false, true},  {1, true, true, false}};
  for (const Case& c : cases) {
    mGame.Data().mStepCounter = c.step;
    mGame.Data().mScreenshotRequest = c.request;
    plat::SetKeyDown(plat::vk::kLShift, c.shift);
    EXPECT_EQ(Scene::cStateGame::MenusShown(), c.shown) << c.step << c.request << c.shift;
  }
  plat::SetKeyDown(plat::vk::kLShift, false);
  mGame.Data().mStepCounter = 0;
  mGame.Data().mScreenshotRequest = 0;
}

// ---- news ticker -------------------------------------------------------------

TEST_F(SceneFrame, TheTickerScrollsTwoPixelsAFrameAndStopsOnceTheLineHasLeft) {
  // 43 characters of the fake 13-point font: 301 pixels.
  const std::u16string text(43, u'x');
  cGameData& game = mGame.Data();
  game.mNewsText = text;
  game.mNewsIndex = 1024;
  game.mNewsPending = 1;
  mGame.Step(1);
  auto texts = mGame.Renderer().Of(Draw::kText);
  auto line = std::find_if(texts.begin(), texts.end(), [&](const Draw& d) { return d.text == text; });
  ASSERT_NE(line, texts.end());
  EXPECT_EQ(line->x, 1022);
  EXPECT_EQ(line->y, 768 - 30);
  EXPECT_EQ(line->color, 0xFFC8C8FFu);
  // Bands under the line and the end caps over it.
  std::vector<Draw> bands = mGame.Renderer().Of(Draw::kColorTriangles);
  ASSERT_GE(bands.size(), 4u);
  EXPECT_FLOAT_EQ(bands[bands.size() - 4].points[0].y, 728.0f);
  EXPECT_EQ(bands[bands.size() - 4].points[0].color.value, 0xFF000064u);
  EXPECT_EQ(bands[bands.size() - 3].points[0].color.value, 0xFF000096u);
  EXPECT_FLOAT_EQ(bands[bands.size() - 2].points[0].x, 1024.0f - 40.0f);
  EXPECT_FLOAT_EQ(bands.back().points[0].x, 0.0f);
  // Frame 662 shows x = -300; frame 663 shows x = -302 and ends the ticker.
  mGame.Step(661);
  EXPECT_EQ(TextDraws(text), 1);
  EXPECT_EQ(game.mNewsIndex, -300);
  EXPECT_EQ(game.mNewsPending, 1);
  mGame.Step(1);
  EXPECT_EQ(TextDraws(text), 1);
  EXPECT_EQ(game.mNewsIndex, -302);
  EXPECT_EQ(game.mNewsPending, 0);
  mGame.Step(1);
  EXPECT_EQ(TextDraws(text), 0);
}

TEST_F(SceneFrame, TheTickerStaysOutOfPictures) {
  cGameData& game = mGame.Data();
  game.mNewsText = u"news of the day";
  game.mNewsIndex = 1024;
  game.mNewsPending = 1;
  mGame.TapKey(plat::vk::kSnapshot);
  mGame.Step(1);
  EXPECT_EQ(TextDraws(u"news of the day"), 1);
  for (int frame = 1; frame <= 3; ++frame) {
    mGame.Step(1);
    EXPECT_EQ(TextDraws(u"news of the day"), 0) << frame;
  }
  EXPECT_EQ(mGame.Device().mScreenshots.size(), 1u);
  mGame.Step(1);
  EXPECT_EQ(TextDraws(u"news of the day"), 1);
}

// ---- debug lines and the debug paint ----------------------------------------

TEST_F(SceneFrame, DebugLinesShowWithTheDebugSwitchUnlessADialogIsOpen) {
  cGameData& game = mGame.Data();
  cConfig& config = GetConfig();
  struct Case {
    const char* what;
    bool debug;
    uint8_t* open;
    int step;
    bool shown;
  } cases[] = {{"debug", true, nullptr, 0, true},          {"no debug switch", false, nullptr, 0, false},
               {"dialog", true, &game.mDialogOpen, 0, false}, {"speech", true, &game.mSpeechOpen, 0, false},
               {"context", true, &game.mContextOpen, 0, false}, {"picture pending", true, nullptr, 1, false}};
  // A talk partner at the hero's side: the persons' update keeps the speech
  // and context boxes open only while there is one.
  game.mTalkPartner = game.mHero;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    config.mDebug = c.debug;
    if (c.open) *c.open = 1;
    mGame.MoveMouseToCell(mGame.View().GetViewX() + 4, mGame.View().GetViewY() + 1);
    mGame.Step(1);
    game.mStepCounter = c.step;
    mGame.Step(1);
    if (c.open) *c.open = 0;
    std::vector<Draw> lines;
    for (const Draw& d : mGame.Renderer().Of(Draw::kText))
      if (d.x == 130) lines.push_back(d);
    if (!c.shown) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 2u);
    const std::string first = txt::Utf16ToUtf8(lines[0].text), second = txt::Utf16ToUtf8(lines[1].text);
    const int vx = mGame.View().GetViewX(), vy = mGame.View().GetViewY();
    EXPECT_EQ(first.rfind("scene [101] [", 0), 0u) << first;
    EXPECT_NE(first.find(txt::Format("XY[%5.2f/%5.2f]", vx + 4.5, vy + 1.5)), std::string::npos) << first;
    EXPECT_EQ(second, txt::Format("game time: [%02d:%02d] examen %d  corner (%d/%d )", mGame.Clock().GetPlayHours(),
                                  mGame.Clock().GetPlayMinutes(), game.mCurrentExam, vx + 18, vy + 3));
    EXPECT_EQ(lines[0].y, 768 - 56);
    EXPECT_EQ(lines[1].y, 768 - 36);
    EXPECT_EQ(lines[0].color, 0xFFFFFF00u);
  }
  config.mDebug = false;
  game.mStepCounter = 0;
}

TEST_F(SceneFrame, CellDiamondsAndLabelsAreDrawnOnlyWithTheirAnchorOnScreen) {
  Scene::cGameLogic& logic = mGame.State().GetLogic();
  struct Case {
    int x, y;
    bool drawn;
  } cases[] = {{0, 0, true}, {1024, 768, true}, {-1, 10, false}, {10, -1, false}, {1025, 10, false}, {10, 769, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    mGame.Renderer().mDraws.clear();
    logic.DrawCellDiamond(c.x, c.y, 1, 2, 3);
    logic.DrawDebugLabel(c.x, c.y, u"label", 200);
    const std::vector<Draw> triangles = mGame.Renderer().Of(Draw::kColorTriangles);
    if (!c.drawn) {
      EXPECT_TRUE(mGame.Renderer().mDraws.empty());
      continue;
    }
    ASSERT_EQ(triangles.size(), 3u);  // two halves of the diamond, the label's box
    const auto& left = triangles[0].points;
    EXPECT_FLOAT_EQ(left[0].x, float(c.x));
    EXPECT_FLOAT_EQ(left[0].y, float(c.y + 20));
    EXPECT_FLOAT_EQ(left[1].x, float(c.x + 40));
    EXPECT_FLOAT_EQ(triangles[1].points[1].x, float(c.x + 80));
    EXPECT_EQ(left[0].color.value, 0x69010203u);
  }
  // A label of two lines: the box from y - 40 to y + 5, the lines at y - 35 and y - 15.
  mGame.Renderer().mDraws.clear();
  logic.DrawDebugLabel(100, 300, u"first line#second line", 200);
  const std::vector<Draw> texts = mGame.Renderer().Of(Draw::kText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].y, 265);
  EXPECT_EQ(texts[1].y, 285);
  EXPECT_EQ(texts[0].x, 145);
  const std::vector<Draw> box = mGame.Renderer().Of(Draw::kColorTriangles);
  ASSERT_EQ(box.size(), 1u);
  EXPECT_FLOAT_EQ(box[0].points[0].y, 260.0f);
  EXPECT_FLOAT_EQ(box[0].points[2].y, 305.0f);
  EXPECT_EQ(mGame.Renderer().Of(Draw::kLines).size(), 4u);
}

TEST_F(SceneFrame, TheDebugPaintMarksTheScenesPlacesAndLabelsItsExits) {
  cGameData& game = mGame.Data();
  // Each place and exit in view: its label shows exactly when its anchor (the
  // corner of its cell, 20 lower) is on the screen.
  struct Mark {
    int x, y;
    std::u16string label;  // the first line ('#' breaks a label's lines)
    uint32_t color;
  };
  std::vector<Mark> marks;
  for (const VipPlaceRecord& v : game.mVipPlaces)
    if (v.mScene == 101) marks.push_back({v.mLeft, v.mTop, txt::Utf8ToUtf16(v.mName), 0x69FFFFFFu});
  for (const ExitRecord& e : game.mExits)
    if (e.mSet == 101 && e.mFlag == "-")
      marks.push_back({e.mExitX, e.mExitY, txt::FormatW(u"Exit to %d ", e.mTarget), 0x69FF00FFu});
  ASSERT_GE(marks.size(), 3u);
  int shown = 0;
  for (const Mark& m : marks) {
    SCOPED_TRACE(txt::Utf16ToUtf8(m.label));
    game.mShowDebugPlaces = 1;
    mGame.View().JumpTo(m.x, m.y);
    mGame.Step(1);
    game.mShowDebugPlaces = 0;
    const Scene::cMapScroller& v = mGame.View();
    const int x = 40 * ((m.x - m.y) - (v.GetViewX() - v.GetViewY())) - 40 - v.GetPixelX();
    const int y = 20 * ((m.x + m.y) - (v.GetViewX() + v.GetViewY())) - 20 - v.GetPixelY() + 20;
    const bool onScreen = x >= 0 && x <= 1024 && y >= 0 && y <= 768;
    int labels = 0, painted = 0;
    for (const Draw& d : mGame.Renderer().Of(Draw::kText)) labels += d.text == m.label && d.x == x + 45;
    for (const Draw& d : mGame.Renderer().Of(Draw::kColorTriangles)) painted += d.points[0].color.value == m.color;
    EXPECT_EQ(labels, onScreen ? 1 : 0);
    if (onScreen) EXPECT_GE(painted, 2);
    shown += onScreen;
  }
  EXPECT_EQ(shown, int(marks.size()));  // the world puts every one where the view can reach
  // Without the switch nothing of it is drawn.
  mGame.Step(1);
  for (const Draw& d : mGame.Renderer().Of(Draw::kColorTriangles)) {
    EXPECT_NE(d.points[0].color.value, 0x69FFFFFFu);
    EXPECT_NE(d.points[0].color.value, 0x69FF00FFu);
  }
}

// ---- place grid ---------------------------------------------------------------

TEST_F(SceneFrame, BenchAndBedPlacesOfTheSceneBlockTheirCells) {
  Scene::cMap& level = mGame.Level();
  auto marked = [&] {
    int n = 0;
    for (const auto& column : level.mPlaceGrid)
      for (uint8_t v : column) n += v;
    return n;
  };
  // The world's scene 101: two benches of one cell each, their points inside.
  EXPECT_EQ(marked(), 2);
  EXPECT_EQ(level.mPlaceGrid[24][18], 1);
  EXPECT_EQ(level.mPlaceGrid[18][24], 1);
  EXPECT_EQ(level.mPlaceGrid[28][29], 0);  // the fountain is no bench

  cGameData& game = mGame.Data();
  const std::vector<VipPlaceRecord> saved = game.mVipPlaces;
  auto place = [](int scene, const char* kind, float px, float py, int l, int t, int r, int b) {
    VipPlaceRecord v;
    v.mScene = scene;
    v.mKind = kind;
    v.mPointX = px;
    v.mPointY = py;
    v.mLeft = l;
    v.mTop = t;
    v.mRight = r;
    v.mBottom = b;
    return v;
  };
  struct Case {
    const char* what;
    VipPlaceRecord place;
    int count;
  } cases[] = {
      {"bench with its point apart", place(101, "s", 30.5f, 40.5f, 2, 3, 4, 3), 4},
      {"bed", place(101, "r", 10.2f, 10.9f, 10, 10, 10, 10), 1},
      {"other kind", place(101, "a", 10.5f, 10.5f, 10, 10, 12, 12), 0},
      {"other scene", place(102, "s", 10.5f, 10.5f, 10, 10, 12, 12), 0},
      {"rectangle past the grid", place(101, "p", -5.0f, 9000.0f, 50, 50, 400, 70000), 6 * 6},
      {"negative rectangle", place(101, "u", -1e9f, -1e9f, -300, -300, 1, 0), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.mVipPlaces = {c.place};
    Scene::BuildPlaceGrid(level);
    EXPECT_EQ(marked(), c.count);
  }
  game.mVipPlaces = saved;
}

}  // namespace
