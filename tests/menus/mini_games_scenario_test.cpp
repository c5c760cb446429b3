// The mini-games on the real game and the sample world, through the scenario
// harness: each is reached the way a player reaches it, the hero using the
// place its level script marks (the exam desk of 102 during the Friday exam,
// the notice board and the shed's padlock of 101, the jigsaw in the cafe,
// the airport's window), and played to its end with the world's own data.
// The menu set is rendered after each game frame, as the game state will once
// it draws the menus itself.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/menus/menu_key.h"
#include "gui/menus/menu_planet.h"
#include "gui/menus/menu_puzzle.h"
#include "gui/menus/menu_study.h"
#include "gui/menus/menu_test.h"
#include "menu_scenario.h"
#include "scene/game_clock.h"

namespace {

using S = cMenuSet::Slot;

class MiniGameScenario : public menu_scenario::MenuScenario {
 protected:
  // The game in the scene (a new game there unless it is the start scene)
  // with the hero standing on a cell.
  void Start(int scene, float x, float y) {
    if (mGame.CurrentScene() != scene) {
      ASSERT_TRUE(mGame.NewGame(scene));
      ASSERT_EQ(mGame.CurrentScene(), scene);
      mHero = mGame.Data().mHero;  // the new game's own hero
      ASSERT_NE(mHero, nullptr);
      GetStory().SetFlag("menu_render");  // the new game's story starts without it
    }
    mHero->mScene = scene;
    mHero->SetLevelOfPerson(&mGame.Level());
    mHero->SetPlace(x, y);
  }
  // The hero uses the place it stands on: the level script's use flags fire.
  void Use() { ASSERT_TRUE(mHero->RaiseLevelUseFlags()); }
  // Where each mini-game is played: the place whose use opens it, the open
  // flag it sets, its menu and whether the game pauses while it is open.
  struct Place {
    const char* name;
    int scene;
    float x, y;
    uint8_t cGameData::*open;
    S slot;
    bool pauses;
  };
  static constexpr Place kQuiz{"the exam desk", 102, 21.5f, 23.5f, &cGameData::mTestOpen, S::kTest, true};
  static constexpr Place kBoard{"the notice board", 101, 32.5f, 25.5f, &cGameData::mStudyOpen, S::kStudy, false};
  static constexpr Place kPadlock{"the shed's padlock", 101, 23.5f, 31.5f, &cGameData::mKeyOpen, S::kKey, false};
  static constexpr Place kJigsaw{"the cafe's jigsaw", 103, 26.5f, 11.5f, &cGameData::mPuzzleOpen, S::kPuzzle, true};
  static constexpr Place kWindow{"the airport's window", 158, 20.5f, 12.5f, &cGameData::mPlanetOpen, S::kPlanet, false};
  // The hero uses the place; its mini-game opens, fades in over the scene
  // and is returned.
  Scene::MenuPrototype* Open(const Place& place) {
    Start(place.scene, place.x, place.y);
    Use();
    cGameData& g = mGame.Data();
    EXPECT_EQ(g.*place.open, 1) << place.name;
    EXPECT_EQ(g.IsPaused(), place.pauses) << place.name;
    Frames(12);
    Scene::MenuPrototype* menu = Menu(place.slot);
    EXPECT_EQ(menu->GetAlpha(), 255) << place.name;
    return menu;
  }
  void Frame() { MenuScenario::Frame(600, 700); }
  void Click(int x, int y) { MenuScenario::Frame(x, y, true); }
  Scene::MenuPrototype* Menu(S slot) { return GetMenuSet().Get(slot); }
  bool Shown(const std::u16string& text) {
    for (const fake::Draw& d : mGame.Renderer().TextDraws())
      if (d.text == text) return true;
    return false;
  }
};

TEST_F(MiniGameScenario, AClickOnEachMiniGamesPlaceWalksTheHeroOntoItsUseCell) {
  // The place a use click finds under the pointer sends the hero to the cell
  // whose use flag opens the mini-game.
  for (const Place& place : {kBoard, kPadlock, kQuiz, kJigsaw, kWindow}) {
    SCOPED_TRACE(place.name);
    Start(place.scene, 10.5f, 10.5f);
    cGameData& g = mGame.Data();
    g.mWalkTarget = {0.0f, 0.0f};
    ASSERT_TRUE(mGame.Level().FindVipPlaceAt(int(place.x), int(place.y)));
    EXPECT_EQ(g.mWalkTarget[0], place.x);
    EXPECT_EQ(g.mWalkTarget[1], place.y);
  }
}

TEST_F(MiniGameScenario, TheFirstExamsQuizEndsWithTheCertificate) {
  // Friday twenty past ten, during the exam: sitting at the exam desk of the
  // lecture hall opens its quiz.
  Start(102, 21.5f, 23.5f);
  mGame.Clock().SetDate(-1, 5, 3, 10, 20);
  cGameData& g = mGame.Data();
  auto& quiz = *static_cast<Scene::MenuTest*>(Open(kQuiz));
  ASSERT_EQ(g.mTestOpen, 1);
  EXPECT_EQ(g.mTestNumberText, u"1");  // the exam of the hall's script, on its first page
  EXPECT_EQ(g.mTestPageText, u"1");
  EXPECT_EQ(quiz.GetSubjectQuestionCount(), 3);
  EXPECT_EQ(quiz.GetQuestion(), u"What is 7 x 8?");
  EXPECT_TRUE(Shown(u"What is 7 x 8?"));
  const std::vector<std::u16string> questions = {u"What is 7 x 8?", u"Which of these numbers is a prime?",
                                                 u"What is half of a quarter?"};
  for (size_t i = 0; i < questions.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(quiz.GetQuestion(), questions[i]);
    const int k = quiz.GetRightAnswer();
    ASSERT_GE(k, 1);
    ASSERT_LE(k, int(quiz.GetAnswers().size()));
    Click(quiz.mX + Scene::MenuTest::kBoxX[k - 1] + 30, quiz.mY + 100 + Scene::MenuTest::kBoxY[k - 1] + 20);
    EXPECT_TRUE(mHero->HasCorrectAnswer(1, int(i) + 1));
    if (i + 1 < questions.size()) {
      Click(quiz.mX + 210 + 20, quiz.mY + quiz.mHeight - 90 + 10);  // next question
      Frame();
    }
  }
  // The pass is raised at once; its story event waits while the quiz holds
  // the game paused (a paused game dispatches no story events).
  EXPECT_TRUE(mGame.Flag("certificat yes"));
  EXPECT_FALSE(mHero->HasCertificat(1));
  // The finish button closes the quiz and the game goes on.
  Click(quiz.mX + 240 + 70 + 20, quiz.mY + quiz.mHeight - 90 + 10);
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  // Then the level script hands out the certificate.
  for (int i = 0; i < 10 && !mHero->HasCertificat(1); ++i) Frame();
  EXPECT_TRUE(mHero->HasCertificat(1));
  EXPECT_TRUE(mGame.Flag("new_certificat_1"));
  Frames(12);
  EXPECT_FALSE(quiz.IsVisible());
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
  EXPECT_EQ(mGame.LogCount("test.csv"), 0);
}

TEST_F(MiniGameScenario, TheNoticeBoardShowsTheLecturesWithoutCertificate) {
  Scene::MenuPrototype* board = Open(kBoard);
  ASSERT_EQ(mGame.Data().mStudyOpen, 1);
  // The timetable's lectures; the cafe's shift (its first row) is not listed.
  for (const char16_t* subject : {u"Mathematics", u"History", u"Japanese"}) EXPECT_TRUE(Shown(subject));
  EXPECT_TRUE(Shown(u"09:00 - 10:30"));
  EXPECT_FALSE(Shown(u"08:00 - 16:00"));
  // With the Maths certificate its line goes.
  mHero->AddCertificat(1);
  Frame();
  EXPECT_FALSE(Shown(u"Mathematics"));
  EXPECT_TRUE(Shown(u"History"));
  Click(board->mX + Scene::MenuStudy::kButtonX + 20, board->mY + Scene::MenuStudy::kButtonY + 10);
  EXPECT_EQ(mGame.Data().mStudyOpen, 0);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(MiniGameScenario, TheShedsPadlockOpensOnItsCode) {
  Scene::MenuPrototype* lock = Open(kPadlock);
  cGameData& g = mGame.Data();
  ASSERT_EQ(g.mKeyOpen, 1);
  EXPECT_EQ(g.mKeyCode, "12345");
  // A wrong try first, then wheel i turned i + 1 times.
  const int buttonY = lock->mY + Scene::MenuKey::kButtonY + 10;
  Click(lock->mX + Scene::MenuKey::kOpenX + 10, buttonY);
  EXPECT_TRUE(mGame.Flag("key_combination_alarm"));
  EXPECT_EQ(g.mKeyOpen, 1);
  for (int i = 0; i < 5; ++i)
    for (int n = 0; n <= i; ++n) Click(lock->mX + Scene::MenuKey::kWheelX[i] + 10, lock->mY + 100);
  EXPECT_EQ(g.mKeyDigits, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
  Click(lock->mX + Scene::MenuKey::kOpenX + 10, buttonY);
  EXPECT_EQ(g.mKeyOpen, 0);
  EXPECT_TRUE(mGame.Flag("12345 ok"));
  // The level script opens the shed's door; its padlock no longer shows.
  for (int i = 0; i < 10 && !mGame.Flag("101_022_031"); ++i) Frame();
  EXPECT_TRUE(mGame.Flag("101_022_031"));
  Frames(12);
  Use();
  EXPECT_EQ(g.mKeyOpen, 0);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(MiniGameScenario, TheCafesJigsawIsPuzzleSevenAndSolvedSetsItsFlags) {
  auto& puzzle = *static_cast<Scene::MenuPuzzle*>(Open(kJigsaw));
  cGameData& g = mGame.Data();
  ASSERT_EQ(g.mPuzzleOpen, 1);
  // The world's picture 7 from data/gui/puzzle.pkg, in 64-pixel pieces.
  ASSERT_TRUE(puzzle.HasPicture());
  EXPECT_EQ(puzzle.GetColumns(), 8);
  EXPECT_EQ(puzzle.GetRows(), 4);
  EXPECT_EQ(mGame.LogCount("MenuPuzzle"), 0);
  // The developer's key puts the board in order; the close button reports it.
  GetStory().SetFlag("PUZZLE");
  Frame();
  EXPECT_TRUE(puzzle.IsSolved());
  Click(puzzle.mX + Scene::MenuPuzzle::kPageW / 2 - 60 + 20, puzzle.mY + Scene::MenuPuzzle::kPageH - 85 + 10);
  EXPECT_EQ(g.mPuzzleOpen, 0);
  EXPECT_FALSE(g.IsPaused());
  EXPECT_TRUE(mGame.Flag("puz_07"));
  EXPECT_FALSE(mGame.Flag("PUZZLE"));
  for (int i = 0; i < 10 && mGame.LogCount("jigsaw solved") == 0; ++i) Frame();
  EXPECT_EQ(mGame.LogCount("jigsaw solved"), 1);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(MiniGameScenario, TheAirportWindowShowsTheNightSky) {
  auto& sky = *static_cast<Scene::MenuPlanet*>(Open(kWindow));
  cGameData& g = mGame.Data();
  ASSERT_EQ(g.mPlanetOpen, 1);
  EXPECT_TRUE(sky.mPage.HasImage(u"galaxy3.tga"));
  Click(500, 400);
  EXPECT_EQ(sky.GetPicture(), 2);
  g.mRightClick = 1;
  Frame();
  EXPECT_EQ(g.mPlanetOpen, 0);
  Frames(12);
  EXPECT_FALSE(sky.IsVisible());
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

}  // namespace
