// The phone on the real game and the sample world, through the scenario
// harness: in a new game M opens the phone on its GPS tab, the teleporter map
// of the home region (scene 101's script gives the teleporter); a click on
// the airport's point sends the hero to scene 158, and back in the courtyard
// through the district grid the world's gridmaker wrote (gps.dat), since the
// courtyard is known once it was left. The campus map beside the notice
// board of 101 opens the world map, whose labels travel too. The phone book
// the hero brings fills the contacts, and a contact in another scene of the
// region is one click away.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/menus/menu_sms.h"
#include "menu_scenario.h"
#include "platform/keys.h"

namespace {

// The phone (580 x 600) at 1024 x 768 stands at (222, 104); its GPS map's
// corner at (395, 354).
constexpr int kMapLeft = 222 + 173, kMapTop = 104 + 250;

class PhoneScenario : public menu_scenario::MenuScenario {
 protected:
  Scene::MenuSMS& Phone() { return *static_cast<Scene::MenuSMS*>(GetMenuSet().Get(cMenuSet::kSMS)); }
  bool PhoneDrawnAt(int x, int y) { return Drawn(&Phone(), x, y); }
  // M opens the phone on the teleporter map.
  void OpenPhoneByKey() {
    ASSERT_EQ(mGame.Data().mSmsOpen, 0);
    mGame.TapKey('M');
    Frames(12, 0, 0);
    ASSERT_EQ(mGame.Data().mSmsOpen, 1);
    ASSERT_EQ(mGame.Data().mSmsPage, 2);
    ASSERT_EQ(mGame.Data().mPhoneMode, 1) << "the teleporter map after a scene load";
    ASSERT_TRUE(PhoneDrawnAt(222, 104)) << "the phone's body";
  }
};

TEST_F(PhoneScenario, MOpensThePhoneAndTheGpsSendsTheHeroToAKnownHomeScene) {
  ASSERT_EQ(mGame.CurrentScene(), 101);
  ASSERT_TRUE(mGame.Flag("teleporter"));
  OpenPhoneByKey();
  // The airport (158, always known) has its point at (205, 95) of the map.
  const int px = kMapLeft + 205 + 5, py = kMapTop + 95 + 5;
  Frame(px, py);
  EXPECT_TRUE(PhoneDrawnAt(kMapLeft + 205, kMapTop + 95)) << "the airport's point";
  Frame(px, py, true);
  EXPECT_EQ(mGame.Data().mSmsOpen, 0);
  EXPECT_EQ(mHero->GetScene(), 158);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 158; }, 600));
  EXPECT_EQ(mGame.LogCount("cStateGame: scene 158 could not be loaded"), 0);
  // Leaving the courtyard made it known: its district on the map takes the hero back.
  Frames(5, 0, 0);
  ASSERT_TRUE(mGame.Flag("second time on level 101"));
  OpenPhoneByKey();
  const int dx = kMapLeft + 50, dy = kMapTop + 90;
  Frame(dx, dy);
  EXPECT_TRUE(PhoneDrawnAt(kMapLeft, kMapTop)) << "the courtyard's district picture";
  Frame(dx, dy, true);
  EXPECT_EQ(mHero->GetScene(), 101);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 101; }, 600));
}

TEST_F(PhoneScenario, TheCampusMapBesideTheNoticeBoardOpensTheWorldMapWhoseLabelsTravel) {
  // Known scenes: the courtyard and the airport, once each was left.
  mGame.Flags().SetFlag("second time on level 101");
  mGame.Flags().SetFlag("second time on level 158");
  // The hero stands on the campus map's cell: its use flag opens the world map.
  mHero->SetPosition(34.5f, 24.5f);
  mHero->SetLevelOfPerson(&mGame.Level());
  ASSERT_TRUE(mHero->RaiseLevelUseFlags());
  ASSERT_EQ(mGame.Data().mMapOpen, 1);
  Frames(12, 0, 0);
  Scene::MenuPrototype* map = GetMenuSet().Get(cMenuSet::kMap);
  ASSERT_TRUE(map->IsVisible());
  // The map (600 x 450) at (212, 159); the airport's label at (205, 95) of it.
  const int lx = 212 + 205 + 10, ly = 159 + 95 + 10;
  Frame(lx, ly);
  Frame(lx, ly, true);
  EXPECT_EQ(mGame.Data().mMapOpen, 0);
  EXPECT_EQ(mHero->GetScene(), 158);
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == 158; }, 600));
}

TEST_F(PhoneScenario, ThePhoneBookFillsTheContactsAndAContactInAnotherSceneIsOneClickAway) {
  // The world's persons: Doc runs the café (103); made here while a new game
  // does not make them yet.
  for (const auto& [uid, scene] : {std::pair{3, 101}, std::pair{5, 103}}) {
    if (GetCharacterRegistry().GetCharacter(uid)) continue;
    auto person = std::make_unique<Character>(uid, uid);
    const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(uid);
    ASSERT_NE(prototype, nullptr);
    person->AssignPrototype(*prototype);
    person->mScene = scene;
    ASSERT_TRUE(GetCharacterRegistry().Add(uid, person));
  }
  Character* doc = GetCharacterRegistry().GetCharacter(5);
  // The hero brings the phone book: the hero's script starts as the scene's
  // person loader starts it (a second start changes nothing). Used in the
  // suitcase the book gives the hero every number.
  mHero->CallScriptEvent("on_init");
  ASSERT_TRUE(mHero->HasItem(223));
  mGame.Data().mInventoryOpen = 1;
  Frames(12);
  Scene::MenuPrototype* suitcase = GetMenuSet().Get(cMenuSet::kInventory);
  std::vector<int> stacks;
  for (int id : mHero->GetInventory().GetItems())
    if (std::find(stacks.begin(), stacks.end(), id) == stacks.end()) stacks.push_back(id);
  const int n = int(std::find(stacks.begin(), stacks.end(), 223) - stacks.begin());
  ASSERT_LT(n, 9) << "on the first page";
  Frame(suitcase->mX + 80 + (n % 3) * 97 + 20, suitcase->mY + 40 + (n / 3) * 82 + 20, true);
  ASSERT_EQ(mHero->GetInventory().GetSelected(), 223);
  Frame(0, 0);
  Frame(suitcase->mX + 80 + 10, suitcase->mY + 430 + 5, true);  // Use
  EXPECT_EQ(mGame.Data().mUsedItem, 223);
  EXPECT_TRUE(mGame.Flag("telefon_list"));
  EXPECT_TRUE(mHero->HasItem(223)) << "kept after use";
  mGame.Data().mInventoryOpen = 0;
  Frames(2);
  // The phone's contacts tab lists them with their scenes.
  OpenPhoneByKey();
  Frame(222 + 293 + 10, 104 + 91 + 10, true);
  Frames(3, 0, 0);
  ASSERT_EQ(mGame.Data().mSmsPage, 1);
  const auto& contacts = Phone().mContacts;
  int row = -1;
  for (size_t i = 0; i < contacts.size(); ++i)
    if (contacts[i].uid == 5) row = int(i);
  ASSERT_GE(row, 0);
  ASSERT_LT(row, 5);
  EXPECT_EQ(contacts[size_t(row)].label, doc->mDisplayName + u" / " + mGame.Data().GetSceneName(doc->GetScene()));
  EXPECT_TRUE(std::any_of(contacts.begin(), contacts.end(), [](const Scene::PhoneContact& c) { return c.uid == 3; }));
  // With the teleporter a click on Doc's row sends the hero to him.
  Frame(222 + 100, 104 + 280 + 29 * row, true);
  EXPECT_EQ(mGame.Data().mSmsOpen, 0);
  EXPECT_EQ(mHero->GetScene(), doc->GetScene());
  ASSERT_TRUE(mGame.StepUntil([&] { return mGame.InScene() && mGame.CurrentScene() == doc->GetScene(); }, 600));
}

TEST_F(PhoneScenario, MClosesThePhoneAgainAndEscapeClosesItToo) {
  OpenPhoneByKey();
  mGame.TapKey('M');
  Frames(2, 0, 0);
  EXPECT_EQ(mGame.Data().mSmsOpen, 0);
  EXPECT_FALSE(PhoneDrawnAt(222, 104));
  OpenPhoneByKey();
  mGame.TapKey(plat::vk::kEscape);
  Frames(2, 0, 0);
  EXPECT_EQ(mGame.Data().mSmsOpen, 0);
}

}  // namespace
