// A person's action queue in the courtyard (101) of the sample world while
// the game runs on, through the scenario harness at the frame rate of a busy
// machine (ten frames a second). The pointer resting on Anna holds her and makes
// her the hero's talk partner; no plan may take her while she is, and each
// game minute the end-of-talk step asks her again what to do. Her answer (a
// wait and a stroll) must not pile up in her queue faster than she carries it
// out: the queue never overflows ("Action queue full") and she keeps
// strolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip_player.h"
#include "gamedata/game_data.h"
#include "harness/harness.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace {

class TalkQueueScenario : public ::testing::Test {
 protected:
  static harness::Options BusyMachine() {
    harness::Options options = harness::WithMenus();
    options.frameSeconds = 0.1;
    return options;
  }
  void SetUp() override {
    ASSERT_TRUE(mGame.NewGame());
    ASSERT_EQ(mGame.CurrentScene(), 101);
    ASSERT_TRUE(mGame.ConfirmWelcome());
    mAnna = GetCharacterRegistry().GetCharacter(3);
    ASSERT_NE(mAnna, nullptr);
    ASSERT_EQ(mAnna->GetScene(), 101);
    // Away from Boris and the walker, who start beside her: nobody meets
    // her for a chat (which would give her a talk plan).
    mAnna->SetPlace(22.5f, 26.5f);
    mGame.Step();
  }
  // The middle of her picture on the screen.
  std::pair<int, int> AnnaOnScreen() const {
    const cClipPlayer& clip = mAnna->GetClipPlayer();
    return {mAnna->GetDrawX() - clip.GetPivotX() + clip.GetFrameWidth() / 2,
            mAnna->GetDrawY() - clip.GetPivotY() + clip.GetFrameHeight() / 2};
  }
  int Minutes() const { return GetGameClock().GetHour() * 60 + GetGameClock().GetMinute(); }
  // Frames until `minutes` game minutes have passed; the largest count of
  // actions her queue held at any frame.
  int RunMinutes(int minutes, const std::function<void()>& eachFrame = {}) {
    const int end = Minutes() + minutes;
    int most = 0;
    for (int frame = 0; frame < minutes * 600 && Minutes() < end; ++frame) {
      mGame.Step();
      most = std::max(most, mAnna->GetActions().GetCount());
      if (eachFrame) eachFrame();
    }
    EXPECT_GE(Minutes(), end) << "the game's clock stood still";
    return most;
  }

  harness::Game mGame{BusyMachine()};
  Character* mAnna = nullptr;
};

// The bin of the courtyard is open (as when the player looks into it), and the
// pointer rests on Anna before it goes back to the bin: she is held for the
// hero and stays his talk partner while no click on the scene ends that.
TEST_F(TalkQueueScenario, AnnaHeldForATalkWhileTheBinIsOpenNeverOverfillsHerQueue) {
  cGameData& g = mGame.Data();
  mGame.Level().mFlagName = "bin";
  mGame.Level().CallScriptFunction("on_level_flag");
  ASSERT_EQ(g.mBoxOpen, 1);
  const auto [x, y] = AnnaOnScreen();
  mGame.MoveMouse(x, y);
  mGame.Step(2);
  ASSERT_EQ(g.mTalkPartner, mAnna) << "the pointer on her makes her the talk partner";
  ASSERT_EQ(mAnna->mCurrentPlan.mAction, "idle") << "and holds her";
  mGame.MoveMouse(600, 700);
  const float fromX = mAnna->GetX(), fromY = mAnna->GetY();
  bool strolled = false;
  const int most = RunMinutes(40, [&] { strolled = strolled || mAnna->GetX() != fromX || mAnna->GetY() != fromY; });
  EXPECT_EQ(g.mTalkPartner, mAnna) << "nothing ended the hold: the case under test";
  EXPECT_EQ(mGame.LogCount("Action queue full"), 0);
  // One answer at a time: her wait and her stroll.
  EXPECT_LE(most, 2);
  EXPECT_TRUE(strolled) << "she is still asked what to do and does it";
  EXPECT_EQ(g.mBoxOpen, 1);
}

}  // namespace
