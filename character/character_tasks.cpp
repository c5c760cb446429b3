// The end of a person's task: whether its time is up, marking the plan rows
// of the running plan done, giving way to the hero, and the seat a person had
// when a game was saved.
#include "character/character.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "scene/game_clock.h"
#include "scene/map.h"

bool Character::AvoidHeroAtTarget() {
  const cGameData& game = GetGameData();
  if (game.mDialogPerson == mUid || mUnderMouse || !IsWalking()) return false;
  const Character* hero = game.mHero;
  if (hero && GetDistance(mX, mY, GetSavedX(), GetSavedY()) < 6.0f &&
      static_cast<int>(hero->GetX()) == static_cast<int>(GetSavedX()) &&
      static_cast<int>(hero->GetY()) == static_cast<int>(GetSavedY())) {
    Stop();
    ClearPlan();
    ClearPath();
    MoveToRandom("", 5);
    return true;
  }
  if (IsInShownScene() && IsFollowingWalker(mUid)) {
    Stop();
    return true;
  }
  return false;
}

void Character::RestoreSeatAfterLoad() {
  if (!IsInShownScene()) {
    ClearPlan();
    return;
  }
  const int x = static_cast<int>(mX), y = static_cast<int>(mY);
  bool seated = false;
  for (const VipPlaceRecord& place : GetGameData().mVipPlaces) {
    const bool bench = place.mKind == "s" || place.mKind == "u" || place.mKind == "p";
    if (bench && place.mScene == mScene && static_cast<int>(place.mPointX) == x &&
        static_cast<int>(place.mPointY) == y) {
      seated = true;
      QuickDirection(place.mDirection);
      break;
    }
  }
  if (seated) {
    mMotionMode = mPreviousMotionMode = 2;
    QuickStateType(1);
    mAnimationState = 41;
  } else {
    mPreviousMotionMode = mMotionMode;
    mAnimationState = 0;
    mMotionMode = 2;
  }
  mWalkDone = true;
  ClearPath();
  ClearPlan();
  UpdatePose();
}
