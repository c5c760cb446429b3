// The menu set: creation, the open-state pass, the update order of the layers,
// the tooltip order, the click guard of the system menus and "menu_render".
#include "gui/menu_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"

namespace {

using S = cMenuSet::Slot;

// One list shared by the recording menus of a test, so the calls of different menus stand in the
// order in which they happened.
struct Journal {
  std::vector<std::string> mEvents;
};

// Writes down its Init, Release and Update calls and whether the click was
// still there when its Update ran; may consume the click; always asks for a
// tooltip named after its slot.
class RecordingMenu : public Scene::MenuPrototype {
 public:
  // The journal is held by reference and has to outlive the menu.
  RecordingMenu(int slot, Journal& journal) : MenuPrototype(0, 0, 10, 10), mSlot(slot), mJournal(journal) {}
  void Init() override { mJournal.mEvents.push_back("init " + std::to_string(mSlot)); }
  void Release() override { mJournal.mEvents.push_back("release " + std::to_string(mSlot)); }
  void Update() override {
    // This override takes the place of the base Update, so it has to move the fade on itself; a
    // closed menu would otherwise not fade out.
    UpdateFade();
    cGameData& game = GetGameData();
    // Noted before the click is consumed below, so a consuming menu still logs the click it took.
    mJournal.mEvents.push_back("update " + std::to_string(mSlot) + (game.mLeftClick ? " click" : ""));
    if (mConsumes && game.mLeftClick) game.ClearClicks();
    mTooltipPending = 1;
    // Slot 5 gives "tipF" and slot 22 "tipW": one character a slot, which lets the tooltip test
    // read the slot back from the fourth character.
    mTooltipText = u"tip" + std::u16string(1, char16_t(u'A' + mSlot));
  }
  int mSlot;
  bool mConsumes = false;
  Journal& mJournal;
};

// Puts a recording menu in every slot of its own set and drives that set frame by frame. A test
// raises open flags in the game data, calls Frame and compares the events it returns.
class MenuSetTest : public menu_test::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    for (int i = 0; i < S::kSlotCount; ++i) {
      auto menu = std::make_unique<RecordingMenu>(i, mJournal);
      // Read before the move, which leaves the unique_ptr empty; afterwards this pointer only
      // looks at the menu.
      mMenus[size_t(i)] = menu.get();
      mSet.Replace(S(i), std::move(menu));
    }
  }
  // One rendered frame; the events of that frame.
  std::vector<std::string> Frame() {
    mJournal.mEvents.clear();
    // Frame counts in the tests, such as the 8 frames of a fade-out, hold for this step of 0.016
    // s.
    mTime.Advance(0.016);
    mSet.Render();
    return mJournal.mEvents;
  }
  // The updates of the last frame, in order, as slot numbers.
  static std::vector<int> Updates(const std::vector<std::string>& events) {
    // stoi stops at the first character after the number, so "update 22 click" gives 22 just as
    // "update 22" does.
    std::vector<int> out;
    for (const auto& e : events)
      if (e.rfind("update ", 0) == 0) out.push_back(std::stoi(e.substr(7)));
    return out;
  }
  static void OpenAll() {
    // F1 and Context have no open flag: OpenFlag gives null for them and they are passed over.
    for (int i = 0; i < S::kSlotCount; ++i)
      if (auto flag = cMenuSet::OpenFlag(S(i))) GetGameData().*flag = 1;
  }
  // Compares whole strings: "update 22" is not found in a frame that logged "update 22 click".
  static bool Has(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
  }

  // Declared before the set and so destroyed after it; a menu can still write here while the set
  // is torn down.
  Journal mJournal;
  cMenuSet mSet;
  std::array<RecordingMenu*, S::kSlotCount> mMenus{};
};

TEST(MenuSetTables, EveryOrderHoldsEachMenuItShouldOnce) {
  // Once sorted, an order that holds each slot once reads 0, 1, 2 and so on. A doubled or
  // forgotten slot breaks that, as {0, 2, 2} differs from {0, 1, 2}.
  auto slots = [](auto const& order) {
    std::vector<int> v(order.begin(), order.end());
    std::sort(v.begin(), v.end());
    return v;
  };
  std::vector<int> all(S::kSlotCount);
  for (int i = 0; i < S::kSlotCount; ++i) all[size_t(i)] = i;
  EXPECT_EQ(slots(cMenuSet::kShowOrder), all);
  EXPECT_EQ(slots(cMenuSet::kCreateOrder), all);
  // Lower layer, Help and top layer together update every menu once.
  std::vector<int> updated(cMenuSet::kLowerOrder.begin(), cMenuSet::kLowerOrder.end());
  updated.push_back(S::kHelp);
  updated.insert(updated.end(), cMenuSet::kTopOrder.begin(), cMenuSet::kTopOrder.end());
  EXPECT_EQ(slots(updated), all);
  EXPECT_EQ(cMenuSet::OpenFlag(S::kF1), nullptr);
  EXPECT_EQ(cMenuSet::OpenFlag(S::kContext), nullptr);
  EXPECT_EQ(cMenuSet::OpenFlag(S::kChoiceperson), &cGameData::mPersonChoiceOpen);
  EXPECT_EQ(cMenuSet::OpenFlag(S::kDialog), &cGameData::mDialogOpen);
}

TEST_F(MenuSetTest, CreateAllFillsEverySlotAndSetsTheStartingFlags) {
  cMenuSet set;
  cGameData& game = GetGameData();
  // Raised first, so that a flag found at 0 after CreateAll was lowered by it.
  OpenAll();
  game.mHelpOpen = 1;
  game.mMapOpen = 1;
  set.CreateAll();
  for (int i = 0; i < S::kSlotCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(set.Get(S(i)), nullptr);
    EXPECT_FALSE(set.Get(S(i))->IsVisible());
    // Help and map keep the state they had, events, submenu and time start open, and the other
    // slots with a flag start closed. Slots without a flag fall through all branches.
    if (i == S::kHelp || i == S::kMap) {
      EXPECT_EQ(game.*cMenuSet::OpenFlag(S(i)), 1) << "kept";
    } else if (i == S::kEvents || i == S::kSubmenu || i == S::kTime) {
      EXPECT_EQ(game.*cMenuSet::OpenFlag(S(i)), 1);
    } else if (auto flag = cMenuSet::OpenFlag(S(i))) {
      EXPECT_EQ(game.*flag, 0);
    }
  }
  const auto* file = set.Get(S::kFileDialog);
  EXPECT_EQ(file->mWidth, 486);
  EXPECT_EQ(file->mHeight, 327);
  EXPECT_EQ(set.Get(S::kOptions)->mWidth, 0);
  set.DestroyAll();
  for (int i = 0; i < S::kSlotCount; ++i) EXPECT_EQ(set.Get(S(i)), nullptr);
  // Rendering over empty slots does nothing harmful.
  GetStory().SetFlagWithoutEvent("menu_render");
  EXPECT_NO_FATAL_FAILURE(set.Render());
}

TEST_F(MenuSetTest, WithoutMenuRenderOnlyTheDebugMenuRuns) {
  GetGameData().mInventoryOpen = 1;
  GetGameData().mDebugOpen = 1;
  auto events = Frame();
  // Slot 5 is the debug menu. Comparing the whole list shows that the inventory got no call
  // although its flag is up.
  EXPECT_EQ(events, (std::vector<std::string>{"init 5", "update 5"}));
  EXPECT_EQ(mMenus[S::kInventory]->mOpen, 0);
  // The inventory flag has been up since before this frame; the first full pass still notices it
  // and calls Init and Update together.
  GetStory().SetFlagWithoutEvent("menu_render");
  events = Frame();
  EXPECT_TRUE(Has(events, "init 22"));
  EXPECT_TRUE(Has(events, "update 22"));
}

TEST_F(MenuSetTest, OpensInShowOrderAndUpdatesLayersInTheirOrder) {
  GetStory().SetFlagWithoutEvent("menu_render");
  OpenAll();
  auto events = Frame();
  std::vector<std::string> inits;
  for (const auto& e : events)
    if (e.rfind("init ", 0) == 0) inits.push_back(e);
  // F1 and Context are expected here too: they open in the first full pass without a flag.
  std::vector<std::string> expectedInits;
  for (S slot : cMenuSet::kShowOrder) expectedInits.push_back("init " + std::to_string(slot));
  EXPECT_EQ(inits, expectedInits);
  // Everything is visible now: the full update order (the icon bar waits
  // while the file dialog is open).
  std::vector<int> expected = {S::kLappy, S::kDebug,  S::kShop,   S::kAvi,       S::kLaboratory,
                               S::kChange,  S::kBox,   S::kStudy,  S::kMap,    S::kLog,       S::kContext,
                               S::kSpeech,  S::kInventory, S::kTime, S::kEvents, S::kPost,    S::kTest,
                               S::kPuzzle,  S::kPlanet, S::kMp3,   S::kKey,    S::kSMS,       S::kDialog,
                               S::kF1,      S::kHelp,  S::kOptions, S::kChoiceperson, S::kMain, S::kFileDialog,
                               S::kSure};
  // The order is written out instead of built from the tables: the lower layer up to F1, then
  // Help, then the top layer from Options to Sure.
  EXPECT_EQ(Updates(events), expected);
}

TEST_F(MenuSetTest, TooltipsAreDrawnInTheirOrderOnceEach) {
  GetStory().SetFlagWithoutEvent("menu_render");
  OpenAll();
  Frame();
  // The first frame opened the menus and may have drawn tooltips; without this they would be
  // collected twice.
  mEngine.mRenderer.mDraws.clear();
  Frame();
  std::u16string order;
  for (const auto& t : mEngine.mRenderer.TextDraws())
    if (t.text.size() == 4 && t.text.rfind(u"tip", 0) == 0) order.push_back(t.text[3]);
  std::u16string expected;
  for (S slot : cMenuSet::kTooltipOrder)
    if (slot != S::kSubmenu) expected.push_back(char16_t(u'A' + slot));  // not updated: file dialog open
  EXPECT_EQ(order, expected);
}

TEST_F(MenuSetTest, ClosedAndUnshownMenusAreSkippedButTimeEventsAndHelpAlwaysRun) {
  GetStory().SetFlagWithoutEvent("menu_render");
  auto updates = Updates(Frame());
  // Only the always-open menus are visible: F1 and Context, plus the three
  // updated whatever their state.
  EXPECT_EQ(updates, (std::vector<int>{S::kContext, S::kTime, S::kEvents, S::kF1, S::kHelp}));
}

TEST_F(MenuSetTest, SubmenuWaitsForTheFileDialogAndTheHelpMode) {
  GetStory().SetFlagWithoutEvent("menu_render");
  GetGameData().mSubmenuOpen = 1;
  auto has = [](const std::vector<int>& v) { return std::count(v.begin(), v.end(), int(S::kSubmenu)) == 1; };
  EXPECT_TRUE(has(Updates(Frame())));
  GetGameData().mFileDialogOpen = 1;
  EXPECT_FALSE(has(Updates(Frame())));
  GetGameData().mFileDialogOpen = 0;
  GetStory().SetFlagWithoutEvent("monch");
  EXPECT_FALSE(has(Updates(Frame())));
}

TEST_F(MenuSetTest, AClosedMenuRunsUntilItsFadeHasRunOut) {
  GetStory().SetFlagWithoutEvent("menu_render");
  GetGameData().mInventoryOpen = 1;
  // Enough frames to fade in fully, so the count below starts from a fully shown menu.
  for (int i = 0; i < 10; ++i) Frame();
  GetGameData().mInventoryOpen = 0;
  int frames = 0;
  for (int i = 0; i < 20; ++i) {
    auto events = Frame();
    if (Has(events, "update 22")) ++frames;
  }
  // The loop runs 20 frames, so the last 12 must pass without an update.
  EXPECT_EQ(frames, 8);
  EXPECT_FALSE(mMenus[S::kInventory]->IsVisible());
}

TEST_F(MenuSetTest, SystemMenusHoldTheClickBackFromTheMenusBelow) {
  GetStory().SetFlagWithoutEvent("menu_render");
  // Each case opens the inventory as the lower menu, perhaps a system menu and a dialog above it,
  // and names which side still finds the click in its Update.
  struct Case {
    const char* name;
    uint8_t cGameData::*systemMenu;  // null: none open
    bool dialog;
    bool lowerConsumes;
    bool lowerSees, systemSees;
  } cases[] = {
      {"game menu alone", &cGameData::mMainOpen, false, false, false, true},
      {"options", &cGameData::mOptionsOpen, false, false, false, true},
      {"confirmation box", &cGameData::mSureOpen, false, false, false, true},
      {"game menu in a conversation", &cGameData::mMainOpen, true, false, true, false},
      {"no system menu", nullptr, false, false, true, false},
      {"lower menu takes it in a conversation", &cGameData::mMainOpen, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the open flags and clicks of the case before. What a menu consumes is stored in the
    // menu itself, so it is set again for each case.
    ResetGameData();
    GetGameData().mInventoryOpen = 1;
    if (c.systemMenu) GetGameData().*c.systemMenu = 1;
    GetGameData().mDialogOpen = c.dialog;
    mMenus[S::kInventory]->mConsumes = c.lowerConsumes;
    // Ten frames also outlast the 8-frame fade-out of the previous case's menus, which would
    // otherwise still log updates.
    for (int i = 0; i < 10; ++i) Frame();  // everything opened and faded in
    GetGameData().mLeftClick = 1;
    GetGameData().mLeftDown = 1;
    auto events = Frame();
    EXPECT_EQ(Has(events, "update 22 click"), c.lowerSees);
    bool systemSaw = false;
    // One top-layer menu that logged the click is enough, whichever system menu the case opened.
    for (S slot : cMenuSet::kTopOrder)
      systemSaw = systemSaw || Has(events, "update " + std::to_string(slot) + " click");
    EXPECT_EQ(systemSaw, c.systemSees);
    if (c.systemSees) EXPECT_EQ(GetGameData().mLeftDown, 0) << "the held button is not handed over";
  }
}

}  // namespace
