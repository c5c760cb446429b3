// How a person gets to the place of its plan: the idle dispatch that asks for
// the next task and sends the person on its way, the end stations (a region or
// a queue of slots), and the travel between scenes along the route table,
// walked through an exit in the shown scene and hopped unseen elsewhere.
#include <algorithm>
#include <string_view>

#include "app/files/log.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "gamedata/game_data.h"
#include "platform/text/text.h"
#include "scene/game_clock.h"
#include "scene/map.h"

namespace {

// Limit on the cells GotoEndStation gathers for a region, the region's own point included.
constexpr int kRegionCandidates = 1000;
constexpr double kTransitPace = 2.0;  // seconds of real time per unseen hop

}  // namespace

// ---- the idle dispatch ----------------------------------------------------------------------

void Character::HandleIdle() {
  // A script may answer DoPlan with a call that raises "on_idle" again (BreakPlan,
  // StopPlan...); that nested dispatch would choose the same plan and call DoPlan
  // again without end. The nested request is dropped: the next frame asks anew.
  if (mIdleDepth > 0) {
    // One warning per person is enough. A script that nests at every dispatch would otherwise fill
    // the log.
    if (!mIdleLoopLogged) {
      GetLog().Warning(u"Character %s: an idle event inside its own idle dispatch is skipped", mModelName.c_str());
      mIdleLoopLogged = true;
    }
    return;
  }
  cGameData& game = GetGameData();
  // A person held in a talk gets no new task until it stops being the talk partner, for example
  // through QuickStopPlan.
  if (mCurrentPlan.mAction == "talk" && game.mTalkPartner == this) return;
  // The decrement at the end must always be reached. A return added between the two would leave
  // the depth above 0, and every later idle event of this person would be dropped.
  ++mIdleDepth;
  if (SetNextTask()) {
    // The order decides who acts. Both travel steps return true while the person is still on its
    // way or waiting, so "DoPlan" is raised only when it has arrived. For the location "this" both
    // return false and "DoPlan" follows at once.
    if (!MoveOffscreenToPlan() && !WalkToPlanPlace() && HasScript()) {
      if (mCurrentPlan.mAction == "no_plane") {
        ClearPlan();
        SetAction(0, 5);
      } else {
        CallScriptEvent("DoPlan");
      }
    }
  } else if (TaskEnded() && HasScript() && mActions->GetCount() == 0) {
    // Only a person with nothing queued is asked what to do: the minute's
    // end-of-talk step raises "on_idle" again each game minute on a person no
    // plan may take (a held talk partner), and asking again while the wait
    // and stroll it queued last time still wait would stack them until the
    // queue overflows. The walk step raises "on_idle" when the queue runs out.
    CallScriptEvent("DoIdle");
  }
  --mIdleDepth;
}

// Deals with persons outside the shown scene. In the wrong scene the person makes one hop; in the
// right one nothing is left to do, but the result is still true, which keeps HandleIdle from
// raising "DoPlan" for someone unseen. A person in the shown scene gets false and goes on to
// WalkToPlanPlace.
bool Character::MoveOffscreenToPlan() {
  if (mCurrentPlan.mLocation == "this") return false;
  const int s = SceneForPlace(mCurrentPlan.mLocation);
  const int current = GetGameData().GetCurrentScene();
  if (mScene != current && s != mScene) {
    SetTransitScene(s);
    return true;
  }
  return mScene != current;
}

// For a person in the shown scene: true when a walk, a hop or a wait was set up, false once it
// stands at the plan's place and the script can take over.
bool Character::WalkToPlanPlace() {
  if (mCurrentPlan.mLocation == "this") return false;
  const int s = SceneForPlace(mCurrentPlan.mLocation);
  if (mScene != GetGameData().GetCurrentScene()) return false;
  if (s == mScene) {
    // This action goes to a cell held in the plan's run slots 1 and 2 instead of a named place, so
    // it has its own pair of methods.
    if (mCurrentPlan.mAction == "ambulance") {
      if (EndStationXY()) return false;
      if (GotoEndStationXY()) return true;
      SetAction(0, 2);
      return true;
    }
    if (EndStation(mCurrentPlan.mLocation)) return false;
    if (GotoEndStation(mCurrentPlan.mLocation)) return true;
    // Reached when GotoEndStation has nothing to offer, for example in a queue whose next slot is
    // taken. The person turns to the direction of the slot it stands on.
    SetDirectionInSnake();
    SetAction(0, 2);
    return true;
  }
  // t is the next scene along the route and not the final one, so the exit looked for is the one
  // toward that neighbour.
  const int t = GetTransitScene(s);
  const int ex = IsHero() ? GetHeroExitX(t) : GetPersonExitX(t);
  const int ey = IsHero() ? GetHeroExitY(t) : GetPersonExitY(t);
  if (Place(static_cast<float>(ex), static_cast<float>(ey))) {
    // SetTransitScene looks up the route to t once more, so the route table also needs a row whose
    // target is the neighbour itself.
    SetTransitScene(t);
  } else {
    MoveTo("", ex + 0.5f, ey + 0.5f);
  }
  return true;
}

// ---- scenes and routes -------------------------------------------------------------------------

int Character::SceneForPlace(const std::string& place) const {
  if (place == "this") return 0;
  const int scene = cGameData::StringToInt(place);
  // "104" names scene 104. "12" is too short and too low, so the plan's own scene is used.
  if (place.size() >= 3 && scene >= 101 && scene <= 999) return scene;
  return mCurrentPlan.mScene;
}

// Gives the next scene on the way, not the target: a row from 101 to 105 with next 103 sends a
// person in 101 to 103. The first matching row wins. Without a match the error is logged and the
// first row of the table supplies the answer, or 0 if the table is empty.
int Character::GetRoute(int target) const {
  const cGameData& game = GetGameData();
  if (target == 0) GetLog().Write(u"ERROR -> %s  link %d - %d !", mDisplayName.c_str(), mScene, target);
  for (const PathRecord& r : game.mPaths)
    if (r.mFrom == mScene && r.mTo == target) return r.mNext;
  GetLog().Write(u"ERROR -> %s link %d - %d not found!", mDisplayName.c_str(), mScene, target);
  return game.mPaths.empty() ? 0 : game.mPaths.front().mNext;
}

int Character::GetTransitScene(int target) const {
  const int next = GetRoute(target);
  if (next == 0) GetLog().Error(u"after SCRIPT_GetTransitScene (%d)  scene = 0!!!", target);
  return next;
}

// Moves the person one hop toward the target. Coming into the shown scene ends the trip there; any
// other hop may also send the hero on and then restarts the transit timer, which TimeFromLocation
// uses to pace the next hop.
void Character::SetTransitScene(int target) {
  cGameData& game = GetGameData();
  const int next = GetRoute(target);
  const int current = game.GetCurrentScene();
  // The cells of the level shown hold only the persons who are in it: one
  // leaving it gives its cell free, one coming in takes the cell it enters on.
  if (mScene == current && next != current)
    Scene::RemoveFromCellsAround(mLevel, static_cast<int>(mX), static_cast<int>(mY), mUid);
  MoveToScene(next);
  // The owner check and the timer restart are skipped here: the person is now in view and walks
  // from the cell it entered on.
  if (next == current) {
    PlaceAt(mX, mY);
    Stop();
    return;
  }
  // Checked after each hop that ends elsewhere, including hops between two unseen scenes.
  if (!IsSceneOwnerPresent(current)) {
    // The last owner left the scene the hero is in: the hero is sent on.
    int follow = 0;
    for (const PathRecord& r : game.mPaths) {
      // Only a direct neighbour will do, a row whose target is its own next hop, such as 101 to
      // 102 by way of 102.
      if (r.mFrom == current && r.mTo == r.mNext && r.mNext != current) {
        follow = r.mNext;
        break;
      }
    }
    Character* hero = game.mHero;
    if (follow > 0 && hero && hero->mScene == current) {
      hero->mScene = follow;
      hero->mLastScene = current;
      hero->mNextScene = follow;
      game.SetRequestedScene(follow);
      game.SetNextScene(follow);
      game.SetOriginScene(current);
      game.SetPreviousScene(current);
      // ContinuePlan uses this up: the hero's next call there clears it and returns false once.
      game.mTransitPlanFlag = 1;
      // The cursor is hidden while the transit runs; the next scene entry shows it.
      game.mTransitRunning = 1;
      // Raises "on_idle" for the hero, so the hero's scene fields must already name the new scene
      // at this point.
      hero->QuickStopPlan();
      hero->ClearPlan();
      hero->ClearPath();
      game.SetCurrentScene(0);
      game.mStepCounter = 0;
    }
  }
  RestartTransitTimer();
}

// An owner is a person whose home scene is this one. The caller is left out of the count. True if
// another owner is in the scene, and also if there is no other owner at all, so a scene nobody
// lives in does not drive the hero out.
bool Character::IsSceneOwnerPresent(int scene) const {
  cCharacterRegistry& registry = GetCharacterRegistry();
  bool anyOwner = false;
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    const Character* other = registry.GetCharacter(u);
    if (!other || other == this || other->mHomeScene != scene) continue;
    anyOwner = true;
    if (other->mScene == scene) return true;
  }
  return !anyOwner;
}

namespace {

// The first exit (index 1 up to the count) of the level toward the scene.
const Scene::LevelExit* ExitToward(const Scene::cMap* level, int scene) {
  if (!level) return nullptr;
  // The loop includes its end, so the cap is the last valid index and not the size of the array.
  const int count = std::min(level->mExitCount, Scene::cMap::kMaxExits - 1);
  for (int i = 1; i <= count; ++i) {
    const Scene::LevelExit& e = level->mLevelExits[static_cast<size_t>(i)];
    if (e.mTargetScene == scene) return &e;
  }
  return nullptr;
}

}  // namespace

// The hero heads for the entry cell of an exit, while other persons use its exit cell through
// GetPersonExitX and GetPersonExitY. All four getters give 0 when no exit leads to the scene.
int Character::GetHeroExitX(int scene) const {
  const Scene::LevelExit* e = ExitToward(mLevel, scene);
  return e ? e->mEntryX : 0;
}
int Character::GetHeroExitY(int scene) const {
  const Scene::LevelExit* e = ExitToward(mLevel, scene);
  return e ? e->mEntryY : 0;
}
int Character::GetPersonExitX(int scene) const {
  const Scene::LevelExit* e = ExitToward(mLevel, scene);
  return e ? e->mExitX : 0;
}
int Character::GetPersonExitY(int scene) const {
  const Scene::LevelExit* e = ExitToward(mLevel, scene);
  return e ? e->mExitY : 0;
}

// ---- end stations ------------------------------------------------------------------------------

int Character::FindPlaceSlot(int x, int y) const {
  // Reads the route points shared through the game data, so the caller must have resolved the
  // wanted place just before.
  const cGameData& game = GetGameData();
  const int count = std::min(game.mRouteCount, cGameData::kRoutePoints);
  for (int i = 0; i < count; ++i)
    if (static_cast<int>(game.mRouteX[static_cast<size_t>(i)]) == x &&
        static_cast<int>(game.mRouteY[static_cast<size_t>(i)]) == y)
      return i;
  return -1;
}

// Selects the place in the shared game data, from which the type and the route points are then
// read; no other place may be selected in between. True means that a walk was ordered or the plan
// given up, false that the person stays where it is.
bool Character::GotoEndStation(const std::string& place) {
  cGameData& game = GetGameData();
  game.mCurrentPlaceName = place;
  const std::string kind = game.GetCurrentPlaceType();
  if (kind == "r" && game.TargetCurrentPlace()) {
    std::vector<std::pair<int, int>> candidates;
    candidates.reserve(64);
    // Point 0 is tried first and so preferred. Points 1 and 2 are opposite corners, both included:
    // 10,5 and 12,6 add up to six more cells.
    candidates.emplace_back(static_cast<int>(game.mRouteX[0]), static_cast<int>(game.mRouteY[0]));
    const int x1 = static_cast<int>(game.mRouteX[1]), y1 = static_cast<int>(game.mRouteY[1]);
    const int x2 = static_cast<int>(game.mRouteX[2]), y2 = static_cast<int>(game.mRouteY[2]);
    for (int x = x1; x <= x2 && static_cast<int>(candidates.size()) < kRegionCandidates; ++x)
      for (int y = y1; y <= y2 && static_cast<int>(candidates.size()) < kRegionCandidates; ++y) {
        const Scene::MapTile* cell = mLevel ? mLevel->GetCell(x, y) : nullptr;
        if (cell && cell->mWalk != 0) candidates.emplace_back(x, y);
      }
    for (const auto& [x, y] : candidates) {
      if (IsCellTakenFor(x, y, mUid)) continue;
      MoveTo(IsHero() ? "run" : "", static_cast<float>(x), static_cast<float>(y));
      return true;
    }
    // Every candidate is taken, so the plan is dropped and the person strolls off by 2 to 11 cells
    // on each axis, which clears the crowded region.
    ClearPlan();
    ClearPath();
    MoveToRandom("", 10);
    return true;
  }
  if (kind == "s") {
    if (!game.ResolveCurrentPlace()) {
      GetLog().Write(u"error: person %d plan %hs    - >  place %hs not found in place", mUid,
                     mCurrentPlan.mAction.c_str(), game.mCurrentPlaceName.c_str());
      return false;
    }
    auto walkToSlot = [&](int i) {
      const float x = game.mRouteX[static_cast<size_t>(i)], y = game.mRouteY[static_cast<size_t>(i)];
      MoveTo("", static_cast<int>(x) + 0.5f, static_cast<int>(y) + 0.5f);
      // Queued after the walk, so that the person faces the slot's direction once it has arrived.
      QueueTurn(game.mRouteDir[static_cast<size_t>(i)]);
    };
    auto taken = [&](int i) {
      return IsCellTakenFor(static_cast<int>(game.mRouteX[static_cast<size_t>(i)]),
                            static_cast<int>(game.mRouteY[static_cast<size_t>(i)]), mUid);
    };
    const int i = FindPlaceSlot(static_cast<int>(mX), static_cast<int>(mY));
    if (i >= 0) {
      // The queue moves up one slot at a time toward slot 0, its head: a person on slot 3 goes to
      // 2 once that is free. At the head, or behind a taken slot, the result is false and the
      // caller makes it wait.
      if (i > 0 && !taken(i - 1)) {
        walkToSlot(i - 1);
        mGoingToEndStation = true;
        return true;
      }
      return false;
    }
    const int count = std::min(game.mRouteCount, cGameData::kRoutePoints);
    // A newcomer takes the free slot nearest the head: with 0 and 1 taken it gets 2. Behind the
    // head mGoingToEndStation is set, which keeps UpdateTalk from starting an automatic talk.
    for (int slot = 0; slot < count; ++slot) {
      if (taken(slot)) continue;
      walkToSlot(slot);
      if (slot > 0) mGoingToEndStation = true;
      return true;
    }
    // No slot is free. True tells the caller not to add a wait of its own.
    DonePlan();
    return true;
  }
  return false;
}

// Tests whether the person has arrived and, if so, settles it there. A region accepts its point or
// any cell of its rectangle. In a queue only slot 0 counts, so those further back are still under
// way.
bool Character::EndStation(const std::string& place) {
  cGameData& game = GetGameData();
  game.mCurrentPlaceName = place;
  const std::string kind = game.GetCurrentPlaceType();
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  auto notFound = [&] {
    GetLog().Error(u"!!!! ERROR: for scene %d not found place [%hs]", game.GetCurrentScene(), place.c_str());
    return false;
  };
  auto arrive = [&](int direction) {
    if (IsWalking()) Stop();
    // A direction outside 0 to 15 leaves the person facing as it did.
    if (direction >= 0 && direction < 16) QuickDirection(direction);
    mAtEndStation = true;
  };
  if (kind == "r") {
    if (!game.TargetCurrentPlace()) return notFound();
    const bool onPoint = cx == static_cast<int>(game.mRouteX[0]) && cy == static_cast<int>(game.mRouteY[0]);
    const bool inside = static_cast<int>(game.mRouteX[1]) <= cx && cx <= static_cast<int>(game.mRouteX[2]) &&
                        static_cast<int>(game.mRouteY[1]) <= cy && cy <= static_cast<int>(game.mRouteY[2]);
    if (!onPoint && !inside) return false;
    arrive(game.GetPlaceOrVipDirectionAt(game.GetCurrentScene(), cx, cy));
    return true;
  }
  if (kind == "s") {
    if (!game.ResolveCurrentPlace()) return notFound();
    if (cx == static_cast<int>(game.mRouteX[0]) && cy == static_cast<int>(game.mRouteY[0])) {
      arrive(game.mRouteDir[0]);
      // Caps the value on reaching the head of the queue: with a count-down of 15, 90 becomes 15
      // and 10 stays 10.
      if (mTaskActive > mCurrentPlan.mCountDown) mTaskActive = mCurrentPlan.mCountDown;
      return true;
    }
    mAtEndStation = false;
    return false;
  }
  return false;
}

void Character::SetDirectionInSnake() {
  cGameData& game = GetGameData();
  // Selects the plan's place again, because FindPlaceSlot depends on the shared route points.
  game.mCurrentPlaceName = mCurrentPlan.mLocation;
  if (game.GetCurrentPlaceType() != "s" || !game.ResolveCurrentPlace()) return;
  const int i = FindPlaceSlot(static_cast<int>(mX), static_cast<int>(mY));
  if (i >= 0) QuickDirection(game.mRouteDir[static_cast<size_t>(i)]);
}

// Run slots 1 and 2 hold the target cell's x and y. False if the cell is taken for this person,
// and the caller then lets it wait.
bool Character::GotoEndStationXY() {
  const int tx = mCurrentPlan.mRunSlots[1], ty = mCurrentPlan.mRunSlots[2];
  if (IsCellTakenFor(tx, ty, mUid)) return false;
  MoveTo("", tx + 0.5f, ty + 0.5f);
  return true;
}

// Unlike EndStation this neither stops nor turns the person; it only notes the arrival.
bool Character::EndStationXY() {
  if (static_cast<int>(mX) != mCurrentPlan.mRunSlots[1] || static_cast<int>(mY) != mCurrentPlan.mRunSlots[2])
    return false;
  mAtEndStation = true;
  return true;
}

// A 0 in either slot means no target, so a cell in column 0 or row 0 cannot be one.
bool Character::GotoXY() const { return mCurrentPlan.mRunSlots[1] != 0 && mCurrentPlan.mRunSlots[2] != 0; }

// The first ordinary place with the name decides, even when the answer is false; VIP places are
// searched only if no ordinary one bears it. The game's current place stays untouched, so this can
// be asked in the middle of other place work.
bool Character::IsAtNamedPlace(const std::string& place) const {
  const cGameData& game = GetGameData();
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  for (const PlaceRecord& p : game.mPlaces) {
    if (p.mName != place) continue;
    if (p.mX == cx && p.mY == cy) return true;
    return p.mType == "r" && p.mLeft <= cx && cx <= p.mRight && p.mTop <= cy && cy <= p.mBottom;
  }
  for (const VipPlaceRecord& v : game.mVipPlaces)
    if (v.mName == place) return static_cast<int>(v.mPointX) == cx && static_cast<int>(v.mPointY) == cy;
  return false;
}

// ---- unseen persons ---------------------------------------------------------------------------------

bool Character::ContinuePlan() {
  cGameData& game = GetGameData();
  if (IsHero() && game.mTransitPlanFlag) {
    game.mTransitPlanFlag = 0;
    return false;
  }
  // Away from the plan's scene only the hero carries on, and only with a plan other than "idle".
  if (mScene != mCurrentPlan.mScene) return IsHero() && mCurrentPlan.mAction != "idle";
  if (mAtEndStation || mGoingToEndStation) {
    SetPlace(mX, mY);
    return true;
  }
  return false;
}

bool Character::TimeFromLocation() {
  // True when the person is due for its next step. For a plan not yet done this concerns only
  // unseen persons: their plan's time is up, the plan is "idle", or the next hop may be made.
  if (mCurrentPlan.mDone) return true;
  const int current = GetGameData().GetCurrentScene();
  if (mScene == mCurrentPlan.mScene && mScene != current) {
    const int now = GetGameClock().GetDayMinute();
    // Compared in minutes of the day: an end at 17:30 is 1050, and minute 1050 itself already
    // counts as over.
    if (now >= mCurrentPlan.mEndHour * 60 + mCurrentPlan.mEndMinute) {
      SetIdle();
      CompleteCurrentPlan();
      return true;
    }
    // A count-down of 0 sets no cap.
    if (mCurrentPlan.mCountDown != 0 && mTaskActive > mCurrentPlan.mCountDown) mTaskActive = mCurrentPlan.mCountDown;
    return mCurrentPlan.mAction == "idle";
  }
  if (mScene != mCurrentPlan.mScene && mScene != current) {
    nUtil::cTimer& timer = mTimers[kTransitTimer];
    // The timer restarts with each true, so an unseen person hops at most once in two seconds
    // however often this is asked.
    if (timer.TimeSinceStart() > kTransitPace) {
      timer.Restart();
      return true;
    }
    return false;
  }
  return false;
}

int Character::SearchLocationForAction(const std::string& action) {
  // Uses the model name, since the display name is only what the player sees.
  return GetGameData().GetVipPlace(GetModelNameNarrow(), action);
}
