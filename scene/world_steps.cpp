// The smaller steps of a game frame that move the world between two pictures:
// edge scrolling, persons outside the scene, the matriculation messages, the
// clock with the level's timer event, and one story-flag event per frame.
#include "app/shell/cursor.h"
#include "app/shell/engine_globals.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "quillonu/input.h"
#include "scene/game_clock.h"
#include "scene/each_person.h"
#include "scene/state_game.h"

namespace Scene {

namespace {

constexpr int kEdgeZone = 10;

}  // namespace

void cStateGame::EdgeScroll() {
  cGameData& game = GetGameData();
  mView.RememberView();
  if (!game.mScrollAllowed || mView.mLocked || game.IsPaused() || !gMouse) return;
  const int x = gMouse->GetX(), y = gMouse->GetY();
  const int right = mView.GetScreenWidth(), bottom = mView.GetScreenHeight();
  CCursor& cursor = GetCursor();
  auto step = [&] { mView.SetSteps(mView.GetSpeed(), mView.GetSpeed()); };
  int across = 0;  // -1 scrolled left, 1 right
  if (x < kEdgeZone) {
    game.ResumeAudio();
    step();
    mView.ScrollLeft();
    cursor.SetCursor(u"scroll_left", 16);
    across = -1;
  } else if (x > right - kEdgeZone) {
    step();
    mView.ScrollRight();
    cursor.SetCursor(u"scroll_right", 17);
    across = 1;
  }
  if (y < kEdgeZone) {
    step();
    mView.ScrollUp();
    if (across < 0) cursor.SetCursor(u"scroll_left_up", 20);
    else if (across > 0) cursor.SetCursor(u"scroll_right_up", 21);
    else cursor.SetCursor(u"scroll_up", 18);
  } else if (y > bottom - kEdgeZone) {
    step();
    mView.ScrollDown();
    if (across < 0) cursor.SetCursor(u"scroll_left_down", 22);
    else if (across > 0) cursor.SetCursor(u"scroll_right_down", 23);
    else cursor.SetCursor(u"scroll_down", 19);
  } else if (across == 0) {
    cursor.SetClaim(0);
    cursor.SetActionCode(32);
    return;
  }
  cursor.SetActionCode(CCursor::kScrollCode);
  cursor.SetClaim(2);
}

void cStateGame::UpdateIdlePersons() {
  cGameData& game = GetGameData();
  const int scene = game.GetCurrentScene();
  if (scene == 0) return;
  const int now = GetGameClock().GetDayMinute();
  cCharacterRegistry& registry = GetCharacterRegistry();
  // Persons outside the scene are not drawn and do not walk, but their task
  // logic runs: each one that may act now is asked for its next step.
  for (int uid = 1; uid <= registry.GetHighestUid(); ++uid) {
    Character* c = registry.GetCharacter(uid);
    if (!c) continue;
    c->mFrameSoundDue = false;
    if (c->GetScene() == scene) continue;
    c->SetScreenPosition(0, 0);
    if (!c->TimeFromLocation() || game.mScriptSlotOfPerson[static_cast<size_t>(uid)] == -1) continue;
    const PlanRecord& task = c->mCurrentPlan;
    if (task.mScene == c->GetScene() && task.mAction != "-") {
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

void cStateGame::UpdateMatriculation() {
  cGameData& game = GetGameData();
  if (!GetStory().FlagPresent("matrikulation")) return;
  const double now = GetGameClock().GetMinuteStamp();
  if (now <= game.mIdleTimer + 300.0) return;
  if (game.DeliverDueSms()) game.mIdleTimer = now;
}

void cStateGame::UpdateWorld() {
  cGameData& game = GetGameData();
  GetGameClock().Update();
  mLevel.StepMinute();
  if (Character* hero = game.mHero) {
    // The music fades while the hero walks into an exit.
    const float tx = hero->mDestinationX, ty = hero->mDestinationY;
    if (hero->IsWalking() && mLevel.IsInExitArea(int(tx), int(ty)) &&
        GetDistance(tx, ty, hero->GetX(), hero->GetY()) < 4.0f && !game.IsMusicFadingOut())
      game.SetMusicFadeOut(true);
  }
  game.mHoveredPerson = nullptr;
  UpdatePersons();
}

void cStateGame::DispatchStoryFlagEvent() {
  Story& story = GetStory();
  if (!story.HasFlagEvents()) return;
  cGameData& game = GetGameData();
  const std::string flag = story.LastFlag();
  game.UpdateQuestFlag(flag);
  if (game.mLastStoryFlag != flag) {
    game.mLastStoryFlag = flag;
    mLevel.CallScriptFunction("on_story_flag");
  }
  ForEachPerson([&flag](Character& c) {
    if (c.mLastFlag == flag) return;
    c.mLastFlag = flag;
    c.CallScriptEvent("on_story_flag");
  });
  story.PopFlagEvent();
}

}  // namespace Scene
