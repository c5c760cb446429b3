// The phone on the real game and the sample world, through the scenario
// harness: in a new game M opens the phone on its GPS tab, the teleporter map
// of the home region (scene 101's script gives the teleporter); a click on
// the airport's point sends the hero to scene 158, and back in the courtyard
// through the district grid the world's gridmaker wrote (gps.dat), since the
// courtyard is known once it was left. The campus map beside the notice
// board of 101 opens the world map, whose labels travel too.
#include <gtest/gtest.h>

#include <memory>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_sms.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "scene/map.h"

namespace {

// The phone (580 x 600) at 1024 x 768 stands at (222, 104); its GPS map's
// corner at (395, 354).
constexpr int kMapLeft = 222 + 173, kMapTop = 104 + 250;

class PhoneScenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    mHero = mGame.Data().mHero;
    if (!mHero) {
      // The world's hero, made as the team set-up makes it.
      auto hero = std::make_unique<Character>(130, 130);
      const CharacterPrototype* prototype = GetPrototypeTable().GetCharacterPrototype(130);
      ASSERT_NE(prototype, nullptr);
      hero->AssignPrototype(*prototype);
      hero->mScene = mGame.CurrentScene();
      mHero = hero.get();
      ASSERT_TRUE(GetCharacterRegistry().Add(130, hero));
      mGame.Data().mHero = mHero;
    }
    GetStory().SetFlag("menu_render");
    GetMenuSet().CreateAll();
  }
  void TearDown() override {
    GetMenuSet().DestroyAll();
    mGame.Data().mHero = nullptr;
  }
  // One game frame, then the menus of that frame; a click reaches the menus.
  void Frame(int x, int y, bool click = false) {
    mGame.MoveMouse(x, y);
    mGame.Step();
    mGame.Level().StepStoryFlags();
    if (click) mGame.Data().mLeftClick = 1;
    GetMenuSet().Render();
    mGame.Data().ClearClicks();
  }
  void Frames(int n, int x, int y) {
    for (int i = 0; i < n; ++i) Frame(x, y);
  }
  Scene::MenuSMS& Phone() { return *static_cast<Scene::MenuSMS*>(GetMenuSet().Get(cMenuSet::kSMS)); }
  // A picture of the phone's sheet was drawn at (x, y) in the last frame.
  bool PhoneDrawnAt(int x, int y) {
    for (const fake::Draw& draw : mGame.Renderer().mDraws) {
      if (draw.kind != fake::Draw::kTexture || int(draw.dest.left) != x || int(draw.dest.top) != y) continue;
      for (size_t page = 0; page < Phone().mPage.GetPageTextureCount(); ++page)
        if (Phone().mPage.GetPageTexture(page).Get() == draw.texture) return true;
    }
    return false;
  }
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

  harness::Game mGame;
  Character* mHero = nullptr;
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
