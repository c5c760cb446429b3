// The quest log, the letter bag and the laptop in the real game on the sample
// world (scenario harness): the key J opens the quest log with quest q1 of
// scene 101 and, after the hero entered the lecture hall, its update; the
// hero's welcome letter brings the mail icon, which opens the letter bag on
// the mails page and the letter itself; the hero's laptop brings its icon,
// which opens the laptop's shop, where the network card lets the hero buy the
// ink, which then waits in the post pocket.
#include <gtest/gtest.h>

#include <algorithm>

#include "gamedata/quest_log.h"
#include "gui/menus/menu_lappy.h"
#include "gui/menus/menu_log.h"
#include "gui/menus/menu_post.h"
#include "gui/menus/menu_submenu.h"
#include "menu_scenario.h"
#include "platform/keys.h"

namespace {

// The hero's script starts as the scene's person loader starts it (a second
// start changes nothing: the script gives its letter and laptop once).
class DevicesScenario : public menu_scenario::MenuScenario {
 protected:
  void SetUp() override {
    MenuScenario::SetUp();
    mHero->CallScriptEvent("on_init");
  }
};

// The icon bar's icons lie at (5, 100 + 80 i): box, mail, laptop, ...
constexpr int kMailIconY = 180 + 40;
constexpr int kLaptopIconY = 260 + 40;

TEST_F(DevicesScenario, TheKeyJOpensTheQuestLogWithTheRunningQuestAndItsUpdate) {
  cGameData& g = mGame.Data();
  auto* log = static_cast<Scene::MenuLog*>(GetMenuSet().Get(cMenuSet::kLog));
  ASSERT_TRUE(mGame.Flag("tutorial"));
  mGame.TapKey('J');
  Frames(12);
  ASSERT_EQ(g.mLogOpen, 1);
  EXPECT_TRUE(Drawn(log, log->mX, log->mY));
  // The lecture hall's quest, and the first exam's (q2) of the week.
  ASSERT_EQ(log->Rows().size(), 2u);
  EXPECT_EQ(log->Rows()[0].text, u"Find the lecture hall. The courtyard has a door to it.");
  EXPECT_EQ(log->Rows()[0].help, u"Find the lecture hall: it is north of the courtyard.");
  EXPECT_EQ(log->Rows()[1].text,
            u"Pass the first exam, Mathematics: Friday at ten, at the exam desk of the lecture hall.");
  mGame.TapKey('J');
  Frames(2);
  EXPECT_EQ(g.mLogOpen, 0);

  // Into the lecture hall: its script adds the update.
  g.SetRequestedScene(102);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 102; }, 600));
  ASSERT_NE(GetQuestLog().FindOpen("q1"), nullptr);
  mGame.TapKey('J');
  Frames(12);
  ASSERT_EQ(g.mLogOpen, 1);
  ASSERT_EQ(log->Rows().size(), 3u);
  EXPECT_TRUE(log->Rows()[1].isUpdate);
  EXPECT_EQ(log->Rows()[1].text, u"You found the lecture hall. Take a seat at one of the front desks.");
  EXPECT_EQ(log->Rows()[1].help, u"Sit down at a free desk.");
}

// The hints of the icon bar follow the quest log: with the hints shown (key
// H), the lecture hall's script closing q1 at a front desk rebuilds them at
// once, and the message received meanwhile joins them.
TEST_F(DevicesScenario, TheKeyHShowsTheHintsAndTheHallsQuestChangeRebuildsThem) {
  cGameData& g = mGame.Data();
  auto* bar = static_cast<Scene::MenuSubmenu*>(GetMenuSet().Get(cMenuSet::kSubmenu));
  auto hints = [bar] {
    return std::vector<std::u16string>(bar->mHintTexts.begin(), bar->mHintTexts.begin() + bar->mHintCount);
  };
  g.SetRequestedScene(102);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 102; }, 600));
  Frames(2);
  ASSERT_NE(GetQuestLog().FindOpen("q1"), nullptr);
  EXPECT_EQ(g.mQuestBarMode, 0) << "a scene starts with the hints hidden";
  // The notice-board message, not yet received.
  const auto notice =
      std::find_if(g.mSmsList.begin(), g.mSmsList.end(), [](const SmsListRecord& r) { return r.mId == 5; });
  ASSERT_NE(notice, g.mSmsList.end());
  notice->mReceived = notice->mNew = 0;
  const std::u16string noticeHint = u"- " + notice->mText;
  mGame.TapKey('H');
  Frames(2);
  ASSERT_EQ(g.mQuestBarMode, 1);
  const std::vector<std::u16string> shown = hints();
  EXPECT_FALSE(shown.empty());
  ASSERT_EQ(std::count(shown.begin(), shown.end(), noticeHint), 0);
  // The message arrives; nothing rebuilds the hints yet.
  g.ReceiveSms(5);
  Frames(3);
  EXPECT_EQ(hints(), shown);
  // Sitting down at a front desk ends q1 through the hall's script.
  mGame.Level().mFlagName = "desk";
  mGame.Level().CallScriptFunction("on_level_flag");
  for (int i = 0; i < 20 && GetQuestLog().FindOpen("q1")->mState != cQuestLog::kClosed; ++i) Frames(1);
  ASSERT_EQ(GetQuestLog().FindOpen("q1")->mState, cQuestLog::kClosed);
  const std::vector<std::u16string> rebuilt = hints();
  EXPECT_EQ(std::count(rebuilt.begin(), rebuilt.end(), noticeHint), 1);
  // Escape hides them again.
  mGame.TapKey(plat::vk::kEscape);
  Frames(2);
  EXPECT_EQ(g.mQuestBarMode, 0);
}

TEST_F(DevicesScenario, TheWelcomeLetterOpensFromTheMailIcon) {
  cGameData& g = mGame.Data();
  auto* bag = static_cast<Scene::MenuPost*>(GetMenuSet().Get(cMenuSet::kPost));
  // The hero's script sent the university's welcome letter at the start.
  ASSERT_EQ(mHero->mDocuments.size(), 1u);
  Frames(2);
  EXPECT_EQ(g.mMailIconOn, 1);
  Frame(20, kMailIconY, true);
  ASSERT_EQ(g.mPostOpen, 1);
  EXPECT_EQ(g.mPostMenuPage, 1);
  Frames(12);
  EXPECT_TRUE(Drawn(bag, bag->mX, bag->mY));
  ASSERT_EQ(bag->RowCount(), 1);
  // The list's first row, then the letter.
  Frame(bag->mX + 75 + 10, bag->mY + 180 + 40, true);
  Frames(2);
  ASSERT_TRUE(bag->DocumentOpen());
  EXPECT_TRUE(Drawn(bag, bag->mX, bag->mY));
  bool welcome = false;
  for (const fake::Draw& d : mGame.Renderer().TextDraws())
    welcome = welcome || d.text.find(u"Welcome to the university!") != std::u16string::npos;
  EXPECT_TRUE(welcome);
}

TEST_F(DevicesScenario, TheLaptopIconOpensTheShopAndAPurchaseWaitsAtThePostman) {
  cGameData& g = mGame.Data();
  auto* laptop = static_cast<Scene::MenuLappy*>(GetMenuSet().Get(cMenuSet::kLappy));
  ASSERT_TRUE(mHero->HasItem(108));
  ASSERT_TRUE(mHero->HasItem(111));
  Frames(2);
  EXPECT_EQ(g.mLaptopIconOn, 1);
  Frame(20, kLaptopIconY, true);
  ASSERT_EQ(g.mLappyOpen, 1);
  EXPECT_EQ(g.mLappyMode, Scene::MenuLappy::kShopPage);
  Frames(12);
  EXPECT_TRUE(Drawn(laptop, laptop->mX, laptop->mY));
  // The world's laptop shop: the book (12) and the ink (1).
  ASSERT_EQ(laptop->ShopItemIds(), (std::vector<int>{1, 3}));
  const int money = mHero->GetInventory().GetMoney();
  ASSERT_GE(money, 1);
  Frame(laptop->mX + 130 + 10, laptop->mY + 90 + 60, true);  // the ink's row
  Frames(1);
  Frame(laptop->mX + 240, laptop->mY + 275, true);  // buy
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money - 1);
  EXPECT_EQ(mHero->mPostPocket, std::vector<int>{3});
  // The postman hands it over; the new student's pen (2) takes the ink at
  // once and becomes the filled pen (4).
  ASSERT_EQ(mHero->GetInventory().CountItem(2), 1);
  mGame.Level().TakeFromPostman();
  EXPECT_TRUE(mHero->mPostPocket.empty());
  EXPECT_FALSE(mHero->HasItem(3));
  EXPECT_EQ(mHero->GetInventory().CountItem(2), 0);
  EXPECT_TRUE(mHero->HasItem(4));
}

}  // namespace
