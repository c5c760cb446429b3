// The laptop over the recording renderer: the shop (a purchase takes the
// money and puts the item in the post pocket; counts, limits and the network
// card), the FTP screens (login, person list, person log, the ways back, a
// person gone from the world), the tab buttons, and the search screen's radar
// with the target blip of 03:00 and its route.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "devices_fixture.h"
#include "gamedata/story.h"
#include "gui/menus/menu_lappy.h"
#include "platform/random.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using devices_test::DevicesTest;
using Scene::MenuLappy;

class LaptopTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    MenuLappy::GetRadar() = {};
    // Items the shop sells: 12 for 10, 20 for 25; 30 has no shop flag, 31 no price.
    Sell(12, 10, true);
    Sell(20, 25, true);
    Sell(30, 5, false);
    Sell(31, 0, true);
  }
  void TearDown() override {
    MenuLappy::GetRadar() = {};
    DevicesTest::TearDown();
  }
  void Sell(int id, int price, bool online) {
    ItemPrototype* item = GetPrototypeTable().GetItem(id);
    item->mValue = price;
    item->mFlag = online;
  }
  MenuLappy& Lappy() { return *static_cast<MenuLappy*>(Menu(cMenuSet::kLappy)); }
  void OpenOn(int page) {
    GetGameData().mLappyMode = page;
    Open(&cGameData::mLappyOpen);
  }
  void ClickTab(int i) {
    static const int kX[] = {108, 148, 188, 390, 430};
    ClickAt(Lappy().mX + kX[i] + 10, Lappy().mY + 336 + 10);
  }
  // The shop's and the FTP lists lie at (laptop x + 130, laptop y + 90).
  void ClickRow(int k) {
    auto [x, y] = TableRow(Lappy().mX + 130, Lappy().mY + 90, 5, k);
    ClickAt(x, y);
  }
  void ClickBuy() { ClickAt(Lappy().mX + 240, Lappy().mY + 275); }
  int Money() { return mHero->GetInventory().GetMoney(); }
};

struct PurchaseCase {
  const char* name;
  int money;
  bool networkCard;
  int row;
  bool button;  // the buy button is offered
  int moneyAfter;
  std::vector<int> pocket;
};

TEST_F(LaptopTest, APurchaseTakesTheMoneyAndSendsTheItemToThePostPocket) {
  const std::vector<PurchaseCase> cases = {
      {"exactly the price", 10, true, 0, true, 0, {12}},
      {"the second row", 100, true, 1, true, 75, {20}},
      {"one short", 9, true, 0, false, 9, {}},
      {"no row chosen", 100, true, -1, false, 100, {}},
      {"without the network card", 100, false, 0, false, 100, {}},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    mHero->mPostPocket.clear();
    while (mHero->HasItem(111)) mHero->GetInventory().RemoveItem(111);
    if (c.networkCard) mHero->GetInventory().AddItem(111);
    mHero->GetInventory().SetMoney(c.money);
    GetGameData().mLappyOpen = 0;
    Settle();
    OpenOn(MenuLappy::kShopPage);
    EXPECT_TRUE(TextShown(Gui(109)));
    // Only the items with a price and the shop flag, each bought 0 times.
    EXPECT_EQ(Lappy().ShopItemIds(), (std::vector<int>{12, 20}));
    EXPECT_TRUE(TextShown(u"item 12"));
    EXPECT_TRUE(TextShown(u"25"));
    const auto texts = TextsOver(Lappy());
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"0"), 2);
    EXPECT_EQ(TextShown(Gui(111)), !c.networkCard);
    EXPECT_EQ(TextShown(Gui(126)), c.networkCard);
    if (c.row >= 0) ClickRow(c.row);
    Frame();
    EXPECT_EQ(TextShown(Gui(110)), c.button);
    ClickBuy();
    EXPECT_EQ(Money(), c.moneyAfter);
    EXPECT_EQ(mHero->mPostPocket, c.pocket);
    EXPECT_FALSE(mHero->HasItem(12));  // it comes by post
    Frame();
    if (!c.pocket.empty()) EXPECT_EQ(Lappy().ShopTable().GetCell(3, c.row), u"1");
  }
}

TEST_F(LaptopTest, CountsGrowWithEachPieceAndStartAgainWhenTheShopIsEnteredAgain) {
  mHero->GetInventory().AddItem(111);
  mHero->GetInventory().SetMoney(30);
  OpenOn(MenuLappy::kShopPage);
  ClickRow(0);
  ClickBuy();
  ClickBuy();
  EXPECT_EQ(Lappy().ShopTable().GetCell(3, 0), u"2");
  EXPECT_EQ(Money(), 10);
  ClickBuy();  // the last 10
  EXPECT_EQ(Money(), 0);
  Frame();
  EXPECT_FALSE(TextShown(Gui(110)));  // nothing left to pay with
  EXPECT_EQ(mHero->mPostPocket, (std::vector<int>{12, 12, 12}));
  ClickTab(1);
  Frame();
  EXPECT_EQ(Lappy().ShopTable().GetCell(3, 0), u"0");
  EXPECT_EQ(mHero->mPostPocket.size(), 3u);
}

TEST_F(LaptopTest, FtpLogsInListsPersonsWithLogLinesAndShowsTheirLog) {
  MakePerson(3, "anna", "f").mProfession = "s";
  MakePerson(4, "boris", "m").mProfession = "t";  // teachers are not listed
  MakePerson(5, "doc", "m").mProfession = "s";    // no log line
  MakePerson(6, "walker", "m").mProfession = "-";
  MakePerson(7, "eve", "f").mProfession = "s";
  GetPersonIdList() = {{3, u"met at the fountain"},
                       {7, u"seen in the cafe"},
                       {3, u"asked about the exam"},
                       {4, u"teaches"},
                       {6, u"walks"}};
  OpenOn(MenuLappy::kFtpPage);
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kLogin);
  EXPECT_TRUE(TextShown(Gui(74)));
  EXPECT_TRUE(TextShown(mHero->mDisplayName));
  EXPECT_TRUE(TextShown(u"*******"));
  // A click on the password field logs in.
  ClickAt(Lappy().mX + 320, Lappy().mY + 160);
  Frame();
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kConnected);
  EXPECT_TRUE(TextShown(Gui(123)));
  ClickAt(Lappy().mX + 250, Lappy().mY + 165);
  Frame();
  ASSERT_EQ(Lappy().FtpMode(), MenuLappy::kPersonList);
  EXPECT_EQ(Lappy().RowUids(), (std::vector<int>{3, 7}));
  EXPECT_EQ(Lappy().ButtonPicture(2), u"back_off.tga");
  EXPECT_TRUE(TextShown(u"anna"));
  EXPECT_FALSE(TextShown(u"boris"));
  ClickRow(0);
  Frame();
  Frame();
  ASSERT_EQ(Lappy().FtpMode(), MenuLappy::kPersonLog);
  EXPECT_EQ(Lappy().SelectedUid(), 3);
  EXPECT_TRUE(TextShown(u"anna : " + Gui(90)));
  EXPECT_EQ(Lappy().PersonLogTable().GetRowCount(), 2);
  EXPECT_TRUE(TextShown(u"met at the fountain"));
  EXPECT_TRUE(TextShown(u"asked about the exam"));
  EXPECT_TRUE(TextShown(u" 3"));
  // The in-page back button returns to the list as it was.
  ClickAt(Lappy().mX + 250, Lappy().mY + 280);
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kPersonList);
  // Escape: person log -> list -> connected page (the back button goes).
  ClickRow(1);
  Frame();
  ASSERT_EQ(Lappy().FtpMode(), MenuLappy::kPersonLog);
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kPersonList);
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kConnected);
  EXPECT_TRUE(Lappy().ButtonPicture(2).empty());
  EXPECT_EQ(GetGameData().mLappyOpen, 1);
}

TEST_F(LaptopTest, APersonGoneFromTheWorldGivesNoLogButAWarning) {
  MakePerson(3, "anna", "f").mProfession = "s";
  GetPersonIdList() = {{3, u"met at the fountain"}};
  OpenOn(MenuLappy::kFtpPage);
  ClickAt(Lappy().mX + 320, Lappy().mY + 160);
  ClickAt(Lappy().mX + 250, Lappy().mY + 165);
  Frame();
  ASSERT_EQ(Lappy().RowUids(), (std::vector<int>{3}));
  GetGameData().mHero = nullptr;
  mHero = nullptr;
  GetCharacterRegistry().DeleteAll();
  ClickRow(0);
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kPersonList);
  EXPECT_EQ(Lappy().SelectedUid(), 0);
  EXPECT_EQ(mLog.Count("no person has the uid 3"), 1);
  Frame();
  EXPECT_TRUE(Lappy().RowUids().empty());  // built again from the world as it is
}

TEST_F(LaptopTest, ThePersonListHoldsEveryPersonTheRegistryCanHold) {
  for (int uid = 1; uid <= cCharacterRegistry::kMaxUid; ++uid) {
    if (uid == 130) continue;
    MakePerson(uid, "p" + std::to_string(uid), "m").mProfession = "s";
    GetPersonIdList().push_back({uid, u"line"});
  }
  OpenOn(MenuLappy::kFtpPage);
  ClickAt(Lappy().mX + 320, Lappy().mY + 160);
  ClickAt(Lappy().mX + 250, Lappy().mY + 165);
  Frame();
  EXPECT_EQ(Lappy().RowUids().size(), size_t(cCharacterRegistry::kMaxUid - 1));
  EXPECT_EQ(Lappy().PersonTable().GetRowCount(), cCharacterRegistry::kMaxUid - 1);
  // The last row can be chosen.
  Lappy().PersonTable().SetSelectedRow(cCharacterRegistry::kMaxUid - 2);
  Frame();
  EXPECT_EQ(Lappy().SelectedUid(), cCharacterRegistry::kMaxUid);
}

TEST_F(LaptopTest, TabButtonsChooseScreensAndCloseReturnsToTheLogin) {
  OpenOn(MenuLappy::kFtpPage);
  ClickAt(Lappy().mX + 320, Lappy().mY + 160);
  ASSERT_EQ(Lappy().FtpMode(), MenuLappy::kConnected);
  ClickTab(1);
  EXPECT_EQ(GetGameData().mLappyMode, MenuLappy::kShopPage);
  ClickTab(3);
  EXPECT_EQ(GetGameData().mLappyMode, MenuLappy::kSearchPage);
  ClickTab(4);
  EXPECT_EQ(GetGameData().mLappyOpen, 0);
  EXPECT_EQ(GetGameData().mLappyMode, MenuLappy::kFtpPage);
  Settle();
  Open(&cGameData::mLappyOpen);
  EXPECT_EQ(Lappy().FtpMode(), MenuLappy::kLogin);
  EXPECT_TRUE(TextShown(u"*******"));

  // Escape on the shop closes the laptop.
  ClickTab(1);
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(GetGameData().mLappyOpen, 0);

  // A screen number without a screen: only the laptop and its buttons.
  GetGameData().mLappyOpen = 0;
  Settle();
  MoveTo(0, 0);
  OpenOn(2);
  EXPECT_EQ(Drawn("menu_lappy", "lappy.tga").size(), 1u);
  EXPECT_EQ(Drawn("menu_lappy", "ftp_off.tga").size(), 1u);
  EXPECT_TRUE(TextsOver(Lappy()).empty());
}

class RadarTest : public LaptopTest {
 protected:
  // Half-second steps until the radar shows a new blip (or 40 steps).
  void NextBlip() {
    const MenuLappy::Radar before = MenuLappy::GetRadar();
    for (int i = 0; i < 40; ++i) {
      mTime.Advance(0.5);
      Frame();
      const MenuLappy::Radar& now = MenuLappy::GetRadar();
      if (now.blipSize == 0 && !now.shrinking && (i > 0 || before.blipSize != 0)) return;
    }
  }
  std::pair<int, int> Blip() {
    const MenuLappy::Radar& radar = MenuLappy::GetRadar();
    return {512 - 80 + radar.blipOffsetX, 384 - 50 - 80 + radar.blipOffsetY};
  }
  plat::cScopedRandomSeed mSeed{7};
};

TEST_F(RadarTest, WithoutAConnectionTheSweepTurnsButNoBlipShows) {
  OpenOn(MenuLappy::kFtpPage);
  ClickTab(3);
  const int sweep = MenuLappy::GetRadar().sweep;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(MenuLappy::GetRadar().sweep, sweep + 5);
  EXPECT_TRUE(TextShown(Gui(122)));
  mTime.Advance(3.0);
  Frame();
  EXPECT_EQ(MenuLappy::GetRadar().blipSize, 0);
  EXPECT_FALSE(MenuLappy::GetRadar().blipPlaced);
}

TEST_F(RadarTest, TheTargetBlipFollowsAFrameAtThreeAndItsRouteEndSetsTheStoryStep) {
  Story& story = GetStory();
  story.SetFlag("status_connected");
  story.SetFlag("Q24");
  cGameClock& clock = GetGameClock();
  for (bool atThree : {false, true}) {
    SCOPED_TRACE(atThree);
    MenuLappy::GetRadar() = {};
    clock.SetDate(9, 3, 2, atThree ? 3 : 2, 0);
    GetGameData().mLappyOpen = 0;
    Settle();
    OpenOn(MenuLappy::kFtpPage);
    ClickTab(3);
    EXPECT_EQ(MenuLappy::GetRadar().targetArmed, atThree);
    clock.SetDate(9, 3, 2, 3, 1);
    NextBlip();
    EXPECT_EQ(Lappy().TargetBlip(), atThree ? 1 : 0);
    EXPECT_FALSE(MenuLappy::GetRadar().targetArmed);
    // The blip after it is an ordinary one again.
    NextBlip();
    EXPECT_EQ(Lappy().TargetBlip(), 0);
  }

  // Armed again, the target blip opens the map with the eleven-point route.
  clock.SetDate(9, 3, 2, 3, 0);
  Frame();
  clock.SetDate(9, 3, 2, 3, 1);
  NextBlip();
  ASSERT_EQ(Lappy().TargetBlip(), 1);
  mTime.Advance(0.5);
  Frame();  // the blip grows to 1
  auto [bx, by] = Blip();
  EXPECT_FALSE(story.FlagPresent("Q24_4"));
  ClickAt(bx, by);
  ASSERT_EQ(Lappy().SearchMode(), 1);
  EXPECT_EQ(Lappy().ButtonPicture(2), u"back_off.tga");
  // The map grows out of its centre and fades in; then the route is drawn a
  // segment every 2 s.
  for (int i = 0; i < 200; ++i) Frame();
  EXPECT_EQ(Lappy().MapHalfWidth(), 189);
  EXPECT_EQ(Drawn("menu_lappy", "lappy_map.tga").size(), 1u);
  for (int i = 0; i < 20 && Lappy().RoutePhase() != 2; ++i) {
    mTime.Advance(2.0);
    Frame();
  }
  ASSERT_EQ(Lappy().RoutePhase(), 2);
  EXPECT_EQ(Lappy().RouteStep(), 10);
  MoveTo(Lappy().mX + 105 + 77, Lappy().mY + 63 + 83);
  Frame();
  EXPECT_TRUE(story.FlagPresent("Q24_4"));
  // Escape leaves the map for the radar and keeps the map prepared: the next
  // blip's map shows at full size at once.
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(Lappy().SearchMode(), 0);
  EXPECT_EQ(GetGameData().mLappyOpen, 1);
  NextBlip();
  mTime.Advance(0.5);
  Frame();
  std::tie(bx, by) = Blip();
  ClickAt(bx, by);
  ASSERT_EQ(Lappy().SearchMode(), 1);
  Frame();
  EXPECT_EQ(Lappy().MapHalfWidth(), 189);
  // The tab's back button leaves it unprepared: the next map zooms again.
  ClickTab(2);
  EXPECT_EQ(Lappy().SearchMode(), 0);
  NextBlip();
  mTime.Advance(0.5);
  Frame();
  std::tie(bx, by) = Blip();
  ClickAt(bx, by);
  Frame();
  EXPECT_EQ(Lappy().MapHalfWidth(), 3);
}

TEST(LaptopSector, OneTriangleADegreeFromTheCentre) {
  fake::FakeEngine engine;
  MenuLappy::FillSector(100, 100, 50, 0, 90, 255, 255, 0, 0);
  MenuLappy::FillSector(100, 100, 50, 10, 10, 255, 255, 0, 0);
  ASSERT_EQ(engine.mRenderer.mDraws.size(), 90u);
  const fake::Draw& first = engine.mRenderer.mDraws.front();
  ASSERT_EQ(first.kind, fake::Draw::kColorTriangles);
  ASSERT_EQ(first.points.size(), 3u);
  EXPECT_EQ(first.points[0].x, 100.0f);
  EXPECT_EQ(first.points[0].y, 100.0f);
  EXPECT_EQ(first.points[2].x, 150.0f);  // degree 0 on the right
  EXPECT_EQ(first.points[2].y, 100.0f);
  const fake::Draw& last = engine.mRenderer.mDraws.back();
  EXPECT_EQ(last.points[1].x, 100.0f);  // degree 90 straight up (truncated)
  EXPECT_EQ(last.points[1].y, 50.0f);
}

}  // namespace
