// The hero's papers in the letter bag, played on the real game and the sample
// world (scenario harness): a new game brings the university's welcome letter
// at 08:00; in the cafe (103) a click on the travel desk walks the hero there,
// the student fare for the flight abroad is paid, Doc hands over the ticket
// (destination 2) with the discount cheque, and the bag shows each on its page.
#include <gtest/gtest.h>

#include <string>

#include "character/character_registry.h"
#include "gui/menus/menu_post.h"
#include "menu_scenario.h"
#include "scene/game_clock.h"
#include "scene/map_scroller.h"

namespace {

// The icon bar's mail icon; the bag's pockets (cheques, mails, tickets)
// relative to the bag.
constexpr int kMailIconY = 180 + 40;
constexpr int kPocketX[3] = {57 + 50, 169 + 80, 440 + 60};
constexpr int kPocketY[3] = {37 + 25, 12 + 40, 20 + 40};
constexpr int kFare = 6;
constexpr int kDoc = 5;

class PapersBagScenario : public menu_scenario::MenuScenario {
 protected:
  Scene::MenuPost* Bag() { return static_cast<Scene::MenuPost*>(GetMenuSet().Get(cMenuSet::kPost)); }
  // The mail icon opens the bag (on the mails' page).
  void OpenBag() {
    Frames(2);
    ASSERT_EQ(mGame.Data().mMailIconOn, 1);
    Frame(20, kMailIconY, true);
    ASSERT_EQ(mGame.Data().mPostOpen, 1);
    Frames(12);
  }
  void Pocket(int page) {
    Frame(Bag()->mX + kPocketX[page], Bag()->mY + kPocketY[page], true);
    Frames(2);
    ASSERT_EQ(mGame.Data().mPostMenuPage, page);
  }
  // Opens the first row of the page shown; true when the text was drawn.
  bool FirstRowShows(const std::u16string& text) {
    Frame(Bag()->mX + 75 + 10, Bag()->mY + 180 + 40, true);
    Frames(2);
    if (!Bag()->DocumentOpen()) return false;
    for (const fake::Draw& d : mGame.Renderer().TextDraws())
      if (d.text.find(text) != std::u16string::npos) return true;
    return false;
  }
  void CloseBag() {
    mGame.Data().mPostOpen = 0;
    Frames(12);
  }
};

TEST_F(PapersBagScenario, TheWelcomeLetterAtEightAndTheTicketBoughtAtTheTravelDesk) {
  cGameData& g = mGame.Data();
  // The welcome letter came with the new game, at 08:00.
  ASSERT_EQ(mHero->DeliveredMails().size(), 1u);
  EXPECT_EQ(mHero->DeliveredMails()[0]->mHour, 8);
  EXPECT_EQ(mHero->DeliveredMails()[0]->mMinute, 0);
  OpenBag();
  EXPECT_EQ(g.mPostMenuPage, 1);
  EXPECT_EQ(Bag()->RowCount(), 1);
  EXPECT_TRUE(FirstRowShows(u"Welcome to the university!"));
  CloseBag();
  EXPECT_FALSE(mHero->HeroHasTicket(2));

  // The tutorial's suitcase step, which holds the scene still until taken.
  ASSERT_TRUE(mGame.TakeSuitcaseStep());
  // Into the cafe, where Doc works.
  g.SetRequestedScene(103);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 103; }, 600));
  Character* doc = GetCharacterRegistry().GetCharacter(kDoc);
  ASSERT_NE(doc, nullptr);
  ASSERT_EQ(doc->GetScene(), 103);
  const int money = mHero->GetInventory().GetMoney();
  ASSERT_GE(money, kFare);

  // A click on the travel desk (29, 19): the hero walks there and pays.
  const auto [sx, sy] = mGame.CellToScreen(29, 19);
  ASSERT_TRUE(sx > 0 && sx < 1024 && sy > 0 && sy < 768) << sx << " " << sy;
  Frame(sx, sy);
  mGame.Click();
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.Flag("ticket_202_paid") || mHero->HeroHasTicket(2); }, 20000))
      << mGame.LogText();
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money - kFare);
  EXPECT_EQ(mGame.LogCount("travel desk: the flight abroad (202) is paid"), 1);
  // Doc hands the ticket over with the student discount cheque.
  ASSERT_TRUE(mGame.StepUntil([&] { return mHero->HeroHasTicket(2); }, 20000));
  EXPECT_FALSE(mGame.Flag("ticket_202_paid"));
  EXPECT_TRUE(mHero->HeroHasCheck());

  // The bag: the letter, the ticket and the cheque, each on its page.
  OpenBag();
  EXPECT_EQ(Bag()->RowCount(), 1);
  Pocket(2);
  EXPECT_EQ(Bag()->RowCount(), 1);
  EXPECT_TRUE(FirstRowShows(u"Japan"));
  CloseBag();
  g.mPostOpen = 1;
  g.mPostMenuPage = 0;
  Frames(12);
  EXPECT_EQ(Bag()->RowCount(), 1);
  EXPECT_TRUE(FirstRowShows(u"Student discount on your flight ticket"));
  CloseBag();

  // A second payment at the desk is refused: the fare is taken once.
  const int after = mHero->GetInventory().GetMoney();
  mGame.Level().mFlagName = "travel_desk";
  mGame.Level().CallScriptFunction("on_level_flag");
  EXPECT_EQ(mHero->GetInventory().GetMoney(), after);
  EXPECT_EQ(mGame.LogCount("travel desk: the flight abroad (202) is paid"), 1);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(PapersBagScenario, WithoutTheFareTheDeskSellsNoTicket) {
  mGame.Data().SetRequestedScene(103);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 103; }, 600));
  mHero->GetInventory().SetMoney(kFare - 1);
  mGame.Level().mFlagName = "travel_desk";
  mGame.Level().CallScriptFunction("on_level_flag");
  EXPECT_EQ(mHero->GetInventory().GetMoney(), kFare - 1);
  EXPECT_FALSE(mGame.Flag("ticket_202_paid"));
  Frames(120);
  EXPECT_FALSE(mHero->HeroHasTicket(2));
  // Exactly the fare is enough.
  mHero->GetInventory().SetMoney(kFare);
  mGame.Level().CallScriptFunction("on_level_flag");
  EXPECT_EQ(mHero->GetInventory().GetMoney(), 0);
  EXPECT_TRUE(mGame.Flag("ticket_202_paid") || mHero->HeroHasTicket(2));
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

}  // namespace
