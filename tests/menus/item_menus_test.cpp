// The suitcase, the shop, the storage box, the laboratory and the suitcase
// exchange, driven through the menu set frame by frame: what they show, what
// a click moves where, and that their items survive every way of closing.
#include <gtest/gtest.h>

#include <functional>

#include "character/character.h"
#include "gamedata/story.h"
#include "gui/menus/menu_inventory.h"
#include "gui/menus/menu_laboratory.h"
#include "hud_fixture.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"

namespace {

using S = cMenuSet::Slot;
using hud_test::HudTest;
using hud_test::TestItem;

// The suitcase at 1024 x 768: koffer.png 450 x 470, so the grid's first slot
// lies at (160, 209); columns 97 apart, rows 82.
constexpr int kSlotX = 160, kSlotY = 209;
std::pair<int, int> Slot(int n) { return {kSlotX + (n % 3) * 97, kSlotY + (n / 3) * 82}; }

class InventoryTest : public HudTest {
 protected:
  void Open() {
    GetGameData().mInventoryOpen = 1;
    Settle();
  }
  void Give(const std::vector<int>& items) {
    for (int id : items) mHero->GetInventory().AddItem(id);
  }
  void ClickSlot(int n) {
    auto [x, y] = Slot(n);
    ClickAt(x + 20, y + 20);
  }
  // Items drawn in the grid in the last frame, by slot order.
  std::vector<std::pair<int, int>> ItemsAt(int id) { return DrawnAt("items", "pic_" + std::to_string(id) + ".png"); }
};

struct PagerCase {
  const char* name;
  std::vector<int> items;
  std::u16string pager;
  bool next;
  std::vector<std::pair<int, int>> countTexts;  // {slot, count}
};

TEST_F(InventoryTest, StacksFillPagesAndThePagerFollows) {
  const std::vector<PagerCase> cases = {
      {"empty", {}, u"1/1", false, {}},
      {"nine distinct", {1, 2, 3, 4, 5, 6, 7, 8, 9}, u"1/1", false, {}},
      {"ten distinct", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, u"1/2", true, {}},
      {"three of one", {4, 4, 4, 5}, u"1/1", false, {{0, 3}}},
  };
  MakeHero();
  for (const PagerCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto& inventory = mHero->GetInventory();
    while (inventory.GetCount() > 0) inventory.RemoveAt(0);
    Give(c.items);
    Open();
    EXPECT_TRUE(TextShown(c.pager));
    EXPECT_EQ(DrawnAt("menu_inventory", "r_off.png").size(), c.next ? 1u : 0u);
    EXPECT_TRUE(DrawnAt("menu_inventory", "l_off.png").empty());
    for (auto [slot, count] : c.countTexts) {
      EXPECT_TRUE(TextShown(txt::FormatW(u"%d", count)));
      auto [x, y] = Slot(slot);
      // The picture twice, the second 5 pixels lower right.
      const auto at = ItemsAt(c.items[0]);
      ASSERT_EQ(at.size(), 2u);
      EXPECT_EQ(at[0], std::make_pair(x, y));
      EXPECT_EQ(at[1], std::make_pair(x + 5, y + 5));
    }
    if (c.items.empty()) EXPECT_TRUE(Drawn("menu_inventory", "items_rahmen.png").empty());
  }
}

TEST_F(InventoryTest, TheNextPageHoldsTheTenthStackInTheFirstSlot) {
  MakeHero();
  Give({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  Open();
  ClickAt(80 + 328 + 5, 169 + 327 + 5);
  Frame();
  EXPECT_TRUE(TextShown(u"2/2"));
  EXPECT_EQ(ItemsAt(10), (std::vector<std::pair<int, int>>{Slot(0)}));
  EXPECT_TRUE(ItemsAt(1).empty());
  // Items taken away elsewhere never leave the pager behind the last page.
  mHero->GetInventory().RemoveItem(10);
  Frame();
  EXPECT_TRUE(TextShown(u"1/1"));
  EXPECT_EQ(ItemsAt(1).size(), 1u);
}

TEST_F(InventoryTest, ChoosingAnItemSelectsItAndUseConsumesOneUnlessKept) {
  DefineItems({{4, true}, {6, true, true}});
  MakeHero();
  Give({4, 4, 4, 6});
  Open();
  ClickSlot(0);
  EXPECT_EQ(mHero->GetInventory().GetSelected(), 4);
  EXPECT_EQ(mHero->GetInventory().GetSpecialItem(), 4);
  Frame();
  // The chosen stack gets the red frame and its name shows.
  bool red = false;
  for (const auto& d : Drawn("menu_inventory", "items_rahmen.png")) red |= (d.color & 0x00FFFFFFu) == 0x00FF0000u;
  EXPECT_TRUE(red);
  EXPECT_TRUE(TextShown(u"item 4"));
  // Use (GUI text 23 at (80, 430) from the suitcase's corner).
  MoveTo(0, 0);
  Frame();
  ClickAt(80 + 80 + 10, 169 + 430 + 5);
  EXPECT_TRUE(GetStory().FlagPresent("hero used"));
  EXPECT_EQ(mHero->GetInventory().CountItem(4), 2);
  EXPECT_EQ(mHero->GetInventory().GetSelected(), 0);
  EXPECT_EQ(GetGameData().mUsedItem, 4);
  // A kept item stays after its use.
  ClickSlot(1);
  ASSERT_EQ(mHero->GetInventory().GetSelected(), 6);
  MoveTo(0, 0);
  Frame();
  ClickAt(80 + 80 + 10, 169 + 430 + 5);
  EXPECT_EQ(mHero->GetInventory().CountItem(6), 1);
  EXPECT_EQ(GetGameData().mUsedItem, 6);
}

TEST_F(InventoryTest, AnItemThatIsNotUsableHasNoUseButton) {
  MakeHero();
  Give({4});
  Open();
  ClickSlot(0);
  MoveTo(0, 0);
  Frame();
  ClickAt(80 + 80 + 10, 169 + 430 + 5);
  EXPECT_FALSE(GetStory().FlagPresent("hero used"));
  EXPECT_EQ(mHero->GetInventory().CountItem(4), 1);
}

TEST_F(InventoryTest, ItemOneHundredFiveIsRefusedInTheMantleAndIndoors) {
  struct Case {
    const char* costume;
    bool indoor;
    int selected;
  };
  const Case cases[] = {{"mantia", false, 0}, {"normal", true, 0}, {"normal", false, 105}};
  MakeHero();
  Give({105});
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.costume + std::string(c.indoor ? " indoors" : " outdoors"));
    mHero->GetInventory().ClearSelection();
    mHero->mCostume = c.costume;
    // A room without day and night light has equal day and night colours.
    GetGameClock().SetNightAmbient(255, c.indoor ? 255 : 20, c.indoor ? 255 : 20, c.indoor ? 255 : 60);
    ClickSlot(0);
    EXPECT_EQ(mHero->GetInventory().GetSelected(), c.selected);
  }
  GetGameClock().SetNightAmbient(255, 255, 255, 255);
}

TEST_F(InventoryTest, CloseAndEscapeCloseTheSuitcaseAndTheShop) {
  MakeHero();
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "escape" : "close button");
    GetGameData().mShopOpen = 1;
    Open();
    if (escape) {
      GetGameData().mEscapePressed = 1;
      Frame();
    } else {
      ClickAt(80 + 244 + 10, 169 + 430 + 5);
    }
    EXPECT_EQ(GetGameData().mInventoryOpen, 0);
    EXPECT_EQ(GetGameData().mShopOpen, 0);
  }
}

// ---- shop -----------------------------------------------------------------------------------

class ShopTest : public InventoryTest {
 protected:
  // regal.png 400 x 500: the shelf stands at x 1024 - 420 = 604, y 134; offer
  // slot n at (644 + 87 c, 164 + {0, 100, 196} r).
  static std::pair<int, int> Offer(int n) {
    static const int rows[] = {0, 100, 196};
    return {644 + (n % 4) * 87, 164 + rows[n / 4]};
  }
  void Stock(int count, int price) {
    for (int i = 0; i < count; ++i) GetGameData().mShopItems.push_back({103, 2, 11 + i, price});
    GetGameData().mShopItems.push_back({103, 3, 39, 1});  // another shop's offer
  }
  void OpenShop() {
    GetGameData().mShopNumber = 2;
    GetGameData().mShopOpen = 1;
    GetGameData().mInventoryOpen = 1;
    Settle();
  }
};

TEST_F(ShopTest, BuyingLowersTheMoneyGivesTheItemAndRunsOnTake) {
  MakeHero().GetInventory().SetMoney(100);
  Stock(3, 30);
  OpenShop();
  ASSERT_EQ(GetGameData().mShopShelf.size(), 3u);
  auto [x, y] = Offer(1);
  ClickAt(x + 10, y + 10);
  EXPECT_EQ(mHero->GetInventory().GetMoney(), 70);
  EXPECT_EQ(HeroItems(), std::vector<int>{12});
  EXPECT_EQ(GetGameData().mTakenItem, 12);
  EXPECT_TRUE(GetStory().FlagPresent("hero took"));
  EXPECT_EQ(Effects(), std::vector<std::string>{"item"});
  Frame();
  // The bought offer left the shelf (it shows in the suitcase only); the
  // last one moved up.
  EXPECT_EQ(DrawnAt("items", "pic_12.png"), (std::vector<std::pair<int, int>>{Slot(0)}));
  EXPECT_EQ(DrawnAt("items", "pic_13.png"), (std::vector<std::pair<int, int>>{Offer(1)}));
  EXPECT_EQ(GetGameData().mShopItems.size(), 4u);  // the shop itself keeps every offer
}

TEST_F(ShopTest, AnOfferTooDearIsRefusedAndExactMoneyBuysDownToZero) {
  MakeHero().GetInventory().SetMoney(29);
  Stock(2, 30);
  OpenShop();
  auto [x, y] = Offer(0);
  MoveTo(x + 10, y + 10);
  Frame();
  bool red = false;
  for (const auto& d : Drawn("menu_shop", "items_rahmen.tga")) red |= (d.color & 0x00FFFFFFu) == 0x00FF0000u;
  EXPECT_TRUE(red);
  ClickAt(x + 10, y + 10);
  EXPECT_EQ(Effects(), std::vector<std::string>{"refused"});
  EXPECT_TRUE(HeroItems().empty());
  EXPECT_EQ(mHero->GetInventory().GetMoney(), 29);
  mHero->GetInventory().SetMoney(30);
  ClickAt(x + 10, y + 10);
  EXPECT_EQ(mHero->GetInventory().GetMoney(), 0);
  EXPECT_EQ(HeroItems(), std::vector<int>{11});
}

TEST_F(ShopTest, TwelveOffersShowAndTheLastSoldClosesTheShelfOnly) {
  MakeHero().GetInventory().SetMoney(1000);
  Stock(13, 1);
  OpenShop();
  EXPECT_TRUE(DrawnAt("items", "pic_23.png").empty());  // the thirteenth
  auto [x, y] = Offer(0);
  ClickAt(x + 10, y + 10);
  Frame();
  EXPECT_EQ(DrawnAt("items", "pic_23.png"), (std::vector<std::pair<int, int>>{Offer(11)}));
  GetGameData().mShopItems = {{103, 2, 5, 1}};
  GetGameData().mShopOpen = 0;
  Settle();
  OpenShop();
  auto [x0, y0] = Offer(0);
  ClickAt(x0 + 10, y0 + 10);
  EXPECT_EQ(GetGameData().mShopOpen, 0);
  EXPECT_EQ(GetGameData().mInventoryOpen, 1);
}

// ---- storage box ----------------------------------------------------------------------------

class BoxTest : public InventoryTest {
 protected:
  void OpenBox(int kind, int number, std::vector<int> stored) {
    cGameData& g = GetGameData();
    for (int id : stored) g.mBoxItems.push_back({101, number, id});
    g.mSceneBox = number;
    g.CollectSceneBoxItems();
    g.mBoxKind = kind;
    g.mBoxOpen = 1;
    g.mInventoryOpen = 1;
    Settle();
  }
  std::vector<int> Open() const {
    std::vector<int> out;
    for (const auto& b : GetGameData().mSceneBoxItems) out.push_back(b.mItem);
    return out;
  }
  // The bin (menu_mulltonne.png 300 x 480) at x 1024 - 340 - 80 = 604, y 144;
  // slot n at (674 + 112 c, 234 + 123 r).
  static std::pair<int, int> BinSlot(int n) { return {674 + (n % 2) * 112, 234 + (n / 2) * 123}; }
};

TEST_F(BoxTest, PutFromTheSuitcaseAndTakeBack) {
  MakeHero();
  Give({3, 4});
  OpenBox(0, 7, {});
  ClickSlot(0);
  EXPECT_EQ(Open(), std::vector<int>{3});
  EXPECT_EQ(GetGameData().mSceneBoxItems[0].mScene, 101);
  EXPECT_EQ(GetGameData().mSceneBoxItems[0].mBoxKind, 7);
  EXPECT_EQ(HeroItems(), std::vector<int>{4});
  EXPECT_TRUE(GetStory().FlagPresent("hero dropped"));
  EXPECT_EQ(GetGameData().mTakenItem, 3);
  Frame();
  EXPECT_EQ(DrawnAt("items", "pic_3.png"), (std::vector<std::pair<int, int>>{BinSlot(0)}));
  auto [x, y] = BinSlot(0);
  ClickAt(x + 10, y + 10);
  EXPECT_TRUE(Open().empty());
  EXPECT_EQ(HeroItems(), (std::vector<int>{4, 3}));
  EXPECT_TRUE(GetStory().FlagPresent("hero took"));
  // Taking the last item closed the bin.
  EXPECT_EQ(GetGameData().mBoxOpen, 0);
}

TEST_F(BoxTest, ABinTakesNineAShelfTwelveAndNotStorableItemsStayHidden) {
  DefineItems({{20, false, false, true}});
  MakeHero();
  Give({20, 21, 22});
  OpenBox(0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  // The not-storable item takes no slot: item 21 shows first.
  EXPECT_TRUE(ItemsAt(20).empty());
  EXPECT_EQ(ItemsAt(21), (std::vector<std::pair<int, int>>{Slot(0)}));
  ClickSlot(0);
  EXPECT_EQ(Open().size(), 9u);
  EXPECT_EQ(HeroItems(), (std::vector<int>{20, 21, 22}));
  EXPECT_EQ(Effects(), std::vector<std::string>{"item"});  // only the click sound
  // The bin shows its first four.
  EXPECT_EQ(DrawnAt("items", "pic_5.png").size(), 0u);
  GetGameData().mBoxKind = 1;
  Frame();
  ClickSlot(0);
  EXPECT_EQ(Open().size(), 10u);
}

TEST_F(BoxTest, ClosingAndReopeningKeepsTheItemsInOrder) {
  MakeHero();
  OpenBox(1, 3, {5, 6, 7});
  ClickAt(80 + 244 + 10, 169 + 430 + 5);  // the suitcase's Close closes the box too
  EXPECT_EQ(GetGameData().mBoxOpen, 0);
  EXPECT_TRUE(GetGameData().mSceneBoxItems.empty());
  GetGameData().mSceneBox = 3;
  GetGameData().CollectSceneBoxItems();
  EXPECT_EQ(Open(), (std::vector<int>{5, 6, 7}));
}

// Every road that closes the box or the laboratory brings their items back.
TEST_F(BoxTest, EveryModeResetKeepsTheBoxAndLaboratoryItems) {
  struct Road {
    const char* name;
    std::function<void(cGameData&)> close;
  };
  MakeHero();
  const Road roads[] = {
      {"a speech line shows (ShowSpeechText)", [this](cGameData&) { mHero->ShowSpeechText(u"Hello"); }},
      {"the hero says something (QuickSpeech)", [this](cGameData&) { mHero->QuickSpeech("hero/hello"); }},
      {"a conversation starts (ResetModes)", [](cGameData& g) { g.ResetModes(); }},
      {"a scene click (EndModes)", [](cGameData& g) { g.EndModes(); }},
      {"another box opens", [](cGameData& g) {
         g.mSceneBox = 9;
         g.CollectSceneBoxItems();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    cGameData& g = GetGameData();
    g.mBoxItems.clear();
    OpenBox(0, 2, {5, 6});
    road.close(g);
    Frame();
    g.mSceneBox = 2;
    g.CollectSceneBoxItems();
    EXPECT_EQ(Open(), (std::vector<int>{5, 6}));
    g.ReturnSceneBoxItems();
    g.mDialogOpen = 0;
  }
  // The laboratory: inputs go back, a mixed result alone goes back.
  cGameData& g = GetGameData();
  g.mLaboratoryOpen = 1;
  g.mLaboratoryItems = {1, 2};
  g.ResetModes();
  EXPECT_TRUE(g.mLaboratoryItems.empty());
  EXPECT_EQ(HeroItems(), (std::vector<int>{1, 2}));
  g.mLaboratoryOpen = 1;
  g.mLaboratoryItems = {3, 4, 5, 30};
  g.EndModes();
  EXPECT_EQ(HeroItems(), (std::vector<int>{1, 2, 30}));
}

// ---- laboratory -----------------------------------------------------------------------------

class LabTest : public InventoryTest {
 protected:
  void SetUp() override {
    InventoryTest::SetUp();
    GetGameData().mExperiments = {{{1, 2, 3}, 30}, {{3, 2, 1}, 31}, {{5, 5, 6}, 32}};
  }
  Scene::MenuLaboratory& Lab() { return *static_cast<Scene::MenuLaboratory*>(Menu(S::kLaboratory)); }
  void OpenLab() {
    GetGameData().mLaboratoryOpen = 1;
    GetGameData().mInventoryOpen = 1;
    Settle();
  }
};

TEST_F(LabTest, RecipesMatchInAnyOrderAndTheEarlierRowWins) {
  struct Case {
    std::vector<int> table;
    bool mixes;
    int result;
  };
  const Case cases[] = {
      {{2, 3, 1}, true, 30},   // any order; rows 1 and 2 both match, the first wins
      {{1, 2}, false, 0},      // fewer than three
      {{1, 2, 4}, false, 0},   // no recipe
      {{5, 6, 5}, true, 32},   // one item named twice needs it twice
      {{5, 6, 7}, false, 0},
  };
  MakeHero();
  OpenLab();
  for (const Case& c : cases) {
    GetGameData().mLaboratoryItems = c.table;
    EXPECT_EQ(Lab().Mix(), c.mixes);
    if (c.mixes) {
      ASSERT_EQ(GetGameData().mLaboratoryItems.size(), 4u);
      EXPECT_EQ(GetGameData().mLaboratoryItems[3], c.result);
    } else {
      EXPECT_EQ(GetGameData().mLaboratoryItems, c.table);
    }
  }
}

TEST_F(LabTest, AMixFromTheSuitcaseGivesTheResultAndClosesTheLaboratory) {
  MakeHero();
  Give({3, 2, 1, 9});
  OpenLab();
  // Three drops from the suitcase; the fourth click finds the table full.
  for (int i = 0; i < 3; ++i) ClickSlot(0);
  EXPECT_EQ(GetGameData().mLaboratoryItems, (std::vector<int>{3, 2, 1}));
  ClickSlot(0);
  EXPECT_EQ(HeroItems(), std::vector<int>{9});
  // table3.png 400 x 420: the table at x 604, y 174; the mix button at (767, 351).
  ClickAt(767 + 10, 351 + 10);
  EXPECT_EQ(GetGameData().mLaboratoryItems.size(), 4u);
  EXPECT_EQ(GetGameData().mLaboratoryItems[3], 30);  // (3, 2, 1) matches the first row
  // The result fades in from 0 in steps of 5 while the inputs fade out.
  Frame();
  EXPECT_EQ(Lab().mSlotAlpha[3], 5);
  EXPECT_EQ(Lab().mSlotAlpha[0], 250);
  Frame();
  EXPECT_EQ(Lab().mSlotAlpha[3], 10);
  EXPECT_EQ(Lab().mSlotAlpha[0], 245);
  // Drops are refused while the result lies on the table.
  ClickSlot(0);
  EXPECT_EQ(HeroItems(), std::vector<int>{9});
  // Take the result: result slot at (604 + 160, 174 + 280).
  ClickAt(764 + 10, 454 + 10);
  EXPECT_EQ(HeroItems(), (std::vector<int>{9, 30}));
  EXPECT_TRUE(GetStory().FlagPresent("new item by mixed"));
  EXPECT_EQ(GetGameData().mMixedItem, 30);
  EXPECT_EQ(GetGameData().mLaboratoryOpen, 0);
  EXPECT_EQ(GetGameData().mInventoryOpen, 1);
}

TEST_F(LabTest, TakingBackAnInputMovesTheLaterOnesDown) {
  MakeHero();
  OpenLab();
  GetGameData().mLaboratoryItems = {1, 2, 3};
  ClickAt(604 + 40 + 10, 174 + 70 + 10);
  EXPECT_EQ(GetGameData().mLaboratoryItems, (std::vector<int>{2, 3}));
  EXPECT_EQ(HeroItems(), std::vector<int>{1});
  // Escape puts the rest back and closes suitcase and laboratory.
  GetGameData().mEscapePressed = 1;
  Frame();
  EXPECT_EQ(HeroItems(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(GetGameData().mLaboratoryOpen, 0);
  EXPECT_EQ(GetGameData().mInventoryOpen, 0);
}

// ---- exchange -------------------------------------------------------------------------------

class ExchangeTest : public InventoryTest {
 protected:
  // Two suitcases of 450 x 470 from x 80; the right one at 530. Slot n of a
  // side at x0 + 90 + 92 c, 169 + 54 + 82 r.
  static std::pair<int, int> Side(int x0, int n) { return {x0 + 90 + (n % 3) * 92, 223 + (n / 3) * 82}; }
};

TEST_F(ExchangeTest, ChoosingOneItemOnEachSideAndExchangingSwapsThem) {
  MakeHero();
  Character& anna = MakePerson(3, "anna", "f");
  Give({25, 4, 5});
  anna.GetInventory().AddItem(27);
  anna.GetInventory().AddItem(8);
  GetGameData().mTalkPartner = &anna;
  GetGameData().mChangeOpen = 1;
  Settle();
  // Items 25 and 27 never show.
  EXPECT_TRUE(DrawnAt("items", "pic_25.png").empty());
  EXPECT_TRUE(DrawnAt("items", "pic_27.png").empty());
  EXPECT_TRUE(TextShown(u"anna"));
  auto [hx, hy] = Side(80, 1);
  ClickAt(hx + 10, hy + 10);
  auto [px, py] = Side(530, 0);
  ClickAt(px + 10, py + 10);
  Frame();
  // The Exchange button under the hero's suitcase: (160, 597).
  ClickAt(80 + 80 + 10, 169 + 428 + 10);
  EXPECT_EQ(HeroItems(), (std::vector<int>{25, 4, 8}));
  EXPECT_EQ(anna.GetInventory().GetItems(), (std::vector<int>{27, 5}));
  // Each chosen item now lies on the other side: no Exchange button.
  Frame();
  EXPECT_FALSE(GetGameData().mChangeOpen == 0);
  ClickAt(80 + 80 + 10, 169 + 428 + 10);
  EXPECT_EQ(HeroItems(), (std::vector<int>{25, 4, 8}));
}

}  // namespace
