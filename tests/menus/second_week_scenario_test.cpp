// The second week of the sample world played on the real game through the
// scenario harness: the metal detector and the shovel in the courtyard, the
// hero's own activities in the action menu, the laptop's person list and
// radar, Anna's plans of the second week in her bathing costume, the hero's
// timetable (auto mode), the developer menu's pages, and the end of the story
// (the "day_night" blackout, the closing dialog 777, "ENDE"), with the
// ordinary blackout that brings the light back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/inventory.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "gui/menu_set.h"
#include "gui/menus/menu_context.h"
#include "gui/menus/menu_debug.h"
#include "gui/menus/menu_help.h"
#include "gui/menus/menu_inventory.h"
#include "gui/menus/menu_lappy.h"
#include "harness/harness.h"
#include "platform/keys.h"
#include "scene/game_clock.h"
#include "scene/game_logic.h"
#include "scene/map.h"
#include "scene/state_game.h"

namespace {

using S = cMenuSet::Slot;

class SecondWeek : public ::testing::Test {
 protected:
  static constexpr int kWalkFrames = 60 * 120;
  static constexpr int kMenuFrames = 240;

  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    ASSERT_EQ(mGame.CurrentScene(), 101);
    ASSERT_TRUE(mGame.ConfirmWelcome());
    mHero = mGame.Data().mHero;
    ASSERT_NE(mHero, nullptr);
  }

  bool Until(const std::function<bool()>& done, int frames = kMenuFrames) { return mGame.StepUntil(done, frames); }
  Scene::MenuPrototype* Menu(S slot) { return GetMenuSet().Get(slot); }
  static bool Clear(int x, int y) {
    return x >= 130 && y >= 135 && x <= GetConfig().mScreenWidth - 60 && y <= GetConfig().mScreenHeight - 60;
  }
  // Scrolls the view as a player does (the pointer at the screen's edge) until
  // the cell lies in the clear part of the screen.
  void BringIntoView(int x, int y) {
    for (int i = 0; i < 2000; ++i) {
      const auto [sx, sy] = mGame.CellToScreen(x, y);
      if (Clear(sx, sy)) return;
      const int w = GetConfig().mScreenWidth, h = GetConfig().mScreenHeight;
      mGame.MoveMouse(sx < 130 ? 2 : sx > w - 60 ? w - 3 : w / 2, sy < 135 ? 2 : sy > h - 60 ? h - 3 : h / 2);
      mGame.Step();
    }
    ADD_FAILURE() << "the cell " << x << ", " << y << " never came into view";
  }
  void ClickCell(int x, int y) {
    BringIntoView(x, y);
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    mGame.ClickAt(sx, sy);
  }
  void PointAtCell(int x, int y) {
    BringIntoView(x, y);
    const auto [sx, sy] = mGame.CellToScreen(x, y);
    mGame.MoveMouse(sx, sy);
    mGame.Step(2);
  }
  bool HeroAt(int x, int y) const { return int(mHero->GetX()) == x && int(mHero->GetY()) == y; }
  int BeepCount() {
    int n = 0;
    for (const std::string& path : mGame.Sound().mPlayed) n += path.find("beep") != std::string::npos;
    return n;
  }
  // Sets the game clock (month 9) and lets a frame pass.
  void SetDate(int weekday, int day, int hour, int minute) {
    mGame.Clock().SetDate(9, weekday, day, hour, minute);
    mGame.Step();
  }
  std::vector<int32_t> ContextCodes() {
    auto* menu = static_cast<Scene::MenuContext*>(Menu(S::kContext));
    std::vector<int32_t> codes;
    for (const Scene::ContextEntry& e : menu->mEntries) codes.push_back(e.mCode);
    return codes;
  }
  // Opens the action menu as the scene's click on the hero does.
  void OpenActionMenu() {
    cGameData& g = mGame.Data();
    g.mContextOpen = 1;
    g.MuteAudio(true);
    mGame.Step(2);
  }
  // Escape closes the action menu and gives the audio back.
  void CloseActionMenu() {
    mGame.TapKey(plat::vk::kEscape);
    ASSERT_TRUE(Until([&] { return !mGame.Data().mContextOpen; }));
    mGame.Step();
  }
  // Opens the action menu and clicks the entry with the code.
  void RunActivity(int32_t code) {
    OpenActionMenu();
    auto* menu = static_cast<Scene::MenuContext*>(Menu(S::kContext));
    for (const Scene::ContextEntry& e : menu->mEntries) {
      if (e.mCode != code) continue;
      mGame.ClickAt(menu->mX + e.mX + 40, menu->mY + e.mY + 12);
      return;
    }
    ADD_FAILURE() << "the action menu offers no entry " << code;
  }

  // The suitcase icon opens the suitcase; a click on the item's slot chooses
  // it, its Use button uses it, Escape closes the suitcase.
  void UseInSuitcase(int32_t item) {
    cGameData& g = mGame.Data();
    auto* suitcase = static_cast<Scene::MenuInventory*>(Menu(S::kInventory));
    mGame.ClickAt(40, 135);
    ASSERT_TRUE(Until([&] { return g.mInventoryOpen && suitcase->GetAlpha() == 255; })) << "no suitcase";
    mGame.Step(2);  // slid in
    const Scene::MenuInventory::Stacks stacks = Scene::MenuInventory::BuildStacks();
    const auto at = std::find_if(stacks.begin(), stacks.end(), [&](const auto& s) { return s.first == item; });
    ASSERT_NE(at, stacks.end());
    const int n = int(at - stacks.begin());
    ASSERT_LT(n, 9) << "the item is not on the first page";
    const int x = suitcase->mX + suitcase->mGridLeft + (n % 3) * (suitcase->mSlotWidth + suitcase->mSlotGap);
    const int y = suitcase->mY + suitcase->mGridTop + suitcase->mGridTopExtra + (n / 3) * suitcase->mSlotHeight;
    mGame.ClickAt(x + 20, y + 20);
    ASSERT_EQ(mHero->GetInventory().GetSpecialItem(), item) << "slot " << n << " at " << x << "," << y;
    mGame.ClickAt(suitcase->mX + 80 + 50, suitcase->mY + 430 + 10);
    mGame.TapKey(plat::vk::kEscape);
    ASSERT_TRUE(Until([&] { return !g.mInventoryOpen && !suitcase->IsVisible(); }));
  }

  harness::Game mGame{harness::WithMenus()};
  Character* mHero = nullptr;
};

// ---- the detector and the shovel ---------------------------------------------------------

TEST_F(SecondWeek, TheDetectorOpensTheDigPlaceAndTheShovelDigsUpTheTreasure) {
  cGameData& g = mGame.Data();
  // The cafe sells the detector; the hero holds it and selects it in the suitcase.
  mHero->GetInventory().AddItem(215);
  // Far from the treasure and without the detector the dig place stays shut.
  ClickCell(33, 33);
  ASSERT_TRUE(Until([&] { return HeroAt(33, 33) && mHero->GetActions().GetCount() == 0; }, kWalkFrames));
  PointAtCell(35, 34);
  EXPECT_NE(GetCursor().GetName(), u"Shovel") << "the shovel without the detector";
  EXPECT_EQ(BeepCount(), 0);

  mHero->GetInventory().SelectItem(215);
  mGame.Step(60);
  EXPECT_GT(BeepCount(), 0) << "the selected detector beeps";
  PointAtCell(35, 34);
  EXPECT_EQ(GetCursor().GetName(), u"Shovel");
  EXPECT_EQ(GetCursor().GetActionCode(), 116);
  EXPECT_EQ(g.mHoverText, u"Dig here");

  const int money = mHero->GetInventory().GetMoney();
  mGame.Click();
  ASSERT_TRUE(Until([&] { return mGame.Flag("klad_found"); }, kWalkFrames)) << "the shovel found nothing";
  EXPECT_TRUE(HeroAt(35, 34));
  EXPECT_EQ(mHero->GetInventory().GetMoney(), money + 25);
  // The find is the beacon the laptop's radar follows.
  EXPECT_TRUE(mGame.Flag("status_connected"));
  EXPECT_TRUE(mGame.Flag("Q24"));
  EXPECT_EQ(mGame.LogCount("the detector found the treasure"), 1);
  // Found once: the table's row is closed and the shovel is not offered again.
  mGame.Step(5);
  PointAtCell(35, 33);
  EXPECT_NE(GetCursor().GetName(), u"Shovel");
}

TEST_F(SecondWeek, AwayFromTheTreasureTheDetectedPlaceShowsTheWalkCursor) {
  mHero->GetInventory().AddItem(215);
  mHero->GetInventory().SelectItem(215);
  // Within three cells of the treasure's point (35, 34) the place opens; from
  // the middle of cell (35, 30), 3.5 cells away, it is shut.
  ClickCell(35, 30);
  ASSERT_TRUE(Until([&] { return HeroAt(35, 30) && mHero->GetActions().GetCount() == 0; }, kWalkFrames));
  mGame.Step(3);
  PointAtCell(35, 34);
  EXPECT_EQ(GetCursor().GetName(), u"Standard") << "the place is open 3.5 cells away";
  ClickCell(35, 32);
  ASSERT_TRUE(Until([&] { return HeroAt(35, 32) && mHero->GetActions().GetCount() == 0; }, kWalkFrames));
  mGame.Step(3);
  PointAtCell(35, 34);
  EXPECT_EQ(GetCursor().GetName(), u"Shovel");
  // Another selected item: the place stays open but the shovel does not fit.
  mHero->GetInventory().AddItem(28);
  mHero->GetInventory().SelectItem(28);
  PointAtCell(35, 34);
  EXPECT_EQ(GetCursor().GetName(), u"Goto");
  EXPECT_EQ(GetCursor().GetActionCode(), 103);
}

// ---- the action menu ------------------------------------------------------------------------

TEST_F(SecondWeek, TheActionMenuOffersTheActivitiesOfTheHeldItemsAndTheHeroPlaysThem) {
  // Before the enrolment only the quest hints, with their label.
  OpenActionMenu();
  ASSERT_EQ(ContextCodes(), (std::vector<int32_t>{28}));
  EXPECT_EQ(static_cast<Scene::MenuContext*>(Menu(S::kContext))->mEntries[0].mLabel, u"What should I do now?");
  ASSERT_NO_FATAL_FAILURE(CloseActionMenu());

  mGame.Flags().SetFlag("matrikulation");
  EXPECT_TRUE(Until([&] { return mHero->GetInventory().CountItem(12) == 1; }, 600)) << "the enrolment brings the timetable";
  // The cafe's things: taken from its shop, as the shop hands them over.
  for (int item : {28, 22, 142}) {
    mHero->GetInventory().AddItem(item);
    mGame.Data().mTakenItem = item;
    mHero->CallScriptEvent("on_take");
  }
  OpenActionMenu();
  EXPECT_EQ(ContextCodes(), (std::vector<int32_t>{0, 3, 15, 8, 28}));
  ASSERT_NO_FATAL_FAILURE(CloseActionMenu());

  struct Case {
    int32_t code;
    const char* plan;
    int animation;  // the clip's animation state
    const char* clip;
  };
  for (const Case& c : {Case{3, "dance", 22, "dancestand"}, Case{0, "play", 14, "playstand"},
                        Case{8, "weight", 37, "doliftbarstand"}}) {
    SCOPED_TRACE(c.plan);
    RunActivity(c.code);
    ASSERT_TRUE(Until([&] { return mHero->mCurrentPlan.mAction == c.plan && mHero->GetAnimation() == c.animation; }))
        << "plan " << mHero->mCurrentPlan.mAction << ", animation " << mHero->GetAnimation();
    EXPECT_EQ(mHero->mClipName, c.clip);
    // The clip is the activity's own, not the standing fall-back.
    ASSERT_NE(mHero->GetCurrentClipHandle(), nullptr);
    ASSERT_NE(mHero->GetCurrentClipHandle()->GetClip(), nullptr);
  }
  EXPECT_GE(mGame.LogCount("hero starts to dance"), 1);

  // The costume change puts the mantle on and takes it off again.
  RunActivity(15);
  ASSERT_TRUE(Until([&] { return mHero->mCostume == "mantia"; }));
  EXPECT_TRUE(mGame.Flag("hero_in_mantia"));
  RunActivity(15);
  ASSERT_TRUE(Until([&] { return mHero->mCostume == "normal"; }));
  EXPECT_FALSE(mGame.Flag("hero_in_mantia"));
}

// ---- the laptop -------------------------------------------------------------------------------

TEST_F(SecondWeek, TheLaptopListsThePersonsTheHeroTalkedToAndShowsWhen) {
  cGameData& g = mGame.Data();
  // A talk with Anna, begun as a click on her begins it.
  ASSERT_TRUE(g.HandleFirstSpeech(3));
  ASSERT_EQ(GetPersonIdList().size(), 1u);
  EXPECT_EQ(GetPersonIdList()[0].mUid, 3);
  EXPECT_EQ(GetPersonIdList()[0].mText, u"01/09 08:00  Campus courtyard");
  g.mDialogOpen = g.mSpeechOpen = 0;
  mGame.Step(5);

  // The laptop on its FTP page: the password field logs in, the button lists
  // the persons, a row shows that person's log.
  g.mLappyOpen = 1;
  g.mLappyMode = 0;
  auto* lappy = static_cast<Scene::MenuLappy*>(Menu(S::kLappy));
  ASSERT_TRUE(Until([&] { return lappy->GetAlpha() == 255; }));
  mGame.ClickAt(lappy->mX + 350, lappy->mY + 160);
  ASSERT_TRUE(Until([&] { return lappy->FtpMode() == Scene::MenuLappy::kConnected; })) << "the login was not passed";
  mGame.ClickAt(lappy->mX + 300, lappy->mY + 170);
  ASSERT_TRUE(Until([&] { return lappy->FtpMode() == Scene::MenuLappy::kPersonList && !lappy->RowUids().empty(); }));
  EXPECT_EQ(lappy->RowUids(), (std::vector<int32_t>{3}));
}

TEST_F(SecondWeek, TheRadarShowsTheBeaconsSignalAtThreeInTheNightOnceTheTreasureIsFound) {
  cGameData& g = mGame.Data();
  g.mLappyOpen = 1;
  g.mLappyMode = 3;
  mGame.Step(5);
  EXPECT_EQ(mGame.LogCount("the detector found the treasure"), 0);
  // Before the find the radar has no connection; the find connects it.
  EXPECT_FALSE(mGame.Flag("status_connected"));
  mHero->GetInventory().AddItem(215);
  mHero->GetInventory().SelectItem(215);
  ClickCell(35, 32);
  ASSERT_TRUE(Until([&] { return HeroAt(35, 32) && mHero->GetActions().GetCount() == 0; }, kWalkFrames));
  PointAtCell(35, 34);
  mGame.Click();
  ASSERT_TRUE(Until([&] { return mGame.Flag("klad_found"); }, kWalkFrames));
  EXPECT_TRUE(mGame.Flag("status_connected") && mGame.Flag("Q24") && !mGame.Flag("Q24_CLOSE"));
}

// ---- the second week's plans, the costume and the timetable ------------------------------------

TEST_F(SecondWeek, AnnaTakesHerSecondWeeksPlansAndBathesInHerCostume) {
  Character* anna = GetCharacterRegistry().GetCharacter(3);
  ASSERT_NE(anna, nullptr);
  auto hasSwim = [&] {
    return std::any_of(anna->mPlans.begin(), anna->mPlans.end(), [](const PlanRecord& p) { return p.mAction == "swim"; });
  };
  EXPECT_FALSE(hasSwim());
  SetDate(1, 6, 13, 50);
  ASSERT_TRUE(Until([&] { return hasSwim(); }, 60 * 60 * 5)) << "Anna kept her first week's plans";
  EXPECT_EQ(mGame.LogCount("anna: the second week's plans"), 1);
  ASSERT_TRUE(Until([&] { return anna->mCostume == "bikini"; }, 60 * 60 * 20)) << "plan " << anna->mCurrentPlan.mAction;
  EXPECT_EQ(anna->mCurrentPlan.mAction, "swim");
  EXPECT_GE(mGame.LogCount("anna wears her bathing costume"), 1);
}

TEST_F(SecondWeek, TheTimetableTurnsTheHerosAutoModeOnAndOff) {
  mGame.Flags().SetFlag("matrikulation");
  ASSERT_TRUE(Until([&] { return mHero->GetInventory().CountItem(12) == 1; }, 600)) << "the enrolment brings the timetable";
  EXPECT_FALSE(mHero->mAutoMode);
  ASSERT_NO_FATAL_FAILURE(UseInSuitcase(12));
  EXPECT_TRUE(mHero->mAutoMode);
  EXPECT_EQ(mGame.LogCount("hero follows his timetable"), 1);
  EXPECT_EQ(mHero->GetInventory().CountItem(12), 1) << "the timetable stays after use";
  ASSERT_NO_FATAL_FAILURE(UseInSuitcase(12));
  EXPECT_FALSE(mHero->mAutoMode);
  EXPECT_EQ(mGame.LogCount("hero leaves his timetable"), 1);
}

// ---- the developer menu's pages -------------------------------------------------------------------

TEST_F(SecondWeek, F9OpensTheDeveloperMenuOnTheFlagsAndQOnThePersons) {
  cConfig& config = GetConfig();
  const bool debug = config.mDebug;
  config.mDebug = true;
  auto* debugMenu = static_cast<Scene::MenuDebug*>(Menu(S::kDebug));
  struct Case {
    int key;
    int32_t page;
  };
  for (const Case& c : {Case{'Q', Scene::MenuDebug::kPersonPage}, Case{plat::vk::kF1 + 8, Scene::MenuDebug::kFlagPage},
                        Case{'Q', Scene::MenuDebug::kPersonPage}}) {
    SCOPED_TRACE(c.key);
    mGame.Data().mDebugOpen = 0;
    mGame.Step(2);
    mGame.TapKey(c.key);
    mGame.Step(2);
    EXPECT_TRUE(mGame.Data().mDebugOpen);
    EXPECT_EQ(debugMenu->mShownPage, c.page);
  }
  config.mDebug = debug;
}

// ---- the blackouts and the end of the story --------------------------------------------------------

TEST_F(SecondWeek, ADayNightDayBlackoutDarkensWaitsItsDelayAndBringsTheLightBack) {
  Scene::cGameLogic& logic = mGame.State().GetLogic();
  mGame.Data().mBlackoutDelay = 2;
  mGame.Flags().SetFlag("day_night_day");
  ASSERT_TRUE(Until([&] { return logic.GetLightLevel() == 0; }, 20)) << "the scene did not go dark in 16 frames";
  EXPECT_TRUE(mGame.Flag("timer_hdh"));
  // Dark for the delay (2 s = 120 frames), then the light comes back.
  mGame.Step(100);
  EXPECT_EQ(logic.GetLightLevel(), 0);
  ASSERT_TRUE(Until([&] { return logic.GetLightLevel() == 16; }, 80));
  EXPECT_FALSE(mGame.Flag("day_night_day"));
  EXPECT_TRUE(mGame.Flag("end_of_day_night_day"));
  EXPECT_FALSE(mGame.Flag("timer_hdh"));
  EXPECT_FALSE(mGame.Flag("final"));
  EXPECT_FALSE(mGame.Flag("monch"));
}

TEST_F(SecondWeek, TheSecondWeeksEndDarkensTheCampusAndTheClosingDialogEndsTheGame) {
  cGameData& g = mGame.Data();
  // The hero passed the first exam and followed the radar's route.
  mHero->AddCertificat(1);
  mGame.Flags().SetFlag("Q24_4");
  SetDate(5, 10, 19, 58);
  ASSERT_TRUE(Until([&] { return mGame.Flag("day_night"); }, 60 * 60 * 5)) << "the week's end did not come";
  EXPECT_TRUE(mHero->HasCertificat(50)) << "the diploma";
  EXPECT_TRUE(mHero->HasCertificat(69)) << "the doctoral work";
  ASSERT_TRUE(Until([&] { return mGame.State().GetLogic().GetLightLevel() == 0; }, 30));
  EXPECT_TRUE(g.mAviOpen) << "the video overlay over the dark campus";
  // Dark for the twelve seconds the script gave the blackout.
  mGame.Step(60 * 11);
  EXPECT_FALSE(mGame.Flag("final"));
  EXPECT_EQ(mGame.State().GetLogic().GetLightLevel(), 0);
  ASSERT_TRUE(Until([&] { return mGame.Flag("final"); }, 60 * 2)) << "the blackout did not end";
  EXPECT_FALSE(g.mAviOpen) << "the closing dialog ends every mode, the overlay too";
  // Its end starts the closing dialog over the scene.
  EXPECT_TRUE(mGame.Flag("monch"));
  auto* help = static_cast<Scene::MenuHelp*>(Menu(S::kHelp));
  EXPECT_EQ(help->mDialogId, 777);
  ASSERT_TRUE(Until([&] { return help->mAlpha == 255 && help->mLineCount > 0; }));
  EXPECT_EQ(help->mText, u"So your studies are done. The campus will miss you.");
  // Its continue button, clicked until the dialog has faded out.
  const cConfig& config = GetConfig();
  const int x = (config.mScreenWidth - 550) / 2, y = config.mScreenHeight / 10 + 110;
  for (int i = 0; i < 10 && !mGame.Flag("ENDE") && mGame.InScene(); ++i) {
    mGame.AdvanceClock(0.6);
    mGame.MoveMouse(x + 480, y + 25 + 62);  // one line of text: the button at y + 67
    mGame.Step();
    mGame.Click();
    Until([&] { return mGame.Flag("ENDE") || !mGame.InScene(); }, 120);
  }
  // "ENDE" ends the game: the game state leaves, and the next new game begins
  // at the home airport (ending_under_xvfb shows it in the real program).
  ASSERT_TRUE(Until([&] { return !mGame.InScene(); }, 600))
      << "the game did not end: ENDE " << mGame.Flag("ENDE") << ", monch " << mGame.Flag("monch") << ", line "
      << help->mLineIndex << " of " << help->mLineCount << ", alpha " << help->mAlpha;
  EXPECT_EQ(g.mStartLevel, 158);
  EXPECT_TRUE(g.mNewGameStart);
}

}  // namespace
