// Scene flow of the sample world played frame by frame through the scenario
// harness: leaving a scene by an exit click and coming back (the view is
// restored, "on_leave" runs before the next scene's "on_init"), the journey
// from the home airport abroad through the gate that takes the ticket (journey screen,
// music, 24 hours), the level music starting at its time, and the roads back
// to the start menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "app/shell/cursor.h"
#include "app/shell/game_app.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "harness/harness.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"
#include "scene/map_scroller.h"
#include "scene/state_game.h"

namespace {

constexpr int kFramesToLeave = 3000;  // with a hero the click walks it to the exit first

int Played(harness::Game& game, const std::string& path) {
  const auto& played = game.Sound().mPlayed;
  return int(std::count(played.begin(), played.end(), path));
}

// Where the view shows the world, in world pixels.
std::pair<int, int> ViewPoint(const Scene::cMapScroller& v) {
  return {40 * (v.GetViewX() - v.GetViewY()) + v.GetPixelX(), 20 * (v.GetViewX() + v.GetViewY()) + v.GetPixelY()};
}

// Clicks a cell and steps until the game runs the target scene.
bool ClickInto(harness::Game& game, int x, int y, int scene) {
  game.MoveMouseToCell(x, y);
  game.Step(1);  // the hover decides the cursor
  game.Click();
  return game.StepUntil([&] { return game.InScene() && game.CurrentScene() == scene; }, kFramesToLeave);
}

// How often a person's "on_init" ran: each person script of the world logs
// "<model>: on_init in <scene>" from it.
int OnInitCount(harness::Game& game, int uid) {
  const Character* c = GetCharacterRegistry().GetCharacter(uid);
  return c ? game.LogCount(txt::Utf16ToUtf8(c->mModelName) + ": on_init in ") : -1;
}

// The persons that arrive with the hero get "on_init" once, after the level's
// own "on_init"; the persons of other scenes get none, and nobody gets another
// one while the scene runs.
void ExpectArrivals(harness::Game& game, const std::map<int, int>& before, int scene) {
  const std::string log = game.LogText();
  const size_t levelInit = log.rfind(scene == 102 ? "entering the lecture hall" : "entering the courtyard");
  for (const auto& [uid, count] : before) {
    SCOPED_TRACE(uid);
    const Character* c = GetCharacterRegistry().GetCharacter(uid);
    ASSERT_NE(c, nullptr);
    const int arrivals = c->GetScene() == scene ? 1 : 0;
    EXPECT_EQ(OnInitCount(game, uid), count + arrivals);
    const size_t own = log.rfind(txt::Utf16ToUtf8(c->mModelName) + ": on_init in " + std::to_string(scene));
    if (arrivals) EXPECT_TRUE(own != std::string::npos && own > levelInit) << "after the level's on_init";
  }
  game.Step(30);
  for (const auto& [uid, count] : before)
    if (const Character* c = GetCharacterRegistry().GetCharacter(uid); c && c->GetScene() == scene)
      EXPECT_EQ(OnInitCount(game, uid), count + 1) << "uid " << uid << " got on_init again";
}

std::map<int, int> OnInitCounts(harness::Game& game) {
  std::map<int, int> counts;
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid)
    if (GetCharacterRegistry().GetCharacter(uid)) counts[uid] = OnInitCount(game, uid);
  return counts;
}

TEST(SceneFlow, AnExitClickLeadsTo102AndBackWithTheViewRestored) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  // Move the view away from where it starts, so that its memory shows.
  game.MoveMouse(1023, 384);
  game.Step(4);
  game.MoveMouse(512, 384);
  game.Step(1);
  const auto left101 = ViewPoint(game.View());
  Character* hero = game.Data().mHero;
  ASSERT_NE(hero, nullptr);
  const int persons = GetCharacterRegistry().GetHighestUid();

  // Up the path: the exit to the lecture hall.
  game.MoveMouseToCell(27, 17);
  game.Step(1);
  EXPECT_EQ(GetCursor().GetKind(), u"Goto_9");
  EXPECT_EQ(GetCursor().GetActionCode(), 120);
  EXPECT_EQ(game.Data().mHoverPlace, 102);
  const std::string before = game.LogText();
  const std::map<int, int> initsIn101 = OnInitCounts(game);
  game.Click();
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 102; }, kFramesToLeave));
  ExpectArrivals(game, initsIn101, 102);
  EXPECT_EQ(game.Data().GetLastScene(), 101);
  // The hero and the world's persons live on through the change.
  EXPECT_EQ(game.Data().mHero, hero);
  EXPECT_EQ(hero->GetScene(), 102);
  EXPECT_EQ(GetCharacterRegistry().GetHighestUid(), persons);
  EXPECT_NE(GetCharacterRegistry().GetCharacter(3), nullptr);
  const std::string log = game.LogText().substr(before.size());
  const size_t leaving = log.find("leaving the courtyard"), entering = log.find("entering the lecture hall");
  ASSERT_NE(leaving, std::string::npos) << log;
  ASSERT_NE(entering, std::string::npos) << log;
  EXPECT_LT(leaving, entering);
  // 102's exits are set by its script; 101's are gone with the level.
  EXPECT_TRUE(game.Level().IsInExitArea(22, 31));
  EXPECT_FALSE(game.Level().IsInExitArea(27, 17));

  const std::map<int, int> initsIn102 = OnInitCounts(game);
  const size_t back = game.LogText().size();
  ASSERT_TRUE(ClickInto(game, 22, 31, 101));
  const std::string logBack = game.LogText().substr(back);
  EXPECT_LT(logBack.find("leaving the lecture hall"), logBack.find("entering the courtyard"));
  EXPECT_EQ(game.Data().GetLastScene(), 102);
  // The view left at the exit up the path would not show the hero, who
  // arrives at its top: the view goes to him instead of the remembered one.
  EXPECT_NE(ViewPoint(game.View()), left101);
  {
    const Character& back = *game.Data().mHero;
    const auto [hx, hy] = game.CellToScreen(int(back.GetX()), int(back.GetY()));
    EXPECT_TRUE(hx >= 130 && hx <= 1024 - 60 && hy >= (hx < 640 ? 170 : 100) && hy <= 768 - 40) << hx << "," << hy;
  }
  ExpectArrivals(game, initsIn102, 101);
  EXPECT_EQ(game.LogCount("entering the courtyard"), 2);
  EXPECT_EQ(game.LogCount("leaving the lecture hall"), 1);
}

// Every entry starts the transit time of the persons outside the scene
// entered again (300 s of the clock ran before it).
TEST(SceneFlow, PersonsElsewhereTimeTheirTransitFromTheSceneEntry) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  game.AdvanceClock(300);
  game.Step(1);  // the frame clock takes the 300 s
  for (int uid : {3, 5, 6})
    if (const Character* c = GetCharacterRegistry().GetCharacter(uid))
      ASSERT_GE(c->mTimers[Character::kTransitTimer].TimeSinceStart(), 300.0) << uid;
  game.Data().SetRequestedScene(102);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 102; }, 600));
  int elsewhere = 0;
  for (int uid = 1; uid <= GetCharacterRegistry().GetHighestUid(); ++uid) {
    const Character* c = GetCharacterRegistry().GetCharacter(uid);
    if (!c) continue;
    SCOPED_TRACE(uid);
    const double since = c->mTimers[Character::kTransitTimer].TimeSinceStart();
    if (c->GetScene() == 102) continue;
    ++elsewhere;
    EXPECT_LT(since, 60.0);
  }
  EXPECT_GE(elsewhere, 3) << "the persons of 101 and 103";
}

// The hero with the ticket abroad uses the gate's desk of the airport: the
// gate takes the ticket and opens, and the hero standing in it boards.
void BoardWithTicket(harness::Game& game) {
  Character* hero = game.Data().mHero;
  ASSERT_NE(hero, nullptr);
  hero->AddTicket(2);
  hero->SetPlace(14.5f, 18.5f);
  ASSERT_TRUE(hero->RaiseLevelUseFlags());
}

TEST(SceneFlow, TheFlightLeavesThroughTheGateWithTheJourneyScreenMusicAnd24Hours) {
  harness::Options options;
  options.frameSeconds = 0.5;  // a game minute every fourth frame
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame(158));
  game.Flags().SetFlag("tutorial");  // the courtyard's first visit sets it; exits show with it
  game.Clock().SetDate(9, 3, 1, 8, 27);
  const double before = game.Clock().GetMinuteStamp();
  ASSERT_NO_FATAL_FAILURE(BoardWithTicket(game));
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 202; }, 60));
  EXPECT_EQ(game.State().GetLastTravelKind(), 3);
  EXPECT_EQ(game.Data().GetLastScene(), 158);
  EXPECT_EQ(Played(game, "data/sound/music/707.ogg"), 1);
  // The journey's music ended with its screen.
  EXPECT_EQ(game.Data().mMusic, nullptr);
  const double minutes = game.Clock().GetMinuteStamp() - before;
  EXPECT_GE(minutes, 24 * 60);
  EXPECT_LT(minutes, 24 * 60 + 10);
  EXPECT_EQ(game.Clock().GetDay(), 2);
  EXPECT_TRUE(game.Flag("hero_japan"));

  // Back by the exit: the trip home (kind 4, 12 hours) sets the home country.
  ASSERT_TRUE(ClickInto(game, 27, 30, 158));
  EXPECT_EQ(game.State().GetLastTravelKind(), 4);
  EXPECT_EQ(Played(game, "data/sound/music/707.ogg"), 2);
  EXPECT_TRUE(game.Flag("hero_england"));
  EXPECT_FALSE(game.Flag("hero_japan"));
}

TEST(SceneFlow, ATripWithoutTheTravelScreenAddsNoHours) {
  harness::Options options;
  options.frameSeconds = 0.5;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame(158));
  game.Clock().SetDate(9, 3, 1, 8, 27);
  game.Data().mTeleported = 1;
  const double before = game.Clock().GetMinuteStamp();
  ASSERT_NO_FATAL_FAILURE(BoardWithTicket(game));
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene() && game.CurrentScene() == 202; }, 60));
  EXPECT_EQ(game.State().GetLastTravelKind(), -1);
  EXPECT_EQ(Played(game, "data/sound/music/707.ogg"), 0);
  EXPECT_LT(game.Clock().GetMinuteStamp() - before, 10);
  EXPECT_EQ(game.Data().mTeleported, 0);
}

TEST(SceneFlow, TheSceneMusicStartsAfterFiveGameMinutesAndFollowsTheTime) {
  harness::Options options;
  options.frameSeconds = 0.5;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame(101));
  const double entered = game.Clock().GetMinuteStamp();
  // Not before the scene has run for five game minutes.
  ASSERT_TRUE(game.StepUntil([&] { return game.Clock().GetMinuteStamp() - entered >= 5; }, 100));
  EXPECT_EQ(Played(game, "data/sound/music/campus.ogg"), 0);
  ASSERT_TRUE(game.StepUntil([&] { return Played(game, "data/sound/music/campus.ogg") == 1; }, 20));
  EXPECT_EQ(game.Data().mLevelMusicName, "campus");
  // The same music goes on without a restart.
  game.Step(20);
  EXPECT_EQ(Played(game, "data/sound/music/campus.ogg"), 1);
  // At 22:00 the night music replaces it.
  game.Clock().SetDate(9, 3, 1, 21, 59);
  ASSERT_TRUE(game.StepUntil([&] { return Played(game, "data/sound/music/night.ogg") == 1; }, 20));
  EXPECT_EQ(game.Data().mLevelMusicName, "night");
}

TEST(SceneFlow, AMissingLevelFileSendsTheGameBackToTheStartMenu) {
  harness::Game game;
  EXPECT_FALSE(game.NewGame(150));
  game.Step(2);
  EXPECT_EQ(game.App().GetStates().GetTop(), &game.App().GetStateMenu());
  EXPECT_EQ(game.LogCount("cStateGame: scene 150 could not be loaded, back to the start menu"), 1);
  // The next New game starts afresh and works.
  EXPECT_TRUE(game.NewGame(101));
}

// The hero choice names a person the set-up makes; a choice of nobody (set
// after New game, as the intro's hero choice would) gives a new game without
// a hero, which is refused.
TEST(SceneFlow, ANewGameWithoutAHeroIsRefused) {
  harness::Game game;
  game.Data().mStartLevel = 101;
  game.Data().mNewGameStart = 1;
  ASSERT_TRUE(game.App().StartNewGame());
  game.Data().mHeroChoice = 0;
  game.Step(3);
  EXPECT_EQ(game.App().GetStates().GetTop(), &game.App().GetStateMenu());
  EXPECT_FALSE(game.InScene());
  EXPECT_EQ(game.Data().mHero, nullptr);
  EXPECT_EQ(game.LogCount("cStateGame: a new game without a hero is refused, back to the start menu"), 1);
  EXPECT_EQ(game.LogCount("cStateGame: scene 101 entered"), 0);
  // With a hero chosen the next New game is played.
  game.Data().mHeroChoice = 9;
  ASSERT_TRUE(game.NewGame(101));
  ASSERT_NE(game.Data().mHero, nullptr);
  EXPECT_EQ(game.Data().mHero->GetUid(), 130);
}

TEST(SceneFlow, TheGameEndsToTheStartMenu) {
  struct Case {
    const char* name;
    bool ende;
    int requested;
  } cases[] = {{"end of the story", true, -1}, {"requested scene 0", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    harness::Game game;
    ASSERT_TRUE(game.NewGame(101));
    game.Data().mStartLevel = 101;
    if (c.ende) game.Flags().SetFlag("ENDE");
    else game.Data().SetRequestedScene(c.requested);
    game.Step(2);
    EXPECT_EQ(game.App().GetStates().GetTop(), &game.App().GetStateMenu());
    EXPECT_FALSE(game.InScene());
    EXPECT_EQ(game.Data().mNewGameStart, 1);
    EXPECT_EQ(game.Data().mStartLevel, c.ende ? 158 : 101);
    EXPECT_EQ(game.LogCount("leaving the courtyard"), 1);
    // The next new game starts with a fresh story (the end flag is gone).
    ASSERT_TRUE(game.NewGame());
    EXPECT_EQ(game.CurrentScene(), c.ende ? 158 : 101);
    EXPECT_FALSE(game.Flag("ENDE"));
    game.Step(3);
    EXPECT_TRUE(game.InScene());
  }
}

TEST(SceneFlow, APendingTransitionIsNotOverwrittenAndAForcedSceneIsTaken) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  game.Data().mSavedScene = 103;  // the forced scene
  game.Step(1);
  // The forced scene was taken and cleared in the same frame.
  EXPECT_EQ(game.Data().mSavedScene, 0);
  ASSERT_TRUE(game.StepUntil([&] { return game.InScene(); }, 5));
  EXPECT_EQ(game.CurrentScene(), 103);
  EXPECT_EQ(game.Data().GetLastScene(), 101);
}

TEST(SceneFlow, TheCertificateRuleForcesScene101OnlyInItsWindow) {
  struct Case {
    int weekday, hour, minute;
    int scene;
    bool forced;
  } cases[] = {{7, 17, 51, 202, true},  {7, 17, 59, 202, true}, {7, 17, 50, 202, false},
               {6, 17, 55, 202, false}, {7, 18, 0, 202, false}, {7, 17, 55, 103, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weekday << " " << c.hour << ":" << c.minute << " in " << c.scene);
    harness::Game game;
    ASSERT_TRUE(game.NewGame(c.scene));
    game.Flags().SetFlag("all_certificats");
    game.Clock().SetDate(9, c.weekday, 5, c.hour, c.minute);
    game.Step(1);
    game.StepUntil([&] { return game.InScene(); }, 5);
    EXPECT_EQ(game.CurrentScene(), c.forced ? 101 : c.scene);
  }
}

TEST(SceneFlow, AFullViewMemoryKeepsItsPairsAndDropsTheNewOne) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  auto& table = game.Data().mOutLevel;
  const int size = int(table.mValues[0].size());
  for (int i = 0; i < size; ++i) {
    table.mValues[0][size_t(i)] = 500 + i;
    table.mValues[1][size_t(i)] = 600 + i;
  }
  table.mCount = size;
  game.Data().SetRequestedScene(102);
  game.State().RememberView();
  EXPECT_EQ(table.mCount, size);
  EXPECT_EQ(game.LogCount("the table is full"), 1);
  // A known pair is still updated.
  game.Data().SetCurrentScene(500);
  game.Data().SetRequestedScene(600);
  game.State().RememberView();
  EXPECT_EQ(table.mValues[2][0], game.View().GetViewX());
}

TEST(SceneFlow, ABlackoutWhoseStoryFlagIsGoneEnds) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  game.Data().mNightFlag = 1;  // a fade-out without "day_night" or "day_night_day"
  game.Step(20);
  EXPECT_EQ(game.Data().mNightFlag, 0);
  EXPECT_EQ(game.State().GetLogic().GetLightLevel(), 16);
  // Scene clicks reach the scene again.
  ASSERT_TRUE(ClickInto(game, 27, 17, 102));
}

TEST(SceneFlow, LeavingAScenePutsEveryMusicHandleBack) {
  harness::Options options;
  options.frameSeconds = 0.5;
  harness::Game game(options);
  ASSERT_TRUE(game.NewGame(101));
  ASSERT_TRUE(game.StepUntil([&] { return Played(game, "data/sound/music/campus.ogg") == 1; }, 100));
  ASSERT_TRUE(ClickInto(game, 27, 17, 102));
  for (const auto& sound : game.Sound().mSounds) {
    SCOPED_TRACE(sound->mPath);
    EXPECT_EQ(sound->mStopped, sound->mReleased);
    if (sound->mPath == "data/sound/music/campus.ogg") EXPECT_TRUE(sound->mReleased);
  }
}

}  // namespace

namespace {

// The cells the end-to-end test (scene_flow_e2e.sh) points at, and where the
// start view of scene 101 at 1024 x 768 shows them.
TEST(SceneFlowE2e, ScreenPointsOfTheEndToEndTest) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  struct Case {
    int x, y, sx, sy;
    const char16_t* kind;
  } cases[] = {{22, 30, 200, 340, u"Closed"}, {31, 22, 880, 360, u"Goto"}, {27, 17, 920, 180, u"Goto_9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(game.CellToScreen(c.x, c.y), std::make_pair(c.sx, c.sy));
    game.MoveMouse(c.sx, c.sy);
    game.Step(1);
    EXPECT_EQ(GetCursor().GetKind(), c.kind);
  }
}

}  // namespace

namespace {

// The quest hint of scene 101: once the message about the notice board has
// arrived, the board's three cells are outlined and it can be looked at.
TEST(QuestHint, AReceivedMessageOutlinesItsPlaceIn101) {
  harness::Game game;
  ASSERT_TRUE(game.NewGame(101));
  game.MoveMouseToCell(32, 24);
  game.Step(1);
  EXPECT_TRUE(game.State().GetLogic().GetDrawnMasks().empty());
  EXPECT_EQ(GetCursor().GetKind(), u"Goto");  // the board is not in use yet
  game.Data().ReceiveSms(5);
  EXPECT_TRUE(game.Flag("notice_posted"));
  game.Step(1);
  const auto& masks = game.State().GetLogic().GetDrawnMasks();
  ASSERT_EQ(masks.size(), 3u);
  EXPECT_EQ(masks[0].mask, 9);
  EXPECT_EQ(masks[1].mask, 6);
  EXPECT_EQ(masks[2].mask, 3);
  EXPECT_EQ(masks[0].x, 31);
  EXPECT_EQ(masks[2].x, 33);
  EXPECT_EQ(GetCursor().GetKind(), u"Eye");
  EXPECT_EQ(game.Data().mCurrentPlaceName, "101_noticeboard");
  // Read, the message no longer outlines the place.
  game.Data().MarkSmsRead(5);
  game.Step(1);
  EXPECT_TRUE(game.State().GetLogic().GetDrawnMasks().empty());
}

}  // namespace
