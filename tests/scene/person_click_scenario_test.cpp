// A click on a person in scene 101 of the sample world, played frame by frame
// through the scenario harness with the menus over the scene: a person
// standing beside the hero starts the talk at once (the first meeting's
// greeting, later the answer choice); a person further away makes the hero
// walk up to her first, and the talk starts when he arrives.
#include <gtest/gtest.h>

#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "harness/harness.h"
#include "scene/map_scroller.h"

namespace {

class PersonClick : public ::testing::Test {
 protected:
  void SetUp() override {
    mGame = std::make_unique<harness::Game>(harness::WithMenus());
    ASSERT_TRUE(mGame->NewGame(101));
    ASSERT_EQ(mGame->CurrentScene(), 101);
    ASSERT_TRUE(mGame->ConfirmWelcome());
    ASSERT_TRUE(mGame->Flag("tutorial"));
    mHero = mGame->Data().mHero;
    mAnna = GetCharacterRegistry().GetCharacter(3);
    ASSERT_NE(mHero, nullptr);
    ASSERT_NE(mAnna, nullptr);
  }
  // Stands the hero and Anna `gap` cells apart on the open lawn and points the
  // mouse at her picture until she is the person under the mouse.
  void PointAtAnna(float dx, float dy) {
    mHero->SetPlace(20.5f, 14.5f);
    mAnna->SetPlace(20.5f + dx, 14.5f + dy);
    mGame->View().JumpToTeam();
    ASSERT_TRUE(mGame->StepUntil(
        [&] {
          mGame->MoveMouse(mAnna->GetDrawX(), mAnna->GetDrawY() - 20);
          return mAnna->mUnderMouse;
        },
        600))
        << "Anna never came under the mouse";
    mGame->MoveMouse(mAnna->GetDrawX(), mAnna->GetDrawY() - 20);
    mGame->Step(1);
    ASSERT_TRUE(mAnna->mUnderMouse);
    // Away from the screen's edges, where the pointer would scroll the view.
    ASSERT_GT(mAnna->GetDrawX(), 100);
    ASSERT_LT(mAnna->GetDrawX(), 900);
    ASSERT_GT(mAnna->GetDrawY(), 100);
    ASSERT_LT(mAnna->GetDrawY(), 700);
  }
  bool Talking() {
    const cGameData& g = mGame->Data();
    return g.mSpeechOpen && g.mTalkPartner == mAnna && mGame->Flag("anna_talk");
  }

  std::unique_ptr<harness::Game> mGame;
  Character* mHero = nullptr;
  Character* mAnna = nullptr;
};

TEST_F(PersonClick, APersonBesideTheHeroGreetsHimAtTheFirstClickWithoutAWalk) {
  PointAtAnna(2.0f, 0.0f);
  const float hx = mHero->GetX(), hy = mHero->GetY();
  mGame->Click();
  ASSERT_TRUE(mGame->StepUntil([&] { return Talking(); }, 600)) << "the click on Anna started no talk";
  const cGameData& g = mGame->Data();
  // The first meeting: her opening line in the conversation box.
  EXPECT_TRUE(g.mDialogOpen);
  EXPECT_EQ(g.mSpeechPartnerUid, 3);
  EXPECT_EQ(mHero->GetX(), hx);
  EXPECT_EQ(mHero->GetY(), hy);
  EXPECT_FALSE(mHero->IsWalking());
  EXPECT_FALSE(mAnna->IsWalking());
}

TEST_F(PersonClick, APersonAlreadyMetOpensTheAnswerChoiceAtOnce) {
  // Two meetings behind them: no first speech any more.
  mHero->SetLastSpeechTime(3, "first");
  mHero->SetLastSpeechTime(3, "again");
  PointAtAnna(2.0f, 0.0f);
  mGame->Click();
  ASSERT_TRUE(mGame->StepUntil([&] { return Talking(); }, 600)) << "the click on Anna started no talk";
  EXPECT_FALSE(mGame->Data().mDialogOpen) << "a met person has no greeting";
  EXPECT_EQ(mGame->Data().mSpeechPartnerUid, 3);
  EXPECT_FALSE(mHero->IsWalking());
}

TEST_F(PersonClick, APersonFarAwayIsWalkedToAndTheTalkStartsOnArrival) {
  PointAtAnna(6.0f, 6.0f);
  const int ax = int(mAnna->GetX()), ay = int(mAnna->GetY());
  mGame->Click();
  ASSERT_TRUE(mGame->StepUntil([&] { return mHero->IsWalking(); }, 600)) << "the hero never set off";
  EXPECT_FALSE(mGame->Data().mSpeechOpen) << "the talk waits for the hero's arrival";
  ASSERT_TRUE(mGame->StepUntil([&] { return Talking(); }, 60 * 60)) << "the hero's walk up to Anna started no talk";
  EXPECT_LT(GetDistance(mHero->GetX(), mHero->GetY(), mAnna->GetX(), mAnna->GetY()), 5.0f);
  // The pointer held her: she waited where she stood for the hero.
  EXPECT_EQ(int(mAnna->GetX()), ax);
  EXPECT_EQ(int(mAnna->GetY()), ay);
}

}  // namespace
