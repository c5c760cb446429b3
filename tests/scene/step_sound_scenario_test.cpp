// Step sounds in scene 101 of the sample world, through the scenario harness:
// the doctor (brought over from his cafe) walking beside the hero; his clip flags some of its frames with a sound, and each
// flagged frame he is shown in plays his step sound, unless the game is
// muted or the conversation box is open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/shell/config.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "harness/harness.h"
#include "scene/map.h"
#include "scene/map_scroller.h"

namespace {

const std::string kDoctorStep = "data/sound/wav/step_doctor.wav";

int StepsPlayed(harness::Game& game) {
  const auto& played = game.Sound().mPlayed;
  return int(std::count(played.begin(), played.end(), kDoctorStep));
}

// A walkable cell a few cells from (x, y), or (-1, -1).
std::pair<int, int> WalkableNear(harness::Game& game, int x, int y) {
  for (int r = 4; r <= 8; ++r)
    for (int dx = -r; dx <= r; dx += r)
      for (int dy = -r; dy <= r; dy += r) {
        const Scene::MapTile* cell = game.Level().GetCell(x + dx, y + dy);
        if ((dx || dy) && cell && cell->mWalk && !game.Level().IsCharacterAt(x + dx, y + dy)) return {x + dx, y + dy};
      }
  return {-1, -1};
}

TEST(StepSound, TheDoctorWalkingPlaysHisStepSoundUnlessMutedOrTheBoxIsOpen) {
  struct Case {
    const char* what;
    bool mute, dialogOpen;
    bool plays;
  } cases[] = {
      {"walking in view", false, false, true},
      {"muted", true, false, false},
      {"conversation box open", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness::Game game;
    ASSERT_TRUE(game.NewGame());
    Character* doc = GetCharacterRegistry().GetCharacter(5);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetProfession(), "d");
    const bool wasMuted = GetConfig().mMute;
    GetConfig().mMute = c.mute;
    game.Data().mDialogOpen = c.dialogOpen ? 1 : 0;
    // In view beside the hero: only a person shown makes his sounds.
    const Character* hero = game.Data().mHero;
    ASSERT_NE(hero, nullptr);
    doc->ClearPlan();
    doc->SetScene(101);
    doc->SetLastScene(101);
    doc->SetPlace(hero->GetX() + 2.0f, hero->GetY());
    game.View().JumpToTeam();
    const auto [tx, ty] = WalkableNear(game, int(doc->GetX()), int(doc->GetY()));
    ASSERT_GE(tx, 0);
    doc->MoveTo("", float(tx), float(ty));
    doc->RunNextAction();
    ASSERT_TRUE(doc->IsWalking());
    const int before = StepsPlayed(game);
    // Walk on until he arrives (the sound comes with his flagged frames).
    int walkedFrames = 0;
    game.StepUntil(
        [&] {
          game.Data().mDialogOpen = c.dialogOpen ? 1 : 0;
          ++walkedFrames;
          return !doc->IsWalking() || (c.plays && StepsPlayed(game) > before + 1);
        },
        60 * 60);
    GetConfig().mMute = wasMuted;
    game.Data().mDialogOpen = 0;
    EXPECT_GT(walkedFrames, 10) << "the walk ended at once";
    if (c.plays)
      EXPECT_GE(StepsPlayed(game) - before, 2) << "two flagged frames, two steps";
    else
      EXPECT_EQ(StepsPlayed(game), before);
  }
}

}  // namespace
