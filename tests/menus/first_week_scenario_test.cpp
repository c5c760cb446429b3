// The first week of a new game on the real game and the sample world
// (scenario harness, the menus drawn by the game state): the exam on Friday
// at ten, announced by its letter, its quest and the clock's appointment, sat
// at the exam desk of the lecture hall by a click on its picture, and its
// certificate shown as the university's letter in the letter bag with the
// quest closed; the gate of the home airport, which asks for the ticket; and
// the cafe shift of the job board, paid by Doc's cheque that he cashes at his
// counter, which makes the ticket affordable.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "character/character_registry.h"
#include "gamedata/quest_log.h"
#include "gui/menus/menu_post.h"
#include "gui/menus/menu_study.h"
#include "gui/menus/menu_test.h"
#include "menu_scenario.h"
#include "scene/game_clock.h"
#include "scene/map_scroller.h"

namespace {

using S = cMenuSet::Slot;

class FirstWeek : public menu_scenario::MenuScenario {
 protected:
  bool Until(const std::function<bool()>& done, int frames = 600) { return mGame.StepUntil(done, frames); }
  void Enter(int scene) {
    mGame.Data().SetRequestedScene(scene);
    ASSERT_TRUE(Until([&] { return mGame.InScene() && mGame.CurrentScene() == scene; })) << scene;
    Frames(5);
  }
  // The object picture of the cell as the last frame drew it.
  const fake::Draw* DrawnObject(int x, int y) {
    int image = -1;
    for (const Scene::MapTile* t = mGame.Level().GetCell(x, y); t && image < 0; t = mGame.Level().GetNextTile(*t))
      if (const Scene::TileInfo* info = mGame.Level().GetTileInfo(t->mObject)) image = int(info->mImageId);
    const auto [cx, cy] = mGame.CellToScreen(x, y);
    const fake::Draw* drawn = nullptr;
    int best = 1 << 30;
    for (const fake::Draw& d : mGame.Renderer().mDraws) {
      if (d.kind != fake::Draw::kTexture || image < 0 || mGame.ImageIdOf(d.texture) != image) continue;
      const int off = std::abs(int(d.dest.left + d.dest.right) / 2 - cx) + std::abs(int(d.dest.bottom) - cy);
      if (off < best) best = off, drawn = &d;
    }
    return drawn;
  }
  // A click on the top of the picture of the object on the cell (the desk's
  // or the counter's top, over the cells behind the object's own), with the
  // view on it; the hero walks to the place and uses it.
  void ClickPicture(int x, int y) {
    mGame.View().JumpTo(x, y);
    Frames(3);
    const fake::Draw* drawn = DrawnObject(x, y);
    ASSERT_NE(drawn, nullptr) << "no picture drawn on " << x << ", " << y;
    const int px = int(drawn->dest.left) + 40, py = int(drawn->dest.top) + 20;
    Frame(px, py);
    Frame(px, py);
    mGame.Click();
    mGame.Step();
  }
  std::u16string News() { return mGame.Data().mNewsText; }
  const QuestText* Quest(const std::u16string& key) {
    for (const QuestText& q : GetQuestLog().mOpenQuests)
      if (q.mKey == key) return &q;
    return nullptr;
  }
  bool TextShown(const std::u16string& part) {
    for (const fake::Draw& d : mGame.Renderer().TextDraws())
      if (d.text.find(part) != std::u16string::npos) return true;
    return false;
  }
  int Money() { return mHero->GetInventory().GetMoney(); }
};

TEST_F(FirstWeek, TheExamIsAnnouncedSatAtTheExamDesksPictureAndItsCertificateArrivesAsALetter) {
  cGameData& g = mGame.Data();
  // Announced from the first day: the clock's appointment and the quest.
  EXPECT_TRUE(mGame.Flag("exam_week"));
  const QuestText* quest = Quest(u"q2");
  ASSERT_NE(quest, nullptr) << "no exam quest in the quest log";
  ASSERT_FALSE(quest->mLines.empty());
  EXPECT_NE(quest->mLines[0].find(u"Friday at ten"), std::u16string::npos);
  EXPECT_EQ(GetGameData().GetQuestHelp(u"q2"), u"The exam desk has the papers on it, in front of the other desks.");

  ASSERT_NO_FATAL_FAILURE(Enter(102));
  // Friday before ten: the exam desk opens nothing and says when the exam is.
  mGame.Clock().SetDate(-1, 5, 3, 9, 30);
  ASSERT_NO_FATAL_FAILURE(ClickPicture(21, 22));
  ASSERT_TRUE(Until([&] { return mGame.LogCount("the exam desk is used") == 1; }, 3000))
      << "a click on the exam desk's picture did not reach it; the hero is at " << mHero->GetX() << ", " << mHero->GetY();
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_EQ(News(), u"The exam is sat here on Friday, from ten to noon.");

  // At ten the hero's news line says the exam has begun, wherever he is.
  mGame.Clock().SetDate(-1, 5, 3, 9, 59);
  ASSERT_TRUE(Until([&] { return News() == u"The first exam has begun: the exam desk of the lecture hall, until noon."; },
                    600));
  ASSERT_NO_FATAL_FAILURE(ClickPicture(21, 22));
  ASSERT_TRUE(Until([&] { return g.mTestOpen == 1; }, 3000)) << "the exam desk opened no quiz at ten";
  Frames(12);
  auto& quiz = *static_cast<Scene::MenuTest*>(GetMenuSet().Get(S::kTest));
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const int k = quiz.GetRightAnswer();
    ASSERT_GE(k, 1);
    Frame(quiz.mX + Scene::MenuTest::kBoxX[k - 1] + 30, quiz.mY + 100 + Scene::MenuTest::kBoxY[k - 1] + 20, true);
    if (i < 2) {
      Frame(quiz.mX + 210 + 20, quiz.mY + quiz.mHeight - 90 + 10, true);
      Frames(2);
    }
  }
  Frame(quiz.mX + 240 + 70 + 20, quiz.mY + quiz.mHeight - 90 + 10, true);
  ASSERT_EQ(g.mTestOpen, 0);
  ASSERT_TRUE(Until([&] { return mHero->HasCertificat(1) && mGame.Flag("exam_passed"); }));

  // The certificate: the office's letter, the news line pointing at it, and
  // the exam's quest closed with the pass.
  EXPECT_EQ(News(), u"Passed! The university office sent your certificate: open your letter bag.");
  ASSERT_NE(Quest(u"q2"), nullptr);
  EXPECT_EQ(Quest(u"q2")->mState, 4);
  ASSERT_EQ(Quest(u"q2")->mLines.size(), 2u);
  EXPECT_NE(Quest(u"q2")->mLines[1].find(u"Passed with every answer right"), std::u16string::npos);
  // The letter bag lists it last; its row opens the certificate.
  Frame(20, 180 + 40, true);
  ASSERT_EQ(g.mPostOpen, 1);
  Frames(12);
  auto& bag = *static_cast<Scene::MenuPost*>(GetMenuSet().Get(S::kPost));
  ASSERT_EQ(bag.RowCount(), 2) << "the welcome letter and the certificate";
  // Down the rows until the certificate shows (another letter is closed again).
  bool certificate = false;
  for (int y = bag.mY + 180 + 40; y < bag.mY + 180 + 160 && !certificate; y += 8) {
    Frame(bag.mX + 75 + 10, y, true);
    Frames(2);
    if (!bag.DocumentOpen()) continue;
    certificate = TextShown(u"CERTIFICATE") && TextShown(u"passed the exam in Mathematics");
    if (!certificate) {
      Frame(bag.mX + 262 + 20, bag.mY + 410 + 10, true);  // the letter's OK
      Frames(2);
    }
  }
  EXPECT_TRUE(certificate) << "no row of the letter bag opens the certificate";
  // Used again, the desk says the exam is passed.
  g.mPostOpen = 0;
  Frames(12);
  ASSERT_NO_FATAL_FAILURE(ClickPicture(21, 22));
  ASSERT_TRUE(Until([&] { return mGame.LogCount("the exam desk is used") == 3; }, 3000));
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_EQ(News(), u"You passed this exam: your certificate is in your letter bag.");
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(FirstWeek, TheAirportsGateAsksForTheTicketAndOpensForIt) {
  cGameData& g = mGame.Data();
  ASSERT_NO_FATAL_FAILURE(Enter(158));
  ASSERT_FALSE(mHero->HeroHasTicket(2));
  // The half hour passes: no flight leaves by itself.
  mGame.Clock().SetDate(-1, 3, 1, 9, 28);
  ASSERT_TRUE(Until([&] { return mGame.Clock().GetMinute() >= 32; }, 3000));
  EXPECT_EQ(mGame.CurrentScene(), 158);
  // Without a ticket the gate stays shut and says where the ticket is sold.
  ASSERT_NO_FATAL_FAILURE(ClickPicture(14, 17));
  ASSERT_TRUE(Until([&] { return mGame.LogCount("gate: no ticket for the flight abroad") == 1; }, 3000))
      << "a click on the gate's desk did not reach it; the hero is at " << mHero->GetX() << ", " << mHero->GetY();
  EXPECT_EQ(News(), u"The gate wants your ticket: the travel desk in the cafe sells it.");
  Frames(30);
  EXPECT_EQ(mGame.CurrentScene(), 158);
  // With the ticket Doc hands over, the gate takes it and the hero boards.
  mHero->AddTicket(2);
  ASSERT_TRUE(mHero->HeroHasTicket(2));
  ASSERT_NO_FATAL_FAILURE(ClickPicture(14, 17));
  ASSERT_TRUE(Until([&] { return mGame.InScene() && mGame.CurrentScene() == 202; }, 3000))
      << "the checked ticket did not take the hero abroad";
  EXPECT_FALSE(mHero->HeroHasTicket(2)) << "the gate took the ticket";
  EXPECT_TRUE(mGame.Flag("hero_japan"));
  EXPECT_FALSE(mGame.Flag("ticket")) << "the gate is shut again for the next flight";
  EXPECT_EQ(g.mTestOpen, 0);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

TEST_F(FirstWeek, TheJobBoardsCafeShiftPaysAChequeThatDocCashesSoTheTicketIsAffordable) {
  cGameData& g = mGame.Data();
  // The notice board of the courtyard: a click on its picture shows the job
  // board with the cafe shift.
  ASSERT_NO_FATAL_FAILURE(ClickPicture(32, 24));
  ASSERT_TRUE(Until([&] { return g.mStudyOpen == 1; }, 3000)) << "the notice board's picture opened no job board";
  Frames(12);
  EXPECT_TRUE(TextShown(u"Cafe shift"));
  EXPECT_TRUE(TextShown(u"14:00 - 18:00"));
  g.mStudyOpen = 0;
  Frames(12);

  // The book bought (10 - 8): the fare of 6 is out of reach.
  mHero->GetInventory().SetMoney(2);
  ASSERT_NO_FATAL_FAILURE(Enter(103));
  struct Use {
    const char* what;
    int x, y;  // the object's cell
    int hour;
    const char16_t* news;
  } refused[] = {
      {"the travel desk without the fare", 29, 18, 9,
       u"The student fare abroad is 6 coins: you have too little money. The job board in the courtyard has work."},
      {"the wash-up counter before two", 17, 22, 9, u"The cafe shift is from two to six, Monday to Saturday."},
  };
  for (const Use& u : refused) {
    SCOPED_TRACE(u.what);
    mGame.Clock().SetDate(-1, 3, 1, u.hour, 0);
    g.mNewsText.clear();
    ASSERT_NO_FATAL_FAILURE(ClickPicture(u.x, u.y));
    ASSERT_TRUE(Until([&] { return News() == u.news; }, 3000)) << "the hero is at " << mHero->GetX() << ", " << mHero->GetY();
  }
  EXPECT_EQ(Money(), 2);

  // At two the shift: an hour at the wash-up counter.
  mGame.Clock().SetDate(-1, 3, 1, 14, 5);
  ASSERT_NO_FATAL_FAILURE(ClickPicture(17, 22));
  ASSERT_TRUE(Until([&] { return mHero->GetActionFromPlan() == "work"; }, 3000))
      << "the shift did not begin; the hero is at " << mHero->GetX() << ", " << mHero->GetY();
  EXPECT_EQ(News(), u"You wash up for Doc: an hour's work.");
  mGame.Clock().SetDate(-1, 3, 1, 15, 6);
  ASSERT_TRUE(Until([&] { return mGame.LogCount("the hero worked a shift") == 1; }, 600));
  ASSERT_TRUE(mHero->HeroHasCheck()) << "no wage cheque";
  EXPECT_EQ(Money(), 2);
  // One shift a day.
  ASSERT_NO_FATAL_FAILURE(ClickPicture(17, 22));
  ASSERT_TRUE(Until([&] { return News() == u"You worked today's shift already."; }, 3000));
  EXPECT_NE(mHero->GetActionFromPlan(), "work");

  // Doc cashes the cheque at his counter (the room's side), and the shop opens.
  ASSERT_NO_FATAL_FAILURE(ClickPicture(24, 21));
  ASSERT_TRUE(Until([&] { return Money() == 7; }, 3000)) << "the cheque was not cashed; money " << Money();
  EXPECT_FALSE(mHero->HeroHasCheck());
  EXPECT_EQ(g.mShopOpen, 1);
  EXPECT_EQ(mGame.LogCount("doc cashes the hero's cheques"), 1);
  g.mShopOpen = 0;
  g.mInventoryOpen = 0;
  Frames(12);

  // Now the travel desk sells the flight.
  ASSERT_NO_FATAL_FAILURE(ClickPicture(29, 18));
  ASSERT_TRUE(Until([&] { return mGame.Flag("ticket_202_paid") || mHero->HeroHasTicket(2); }, 3000));
  EXPECT_EQ(Money(), 1);
  EXPECT_EQ(mGame.LogCount("###error###"), 0);
}

}  // namespace
