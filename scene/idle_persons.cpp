// The persons the player does not see: they do not walk, but their task logic
// still runs, and each one that may act now is asked for its next step.
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "scene/game_clock.h"
#include "scene/state_game.h"

namespace Scene {

void cStateGame::UpdateIdlePersons() {
  cGameData& game = GetGameData();
  const int current = game.GetCurrentScene();
  if (current == 0) return;
  const int now = GetGameClock().GetDayMinute();
  cCharacterRegistry& registry = GetCharacterRegistry();
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c) continue;
    c->mFrameSoundDue = false;
    if (c->mScene == current) continue;
    c->SetScreenPosition(0, 0);
    if (!c->TimeFromLocation() || game.mScriptSlotOfPerson[static_cast<size_t>(uid)] == -1) continue;
    const PlanRecord& task = c->mCurrentPlan;
    if (task.mScene == c->mScene && task.mAction != "-") {
      // At the place of its task: the task ends at its end time, one a frame.
      if (now >= task.mEndHour * 60 + task.mEndMinute) {
        c->SetTaskActive(0);
        c->CallScriptEvent("on_idle");
        return;
      }
      continue;
    }
    c->CallScriptEvent("on_idle");
  }
}

}  // namespace Scene
