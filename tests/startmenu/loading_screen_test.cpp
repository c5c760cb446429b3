// Loading screens: progress and its drawing, the scene gate, trips and their
// steps on the fake clock, and that every form ends.
#include "app/screens/loading_screen.h"

#include <gtest/gtest.h>

#include "app/shell/game_app.h"
#include "fake_engine.h"
#include "gamedata/game_data.h"
#include "menu_env.h"
#include "platform/text/text.h"
#include "sheet_fixture.h"

using namespace sheet_test;

namespace {

// Fixture for the loading screen tests. Base class members are built before SetUp runs, so the
// temporary folder, fake clock, recording engine and log capture already exist when the pictures
// are written.
class LoadingScreenTest : public menu_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    // Each picture file holds its own name as text. The fake renderer keeps that content with the
    // texture, so a test can tell which picture a draw used.
    for (const char* name : {"first1024.dds", "menu_loading_logo.dds", "menu_loading_balken1.dds",
                             "menu_loading_balken2.dds", "map1024.dds", "point1.png", "point2.png"}) {
      WriteBytes(mDir.Path() / "data/gui/images" / name, std::string("IMG 64 64 ") + name);
    }
    // The global points into this fixture, so TearDown must null it before mFont is destroyed.
    gFont16Bold = &mFont;
    cGameData& game = GetGameData();
    game.mLoadSavedGame = 0;
    // Scene 202 entered from 158 is one of the pairs that show a loading screen; with an ordinary
    // pair the other tests would record no draws.
    game.SetCurrentScene(202);
    game.SetPreviousScene(158);
    // The 1280 row for london is a decoy: at the configured width of 1024 a trip must start at
    // (100, 500), not at (1, 1).
    game.mCountries = {{1024, 100, 500, "london"}, {1280, 1, 1, "london"}, {1024, 320, 390, "usa"},
                       {1024, 110, 510, "germany"}};
  }
  void TearDown() override {
    gFont16Bold = nullptr;
    GetGameData().mCountries.clear();
    GetGameData().SetCurrentScene(0);
    GetGameData().SetPreviousScene(0);
  }
  // Finds draws by file content, so the argument must be the bare file name used in SetUp.
  std::vector<fake::Draw> DrawsOf(const std::string& picture) const {
    return mEngine.mRenderer.TextureDraws("IMG 64 64 " + picture);
  }

  fake::Font mFont{16, 1};
};

// Each case sets a total and a value, then checks the bar, the number and the shadowed text of the
// single frame that results.
TEST_F(LoadingScreenTest, ProgressIsClampedAndDrawnAsBarAndPercentage) {
  cLoadingScreen screen(-1);
  EXPECT_EQ(GetLoadingScreen(), &screen);
  screen.SetCaption(u"Loading");
  struct Case {
    int total, value;
    int percent, fill;
  };
  // The fill follows the whole percentage, not the exact ratio: 1 of 3 is 33 %, and 659 * 33 / 100
  // gives 217, where a true third would give 219. Values outside the range end at 0 or 100 %, and
  // totals of zero or less must not break the division.
  for (Case c : {Case{200, 50, 25, 164}, Case{10, 15, 100, 659}, Case{10, -3, 0, 0}, Case{0, 0, 0, 0},
                 Case{-5, 1, 100, 659}, Case{3, 1, 33, 217}}) {
    SCOPED_TRACE(testing::Message() << c.value << "/" << c.total);
    mEngine.mRenderer.mDraws.clear();
    screen.SetTotal(c.total);
    screen.SetProgress(c.value);
    auto fills = DrawsOf("menu_loading_balken2.dds");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].source.right, c.fill);
    // Source and destination are cut to the same width, so the bar is revealed and not stretched.
    EXPECT_EQ(fills[0].dest.right - fills[0].dest.left, c.fill);
    auto texts = mEngine.mRenderer.TextDraws();
    ASSERT_EQ(texts.size(), 2u);
    // The number is padded to three places, so 0, 25 and 100 % give texts of equal length and the
    // caption does not shift.
    std::u16string want = u"Loading: " + std::u16string(c.percent < 10 ? u"  " : (c.percent < 100 ? u" " : u"")) +
                          txt::Utf8ToUtf16(std::to_string(c.percent)) + u"%";
    EXPECT_EQ(texts[1].text, want);
    EXPECT_EQ(texts[0].color, 0xFF000028u);  // the shadow first
    EXPECT_EQ(texts[1].color, 0xFFB9CBFDu);
    EXPECT_EQ(texts[0].x, texts[1].x + 2);
  }
}

// Checks positions that come from centring on x = 512 and from fifths of the height. With integer
// division 768 / 5 is 153, so the logo starts at y = 153 and the bar frame at 768 - 306 = 462.
TEST_F(LoadingScreenTest, PlainLayoutAt1024x768) {
  cLoadingScreen screen(-1);
  screen.SetCaption(u"Scene");
  screen.SetTotal(10);
  screen.SetProgress(5);
  auto bg = DrawsOf("first1024.dds");
  ASSERT_EQ(bg.size(), 1u);
  EXPECT_EQ((std::vector<int>{bg[0].dest.left, bg[0].dest.top, bg[0].dest.right, bg[0].dest.bottom}),
            (std::vector<int>{0, 0, 1024, 768}));
  auto logo = DrawsOf("menu_loading_logo.dds");
  ASSERT_EQ(logo.size(), 1u);
  EXPECT_EQ(logo[0].dest.left, 512 - 394);
  EXPECT_EQ(logo[0].dest.top, 768 / 5);
  EXPECT_EQ(logo[0].source.right, 788);
  auto frame = DrawsOf("menu_loading_balken1.dds");
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].dest.left, 512 - 329);
  EXPECT_EQ(frame[0].dest.top, 768 - 2 * (768 / 5));
  // "Scene:  50%" is 11 characters of 7 pixels, 15 high.
  auto texts = mEngine.mRenderer.TextDraws();
  ASSERT_EQ(texts.size(), 2u);
  // 77 / 2 is 38, so the text starts at x = 474; its y is 462 - 20 - 10 - 7 = 425.
  EXPECT_EQ(texts[1].x, 512 - 77 / 2);
  EXPECT_EQ(texts[1].y, 768 - 2 * (768 / 5) - 20 - 10 - 15 / 2);
  // Exactly one frame is logged, so setting the caption and the total presents nothing;
  // SetProgress does.
  EXPECT_EQ(mEngine.mDevice.mLog, (std::vector<std::string>{"clear 1", "begin", "end", "present"}));
}

// The cases share one screen and add up: 0 and -4 each count as 1, 3 leads from 2 to 5, and 20
// stops at the total of 10.
TEST_F(LoadingScreenTest, AdvanceMovesAtLeastOne) {
  cLoadingScreen screen(-1);
  screen.SetTotal(10);
  for (auto [count, want] : {std::pair{0, 1}, {-4, 2}, {3, 5}, {20, 10}}) {
    screen.Advance(count);
    EXPECT_EQ(screen.GetValue(), want);
  }
}

TEST_F(LoadingScreenTest, OrdinaryScenePairsDrawNothingAndAreDone) {
  struct Case {
    int current, last;
    bool savedGame;
    bool shown;
  };
  // The direction and the exact number matter: 158 from 201 is shown, 158 from 200 is not. The
  // last case shows that a saved game brings up the screen for the pair 300 from 301.
  for (Case c : {Case{202, 158, false, true}, Case{702, 158, false, true}, Case{158, 201, false, true},
                 Case{158, 200, false, false}, Case{203, 158, false, false}, Case{802, 158, false, false},
                 Case{102, 158, false, false}, Case{300, 301, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.current << " from " << c.last);
    GetGameData().SetCurrentScene(c.current);
    GetGameData().SetPreviousScene(c.last);
    GetGameData().mLoadSavedGame = c.savedGame;
    mEngine.mDevice.mLog.clear();
    cLoadingScreen screen(-1);
    screen.SetTotal(10);
    screen.SetProgress(1);
    EXPECT_EQ(!mEngine.mDevice.mLog.empty(), c.shown);
    // A screen that is not shown counts as done at 1 of 10, so a caller waiting on IsDone is not
    // held up.
    EXPECT_EQ(screen.IsDone(), !c.shown);
  }
  // TearDown leaves this flag alone, so it is cleared here for tests of other fixtures.
  GetGameData().mLoadSavedGame = 0;
}

TEST_F(LoadingScreenTest, TripFromLondonToUsaStepsEveryHalfSecond) {
  cLoadingScreen screen(1);
  // The longer axis sets the step count: 220 / 22 = 10. The shorter one is spread over the same
  // steps, -110 / 10 = -11.
  EXPECT_TRUE(screen.HasRoute());
  // From (100, 500) to (320, 390): 10 steps along x, 5 along y.
  ASSERT_EQ(screen.GetSteps(), 10);
  EXPECT_DOUBLE_EQ(screen.GetStep().x, 22.0);
  EXPECT_DOUBLE_EQ(screen.GetStep().y, -11.0);
  screen.SetTotal(100);
  screen.SetProgress(100);
  EXPECT_TRUE(screen.GetTrail().empty());  // no time has passed
  // The load is complete, but a trip is done only when its last dot is set as well.
  EXPECT_FALSE(screen.IsDone());
  // The half second counts from the last dot, not from a fixed grid. A grid would set a third dot
  // at 1.5 s, where step 3 still expects two, because the second came at 1.2 s.
  for (int step = 1; step <= 10; ++step) {
    SCOPED_TRACE(step);
    mTime.Advance(0.3);  // 0.3 s since the last dot: not yet
    screen.SetProgress(100);
    EXPECT_EQ(int(screen.GetTrail().size()), step - 1);
    mTime.Advance(0.3);  // 0.6 s: the next dot
    screen.SetProgress(100);
    EXPECT_EQ(int(screen.GetTrail().size()), step);
    EXPECT_EQ(screen.IsDone(), step == 10);
  }
  const auto& trail = screen.GetTrail();
  ASSERT_EQ(trail.size(), 10u);
  EXPECT_TRUE(screen.IsDone());
  EXPECT_DOUBLE_EQ(trail.front().x, 100.0);
  EXPECT_DOUBLE_EQ(trail.front().y, 500.0);
  EXPECT_DOUBLE_EQ(trail.back().x, 100.0 + 9 * 22.0);  // one step short of the pin
  // The pin is drawn before the dots, so the dots lie over it.
  mEngine.mRenderer.mDraws.clear();
  screen.SetProgress(100);
  auto draws = mEngine.mRenderer.Of(fake::Draw::kTexture);
  // Background, pin and ten dots; a trip has neither bar nor text.
  ASSERT_EQ(draws.size(), 1u + 1u + 10u);
  EXPECT_EQ(draws[1].texture->mContent, "IMG 64 64 point1.png");
  EXPECT_EQ(draws[1].dest.left, 320);
  EXPECT_EQ(draws[1].dest.right - draws[1].dest.left, 35);
  EXPECT_EQ(draws[2].texture->mContent, "IMG 64 64 point2.png");
  EXPECT_EQ(draws[2].dest.left, 100);
  EXPECT_EQ(draws[2].dest.bottom - draws[2].dest.top, 25);
  EXPECT_TRUE(mEngine.mRenderer.TextDraws().empty());
}

TEST_F(LoadingScreenTest, FormsWithoutATripEndWithTheLoad) {
  struct Case {
    int type;
    const char* what;
  };
  // germany lies less than 22 pixels from london on both axes: a trip of 0 steps.
  for (Case c : {Case{-1, "plain"}, Case{5, "0 steps"}, Case{7, "no route"}, Case{8, "no route"}, Case{13, "unknown"}}) {
    SCOPED_TRACE(c.what);
    cLoadingScreen screen(c.type);
    EXPECT_EQ(screen.GetSteps(), 0);
    screen.SetTotal(4);
    screen.SetProgress(3);
    EXPECT_FALSE(screen.IsDone());
    screen.Advance(1);
    EXPECT_TRUE(screen.IsDone());
    EXPECT_TRUE(screen.GetTrail().empty());
  }
}

TEST_F(LoadingScreenTest, RunToEndFinishesATripAndGivesUpAfterItsTimeCap) {
  {
    cLoadingScreen screen(1);
    screen.SetTotal(10);
    // The fake clock moves only by the loop's own waits, which also tick the frame timer.
    EXPECT_TRUE(screen.RunToEnd(30.0));
    EXPECT_TRUE(screen.IsDone());
    EXPECT_EQ(screen.GetTrail().size(), 10u);
  }
  {
    cLoadingScreen screen(1);
    screen.SetTotal(10);
    EXPECT_FALSE(screen.RunToEnd(1.0));  // a 10-step trip needs 5 s
    // Giving up still leaves the screen done; only the return value and the log tell the two
    // endings apart.
    EXPECT_TRUE(screen.IsDone());
    EXPECT_EQ(mLog.Count("cLoadingScreen: the loading screen did not finish in time"), 1);
  }
}

TEST_F(LoadingScreenTest, PicturesFollowTheFormAndAreReleased) {
  {
    cLoadingScreen plain(-1);
    EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 4u);
    for (fake::Texture* t : mEngine.mRenderer.mLoaded) EXPECT_EQ(t->mColorKey, 0u);
    plain.ReleaseImages();
    EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
    // A second release must be harmless, since the destructor follows an explicit ReleaseImages
    // too.
    plain.ReleaseImages();
  }
  // The destructor also withdraws the global pointer, which would otherwise dangle.
  EXPECT_EQ(GetLoadingScreen(), nullptr);
  {
    cLoadingScreen travel(2);
    EXPECT_EQ(mEngine.mRenderer.mLiveTextures.size(), 3u);
  }
  // ReleaseImages was not called for this screen, so its destructor freed the three pictures.
  EXPECT_TRUE(mEngine.mRenderer.mLiveTextures.empty());
  // A background that opens but gives no texture is logged.
  WriteBytes(mDir.Path() / "data/gui/images/first1024.dds", "BAD picture");
  cLoadingScreen broken(-1);
  EXPECT_EQ(mLog.Count(" +++++  IMAGE from load_screens data/gui/images/first1024.dds not found!"), 1);
}

}  // namespace

namespace {

// A missing font drops only the text. The null needs no undoing here, because SetUp sets the font
// again for each test.
TEST_F(LoadingScreenTest, WithoutItsFontTheBarShowsWithoutItsPercentage) {
  gFont16Bold = nullptr;
  cLoadingScreen screen(-1);
  screen.SetCaption(u"Loading");
  screen.SetTotal(4);
  mEngine.mRenderer.mDraws.clear();
  screen.SetProgress(1);
  EXPECT_EQ(DrawsOf("menu_loading_balken2.dds").size(), 1u);
  EXPECT_TRUE(mEngine.mRenderer.TextDraws().empty());
}

}  // namespace
