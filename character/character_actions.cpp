// A person at work: poses and clips, the action queue, walk orders, the
// per-frame move step, stopping, seats and exits, the hero's click-walks and
// the person's script.
#include <cmath>
#include <string_view>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "app/shell/cursor.h"
#include "character/cell_occupancy.h"
#include "character/character.h"
#include "character/character_registry.h"
#include "character/clips/clip.h"
#include "character/clips/clip_cache.h"
#include "character/clips/clip_sequence.h"
#include "character/prototype_table.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"
#include "platform/sound.h"
#include "platform/text/text.h"
#include "scene/map.h"
#include "script/registry.h"
#include "script/script.h"

namespace {

// The animation state is the index into this table, so entries must keep their positions:
// inserting one in the middle would shift the clips of the states after it. Repeated words let
// different states share a clip; 0, 4 and 43 are "wait".
constexpr const char* kAnimationPrefixes[] = {
    "wait",       "go",          "run",          "take",        "wait",          "ataka",       "do",
    "look",       "fall",        "drink",        "put",         "use",           "doread",      "dolist",
    "play",       "doleftushy",  "dorightushy",  "waitushy",    "dobar",         "waitbar",     "sleep",
    "dosweep",    "dance",       "dowrite",      "domeasure",   "dopiss",        "dolift",      "dowater",
    "dostress",   "dosign",      "dosign2",      "dosign3",     "dosolar",       "dosolar2",    "waithammer",
    "dopunchhammer", "dohealth", "doliftbar",    "dopunchdummy", "doswingcombain", "eat",       "sit",
    "dosong",     "wait",        "clearwall",    "clearcar",    "train",         "jump",        "read",
    "read",       "dotrain",     "spray",        "dance2",      "doexercise",    "waitexercise", "dopress",
    "waitpress",  "dowaitdummy", "dowaitbar"};
constexpr int kPrefixCount = static_cast<int>(sizeof(kAnimationPrefixes) / sizeof(kAnimationPrefixes[0]));
// Catches an entry added or dropped by mistake, but not two entries that have changed places.
static_assert(kPrefixCount == 59);

// substr cuts at the end of the text, so a text shorter than the start compares unequal instead of
// reading past its end.
bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// By the prefix table these are "go", "run" and "sleep". The other states play their clip once,
// and IsActionDone waits for that clip to finish.
bool LoopsInState(int state) { return state == 1 || state == 2 || state == 20; }

// A point on a cell corner means the cell: its centre.
void ToCellCentreIfWhole(float& x, float& y) {
  // Both coordinates must be whole: (5, 7) becomes (5.5, 7.5), while (5, 7.25) is an exact point
  // and stays as it is.
  if (x == std::floor(x) && y == std::floor(y)) {
    x += 0.5f;
    y += 0.5f;
  }
}

// Fields not set here keep the defaults of ActionRecord. A caller may add mTarget afterwards;
// RunNextAction then replaces the coordinates with the target's position.
ActionRecord WalkAction(int type, float x, float y) {
  ActionRecord a;
  a.mType = type;
  a.mMoveMode = kMoveUntilWalkEnd;
  a.mTargetX = x;
  a.mTargetY = y;
  return a;
}

constexpr int kExitsExamined = 20;

}  // namespace

// A state outside the table gives an empty string, not null. UpdatePose relies on this when it
// tests the first character and falls back to "wait".
const char* Character::AnimationPrefix(int state) {
  if (state < 0 || state >= kPrefixCount) return "";
  return kAnimationPrefixes[state];
}

bool Character::IsBenchAtCell(int x, int y) const { return GetGameData().IsBenchAt(x, y); }

bool Character::IsInShownScene() const { return mScene == GetGameData().GetCurrentScene(); }

// ---- placing ------------------------------------------------------------------------------

void Character::SetPlace(float x, float y) {
  // The position comes first because UpdatePoseName looks for a bench in the cell under mX and mY.
  PlaceAt(x, y);
  UpdatePoseName();
}

int Character::GetDirectionForPlace() const {
  return GetGameData().GetPlaceOrVipDirectionAt(mScene, static_cast<int>(mX), static_cast<int>(mY));
}

// The order matters. The facing is read from the cell the person now stands in, so the move comes
// first; the sitting state must be set before Stop, which sends the hero's "OnSit" and builds the
// pose from it.
void Character::SitDownAtTarget() {
  PlaceAt(GetSavedX(), GetSavedY());
  QuickDirection(GetDirectionForPlace());
  QuickStateType(1);
  Stop();
}

// UpdatePose draws 0 as standing, 1 as sitting and 2 as sleeping. This changes the state without
// building a new clip, so the caller must refresh the pose.
void Character::QuickStateType(int type) {
  mStateType = type;
  // Sitting or lying down puts the special item 112 away.
  if (type != 0 && mInventory->GetSpecialItem() == 112) ClearSlot();
}

// Directions run from 0 to 15; a value outside that range is logged and the old facing stays. The
// remembered clip name is emptied so that it no longer matches the clip in use.
void Character::QuickDirection(int direction) {
  if (direction < 0 || direction > 15) {
    GetLog().Warning(u"Character %d: direction %d is out of range", mUid, direction);
    return;
  }
  mDirection = direction;
  mPreviousClipName.clear();
}

// ---- poses and clips -------------------------------------------------------------------------

void Character::UpdatePoseName() {
  // Picks a waiting name without loading a clip; UpdatePose does the loading. A bench cell forces
  // the sitting state, but a cell without a bench does not make a seated person stand. A lying
  // person keeps the former clip name.
  mAnimationState = 0;
  if (GetGameData().IsBenchAt(static_cast<int>(mX), static_cast<int>(mY))) mStateType = 1;
  mCurrentClip = &GetClipHandle(0);
  if (mStateType == 0) mClipName = "waitstand";
  if (mStateType == 1) mClipName = "waitsit";
}

// Builds the clip name from the state's prefix and the body position, then lets UpdateAnimation
// find a clip for it. State 1 with a standing person gives "gostand", for example.
void Character::UpdatePose() {
  if (mAnimationState == 104 || mAnimationState == 79 || mAnimationState == 93 || mAnimationState < 0)
    mAnimationState = 0;
  mCurrentClip = &GetClipHandle(mAnimationState);
  // States without a name of their own show the waiting clip.
  auto prefix = [this] {
    const char* p = AnimationPrefix(mAnimationState);
    return std::string(*p ? p : "wait");
  };
  const cGameData& game = GetGameData();
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  switch (mStateType) {
    case 0:
      mClipName = prefix() + "stand";
      break;
    case 1: {
      mClipName = prefix() + "sit";
      // State 41 has the prefix "sit", which would give "sitsit"; it shares the ordinary waiting
      // clip instead.
      if (txt::EqualNoCase(mClipName, std::string_view("sitsit"))) mClipName = "waitsit";
      if (mSex == "f" || mSex == "m") {
        const std::string place = game.GetVipPlaceAnimationAt(cx, cy);
        // The place adds its own ending: one that answers "table" turns "waitsit" into
        // "waitsittable". Both an empty answer and "-" mean there is no ending.
        if (!place.empty() && place != "-") mClipName += place;
      }
      break;
    }
    case 2: {
      // Lying overrides whatever state was asked for. State 20 is also one that LoopsInState
      // accepts, so the sleep clip repeats.
      mAnimationState = 20;
      mClipName = "sleeplay";
      const std::string place = game.GetVipPlaceAnimationAt(cx, cy);
      if (!place.empty() && place != "-") mClipName += place;
      QuickDirection(GetDirectionForPlace());
      break;
    }
    default:
      break;
  }
  // This comes after the switch so that a walk replaces a seated or sleeping name: somebody on the
  // move is drawn upright whatever the state type was.
  if (IsWalking()) {
    QuickStateType(0);
    mClipName = prefix() + "stand";
  }
  UpdateAnimation();
  mClipPlayer->SetPlayCount(1);
  mClipPlayer->SetLoop(LoopsInState(mAnimationState));
}

// Looks for a clip by person and costume, clip name and held item, and drops these details step by
// step until the cache has something. The fallbacks may change mClipName, so afterwards it can
// differ from the name UpdatePose built.
void Character::UpdateAnimation() {
  // Taken before the fallbacks, so this remembers the name that was asked for, not the substitute
  // that was found.
  mPreviousClipName = mClipName;
  Story& story = GetStory();
  const bool heroInRobe = IsHero() && story.FlagPresent("nobel_start");
  std::string suffix;
  if (const ItemPrototype* item = GetPrototypeTable().GetItem(mInventory->GetSelected()))
    suffix = txt::Utf16ToUtf8(item->mLabel).substr(0, 50);
  std::string costume = mCostume == "normal" ? "" : mCostume;
  if (heroInRobe) costume = "mantia";
  // A switch flag of "-" means the clip base name applies without a condition. Otherwise the story
  // flag must be present, or the model name is used; the hero's robe uses the base name regardless
  // of the flag.
  const std::string base = (mClipSwitchFlag == "-" || story.FlagPresent(mClipSwitchFlag) || heroInRobe)
                               ? mClipBaseName
                               : GetModelNameNarrow();
  // Costumes count for uids below 128; from 128 up the base name stands alone.
  std::string name = mUid < 128 ? base + costume : base;
  // An item label that begins with "None" counts as empty hands, so no item clip is asked for.
  if (StartsWith(suffix, "None")) suffix.clear();
  if (StartsWith(name, "hippilohotron"))
    suffix = (StartsWith(mClipName, "playsit") || StartsWith(mClipName, "waitsit")) ? "" : "Table";

  ClipHandle& handle = GetClipHandle(mAnimationState);
  mCurrentClip = &handle;
  cClipCache& cache = GetClipCache();
  // A negative result from the cache means that nothing was found. The handle belongs to the
  // current animation state, so successive attempts fill the same one.
  auto ask = [&](const std::string& clip, const std::string& animation, const std::string& itemSuffix) {
    return cache.Acquire(handle, clip.c_str(), animation.c_str(), itemSuffix.c_str()) >= 0;
  };
  // The first fallback depends on the clip. "waitsittable" with an item is tried without it, other
  // "waitsit" clips become "waitsitbench", and running becomes walking, so "runstand" turns into
  // "gostand". "waitsittable" with no item also ends up at the bench clip.
  if (!ask(name, mClipName, suffix)) {
    bool found = false;
    if (StartsWith(mClipName, "waitsittable") && !suffix.empty()) {
      suffix.clear();
      found = ask(name, mClipName, suffix);
    } else if (StartsWith(mClipName, "waitsit")) {
      mClipName = "waitsitbench";
      suffix.clear();
      found = ask(name, mClipName, suffix);
    } else if (StartsWith(mClipName, "run")) {
      mClipName = "go" + mClipName.substr(3);
      found = ask(name, mClipName, suffix);
    }
    if (!found && !suffix.empty()) {
      suffix.clear();
      found = ask(name, mClipName, suffix);
    }
    // By now the item has been dropped. The costume goes next, then the pose itself, leaving the
    // plain "waitstand" as the last attempt.
    if (!found) found = ask(base, mClipName, suffix);
    if (!found) found = ask(base, "waitstand", "");
    if (!found) GetLog().Error(u" FATAL:animation WAITSTAND not found for Character %hs ", base.c_str());
  }
  mAnimationReady = true;
  mClipPlayer->SetClip(&handle, !LoopsInState(mAnimationState));
  // The direction is applied again after the clip is set, and the speed is then worked out from
  // the frame count the player reports for it.
  SetDirection(mDirection);
  UpdateSpeed(mClipPlayer->GetFrameCount());
}

bool Character::IsFrameDue() {
  // Persons keep pace with game time: a clip plays at its own rate at the
  // configured speed, and faster while the game minute is shorter. A stopped
  // or slowed clock never plays clips below their own rate.
  const cGameData& game = GetGameData();
  // With a clock rate of 250 and a normal scale of 500 the frame time is halved, so clips run
  // twice as fast. Both values must be above zero, which also keeps the division valid.
  double frameTime = mClipPlayer->GetFrameTime();
  if (game.mClockRate > 0.0 && game.mTimeScaleNormal > 0.0f && game.mClockRate < game.mTimeScaleNormal)
    frameTime *= game.mClockRate / game.mTimeScaleNormal;
  nUtil::cTimer& timer = mTimers[kFrameTimer];
  if (timer.TimeSinceStart() < frameTime) return false;
  // Restarting from now drops any overshoot: after a long pause one frame is due, not a burst of
  // missed ones.
  timer.Restart();
  return true;
}

// -1 means silence. The flag from the clip is ignored: the sound depends on the profession and uid
// first, then on the animation state.
int Character::GetStepSoundId(int) const {
  if (mProfession == "d") return (mUid == 63 || mUid == 64) ? 22 : 6;
  if (mAnimationState == 49) return 27;
  return -1;
}

void Character::CheckFrameSound() {
  if (GetConfig().mMute || !mStepSoundDue || !mAnimationReady || GetDirection() < 0) return;
  // The mark is used up before the frame is examined, so a frame without a sound, or one passed
  // during a dialog, is not sounded later.
  mStepSoundDue = false;
  const ClipHandle* handle = GetCurrentClipHandle();
  const cClip* clip = handle ? handle->GetClip() : nullptr;
  const ClipSequence* sequence = clip ? clip->GetSequence(GetDirection()) : nullptr;
  if (!sequence) return;
  const int flag = sequence->GetSoundAt(mClipPlayer->GetFrame());
  if (flag < 0 || GetGameData().mDialogOpen) return;
  const int id = GetStepSoundId(flag);
  if (id > -1) GetGameData().PlaySoundEffect(id);
}

// ---- stopping --------------------------------------------------------------------------------

void Character::Stop() {
  // A person outside the shown scene is left untouched, path and plan included. Callers that need
  // those cleared regardless must do it themselves, as StopPlanQuietly does.
  if (!IsInShownScene()) return;
  if (IsWalking()) StopWalking();
  mWalkDone = true;
  ClearPath();
  mTaskActive = 0;
  ClearPlan();
  // Sent whenever the seated hero is stopped, which includes the Stop at the end of
  // SitDownAtTarget.
  if (IsHero() && mStateType == 1) CallScriptEvent("OnSit");
  // States 26 ("dolift") and 14 ("play") do not outlast a stop. Other states are kept, and
  // UpdatePose draws them again.
  if (mAnimationState == 26 || mAnimationState == 14) mAnimationState = 0;
  UpdatePose();
}

void Character::SetIdle() {
  mTaskActive = 0;
  mCurrentPlan.mAction = "idle";
  mCurrentPlan.mRunSlots[1] = mCurrentPlan.mRunSlots[2] = 0;
  mCurrentPlan.mPriority = 0;
  Stop();
  // A saved point of (0, 0) means no destination. Without this, IsCellTakenFor would go on
  // treating the old target as a cell this person is heading for.
  SetSavedPoint(0.0f, 0.0f);
}

// Path and plan are cleared here as well as in Stop, because Stop returns early outside the shown
// scene. No idle event is sent, so nothing new is chosen; ResetToIdle adds that step.
void Character::StopPlanQuietly() {
  mTaskActive = 0;
  ClearPath();
  ClearPlan();
  mCurrentPlan.mRunSlots[1] = mCurrentPlan.mRunSlots[2] = 0;
  mCurrentPlan.mPriority = 0;
  Stop();
  SetSavedPoint(0.0f, 0.0f);
}

// The plan is completed while it still exists, then torn down, and the idle dispatch runs last so
// that what it chooses is not wiped by the clean-up.
void Character::ResetToIdle() {
  CompleteCurrentPlan();
  StopPlanQuietly();
  CallScriptEvent("on_idle");
}

// ---- the action queue ------------------------------------------------------------------------

namespace {

// One script track is held at a time. The old one is stopped, released and its pointer cleared
// before the engine test, so a return without an engine leaves no pointer to a released sound.
void PlayScriptMusic(const std::string& name) {
  if (GetConfig().mMute) return;
  cGameData& game = GetGameData();
  if (game.mScriptMusic) {
    game.mScriptMusic->Stop();
    game.mScriptMusic->Release();
    game.mScriptMusic = nullptr;
  }
  if (!game.mSoundEngine) return;
  game.mScriptMusic = game.mSoundEngine->Play2D("data/sound/music/" + name + ".ogg", false, false, true);
  if (game.mScriptMusic) game.mScriptMusic->SetVolume(game.mMusicVolume);
}

}  // namespace

// Takes actions from the front of the queue until one needs the frame. Instant ones, such as
// setting a flag, loop on to the next in the same call. False means that nothing was left to run,
// or that a use action found no flags to raise.
bool Character::RunNextAction() {
  cActionList& actions = *mActions;
  while (true) {
    mCurrentAction = actions.PopFront();
    const int type = mCurrentAction.mType;
    // Empty and plan-end records are skipped. This test also ends the loop when an instant action
    // was the last in the queue.
    if (type == kActionNone || type == kActionDonePlan) {
      if (actions.GetCount() == 0) return false;
      continue;
    }
    mLastActionArg = mCurrentAction.mEventArg;
    mSavedAnimationState = mAnimationState;
    mPreviousMotionMode = mMotionMode;
    mAnimationState = type;
    mMotionMode = mCurrentAction.mMoveMode;
    // For actions with no pose of their own: the person goes back to the state and motion mode
    // held before the action was taken.
    auto restore = [this] {
      mAnimationState = mSavedAnimationState;
      mMotionMode = mPreviousMotionMode;
    };

    if (IsWalkingMode(type)) {
      // A target's position is read when the walk starts, not when it was queued, so somebody who
      // has moved since is still found.
      if (mCurrentAction.mTarget) {
        mCurrentAction.mTargetX = mCurrentAction.mTarget->GetX();
        mCurrentAction.mTargetY = mCurrentAction.mTarget->GetY();
      }
      // Seats and blocked cells are left before the path is requested, because the search starts
      // from the person's current position.
      LeaveSeat();
      UnstickFromCell();
      if (!RequestPath(mCurrentAction.mTargetX, mCurrentAction.mTargetY, mUid)) {
        // A walk without a way is dropped as if it had never been taken: the
        // person does not stay in a walking state with no path to walk.
        restore();
        // With nothing left in the queue the idle dispatch is asked for new work, so a failed walk
        // does not leave the person without any.
        if (actions.GetCount() == 0) {
          CallScriptEvent("on_idle");
          return true;
        }
        continue;
      }
      mWalkDone = false;
      mPathEnded = false;
      TurnToward(mPathX.back(), mPathY.back());
      UpdatePose();
      StartNextSegment();
      // UpdatePose can replace the state, as it does with 20 for somebody lying down. The walk
      // type is therefore put back after the first segment has started, and the pose is built
      // again.
      mAnimationState = type;
      UpdatePose();
    }

    // A wait counts from the moment it is taken.
    if (mMotionMode == kMoveWait) mTimers[kWaitTimer].Restart();

    switch (type) {
      case kActionHotspotFlag:
        GetGameData().mHotspotFlagName = mCurrentAction.mEventName;
        UpdatePose();
        return true;
      case kActionPose:
        mAnimationState = kActionPose;
        mMotionMode = kMoveAtOnce;
        UpdatePose();
        return true;
      case kActionTurn:
        // A target takes precedence over the stored direction. The turn shows no clip of its own,
        // so the earlier state comes back at once.
        if (mCurrentAction.mTarget) {
          TurnToward(mCurrentAction.mTarget->GetX(), mCurrentAction.mTarget->GetY());
        } else {
          SetDirection(mCurrentAction.mArg);
        }
        mPreviousClipName.clear();
        restore();
        return true;
      case kActionSelectItem:
        mInventory->SelectItem(mCurrentAction.mValue);
        restore();
        continue;
      case kActionClearItem:
        mInventory->ClearSelection();
        mMotionMode = mPreviousMotionMode;
        continue;
      case kActionLockInterface:
        GetGameData().SetInterfaceLock(mCurrentAction.mArg > 0);
        restore();
        return true;
      case kActionSetFlag:
        GetStory().SetFlag(mCurrentAction.mName);
        restore();
        continue;
      case kActionMusic:
        PlayScriptMusic(mCurrentAction.mName);
        restore();
        return true;
      case kActionRemoveFlag:
        GetStory().RemoveFlag(mCurrentAction.mName);
        restore();
        return true;
      case kActionPlace:
        // A negative value keeps the present facing. SetPlace sets the animation state to 0
        // through UpdatePoseName, so the earlier state is not restored here.
        if (mCurrentAction.mValue >= 0) SetDirection(mCurrentAction.mValue);
        SetPlace(mCurrentAction.mTargetX, mCurrentAction.mTargetY);
        continue;
      case kActionStateType:
        QuickStateType(mCurrentAction.mArg);
        restore();
        continue;
      case kActionActivate:
        if (mCurrentAction.mValue == 1) mActivePerson = true;
        restore();
        return true;
      case kActionStopPlan:
        ResetToIdle();
        return true;
      case kActionUseFlags: {
        const bool found = RaiseLevelUseFlags();
        restore();
        return found;
      }
      case kActionSpeak:
        // The line Speak set when it queued the action.
        OpenSpeechLine();
        BreakPlan();
        return true;
      default:
        UpdatePose();
        return true;
    }
  }
}

// ---- walk orders ---------------------------------------------------------------------------

void Character::MoveTo(const std::string& mode, float x, float y) {
  // Being in the target cell already queues nothing, and the saved point stays as it was.
  if (Place(x, y)) return;
  int type = mode == "run" ? kActionRun : kActionWalk;
  // Somebody whose study or exam plan lies in another scene runs, even when a walk was asked for.
  if ((mCurrentPlan.mAction == "study" || mCurrentPlan.mAction == "examen") &&
      mCurrentPlan.mScene != GetGameData().GetCurrentScene())
    type = kActionRun;
  ToCellCentreIfWhole(x, y);
  // The saved point announces the destination: IsCellTakenFor reads it for other people, and
  // UpdateMovement checks it for a bench. It is set after centring so that it matches the queued
  // walk.
  SetSavedPoint(x, y);
  mActions->Push(WalkAction(type, x, y));
}

void Character::Wait(int seconds) {
  ActionRecord a;
  a.mType = kActionWait;
  a.mMoveMode = kMoveWait;
  mActions->Push(a);
  // The length is kept on the person, not in the queued record, so the latest call sets it for a
  // wait that is already queued or running.
  mWaitTime = seconds;
}

// Compares cells, not exact points: (5.1, 7.9) and (5.9, 7.0) count as the same place.
bool Character::Place(float x, float y) const {
  return static_cast<int>(mX) == static_cast<int>(x) && static_cast<int>(mY) == static_cast<int>(y);
}

// ---- seats, blocked cells, taken cells and exits ----------------------------------------------------

void Character::LeaveSeat() {
  // Moves a seated or lying person onto a walkable cell next to the seat. If none is found,
  // position and state stay as they are, and RunNextAction calls UnstickFromCell next.
  if (!mLevel) return;
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  const std::string kind = GetGameData().GetVipPlaceAnimationOrNoneAt(cx, cy);
  auto walkable = [this](int x, int y) {
    const Scene::MapTile* cell = mLevel->GetCell(x, y);
    return cell && cell->mWalk != 0;
  };
  auto unwalkable = [this](int x, int y) {
    const Scene::MapTile* cell = mLevel->GetCell(x, y);
    return cell && cell->mWalk == 0;
  };
  float x = mX, y = mY;
  if (kind == "table" || kind == "bench") {
    const bool table = kind == "table";
    // A table and a bench are left on opposite sides. Facing 6 at x 10.5, a person goes to 11.5
    // from a table and to 9.5 from a bench. Other facings leave the point unchanged, so the
    // person's own cell is tested below.
    switch (mDirection) {
      case 6: x += table ? 1.0f : -1.0f; break;
      case 14: x += table ? -1.0f : 1.0f; break;
      case 2: y += table ? -1.0f : 1.0f; break;
      case 10:
        y += table ? 1.0f : -1.0f;
        // Facing 10 has a second choice: if the cell along y is blocked, the one at x - 1 is
        // tried.
        if (unwalkable(static_cast<int>(x), static_cast<int>(y))) {
          x = mX - 1.0f;
          y = mY;
        }
        break;
      default: break;
    }
    if (walkable(static_cast<int>(x), static_cast<int>(y))) {
      QuickStateType(0);
      PlaceAt(x, y);
    }
  } else if (kind == "bed") {
    // Squares of growing size are searched, so a neighbouring cell is preferred to one four cells
    // away. Cells from smaller squares are tested again, but they have already been refused.
    for (int r = 1; r <= 4; ++r)
      for (int tx = cx - r; tx <= cx + r; ++tx)
        for (int ty = cy - r; ty <= cy + r; ++ty) {
          if ((tx == cx && ty == cy) || !walkable(tx, ty)) continue;
          QuickStateType(0);
          PlaceAt(tx + 0.5f, ty + 0.5f);
          return;
        }
  }
}

void Character::TakeItemHere() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  // By index: the "on_take" event may change the table.
  for (size_t i = 0; i < game.mVipPlaces.size(); ++i) {
    const VipPlaceRecord& place = game.mVipPlaces[i];
    if (place.mScene != game.GetCurrentScene() || static_cast<int>(place.mPointX) != cx ||
        static_cast<int>(place.mPointY) != cy || place.mNumber == 0 || place.mFlag == "-")
      continue;
    // A place in this cell whose flag is absent has nothing to give, and it ends the search.
    if (!story.FlagPresent(place.mFlag)) break;
    // Item and flag are copied before anything else is called: the record is a reference into a
    // table that the event may change.
    const int item = place.mNumber;
    const std::string flag = place.mFlag;
    mInventory->AddItem(item, 1);
    game.mTakenItem = item;
    // Swapping the flags keeps the item from being handed out twice: a place with flag "lamp" gets
    // "lamp_taked" and loses "lamp", so a later visit fails the test above.
    story.SetFlag(flag + "_taked");
    story.RemoveFlag(flag);
    game.CollectPlaceSounds();
    CallScriptEvent("on_take");
  }
}

void Character::UnstickFromCell() {
  if (!mLevel) return;
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  const Scene::MapTile* here = mLevel->GetCell(cx, cy);
  // A walkable cell needs no correction, however many people share it.
  if (here && here->mWalk != 0) return;
  for (int r = 0; r < 20; ++r) {
    // Up to four cells away an empty cell is required; from five on, two occupants are accepted,
    // so a crowded scene still offers a spot. If 19 cells out is not enough, the person stays put.
    const int limit = r <= 4 ? 0 : 2;
    for (int x = cx - r; x <= cx + r; ++x)
      for (int y = cy - r; y <= cy + r; ++y) {
        const Scene::MapTile* cell = mLevel->GetCell(x, y);
        // Exit areas are passed over so that being moved free does not put somebody on an exit.
        if (!cell || cell->mWalk == 0 || mLevel->IsInExitArea(x, y)) continue;
        int occupants = 0;
        for (uint16_t id : cell->mOccupants) occupants += id != 0;
        if (occupants > limit) continue;
        SetPlace(x + 0.5f, y + 0.5f);
        return;
      }
  }
}

// More than a question: when two people want the same cell, the one clearly further away is
// stopped and loses its plan. An unknown asker or a missing level counts as taken.
bool Character::IsCellTakenFor(int x, int y, int uid) {
  if (!mLevel) return true;
  const cGameData& game = GetGameData();
  const int scene = game.GetCurrentScene();
  if (scene == 107) {
    // Scene 107 has these two cells opened on each call, before the walkability test below, so
    // they can be chosen as targets.
    for (auto [tx, ty] : {std::pair{93, 101}, std::pair{90, 101}})
      if (Scene::MapTile* cell = mLevel->GetCell(tx, ty)) cell->mWalk = 1;
  }
  const Scene::MapTile* cell = mLevel->GetCell(x, y);
  if (!cell || cell->mWalk == 0) return true;
  cCharacterRegistry& registry = GetCharacterRegistry();
  const Character* asker = registry.GetCharacter(uid);
  if (!asker) {
    GetLog().Warning(u"IsCellTakenFor: no person %d", uid);
    return true;
  }
  for (int u = 1; u <= registry.GetHighestUid(); ++u) {
    Character* other = registry.GetCharacter(u);
    if (!other || other == asker || other->mScene != scene) continue;
    if (scene == 107 && other->mProperties[1] == "-") continue;
    if (static_cast<int>(other->GetX()) == x && static_cast<int>(other->GetY()) == y) return true;
    // A saved point of (0, 0) is no walk target (SetIdle clears it so).
    const bool heading = other->GetSavedX() != 0.0f || other->GetSavedY() != 0.0f;
    if (heading && static_cast<int>(other->GetSavedX()) == x && static_cast<int>(other->GetSavedY()) == y) {
      const float dOther = GetDistance(float(x), float(y), other->GetX(), other->GetY());
      const float dMe = GetDistance(float(x), float(y), asker->GetX(), asker->GetY());
      // The asker must be more than 3 closer to win. At distances 6 and 4 the other keeps the
      // cell; at 10 and 4 the difference is 6 and the other gives way.
      if (dOther - dMe <= 3.0f) return true;
      // The other one is further away: it gives way, with a zero-length idle
      // plan that ends at the next plan test.
      other->Stop();
      other->SetSavedPoint(0.0f, 0.0f);
      other->ResetPlanToIdleNow();
      return false;
    }
  }
  return false;
}

// The cell occupancy is left alone here; TakeExitAtWalkEnd removes the person from the old cells
// itself. The transit timer starts when the new scene is not the one on screen.
void Character::MoveToScene(int scene) {
  mLastScene = mScene;
  mScene = scene;
  if (scene != GetGameData().GetCurrentScene()) mTimers[kTransitTimer].Restart();
}

bool Character::TakeExitAtWalkEnd() {
  if (!mLevel) return false;
  const int cx = static_cast<int>(mX), cy = static_cast<int>(mY);
  const int count = std::min(kExitsExamined, mLevel->mExitCount);
  for (int i = 0; i < count; ++i) {
    const Scene::LevelExit& e = mLevel->mLevelExits[static_cast<size_t>(i)];
    if (!e.mEnabled || e.mEntryX != cx || e.mEntryY != cy) continue;
    cGameData& game = GetGameData();
    if (IsHero()) game.mJumpRequested = 1;
    // The next scene and the current exit are recorded for a hero under the player's control; in
    // auto mode just the jump request is made.
    if (IsHero() && !mAutoMode) {
      mNextScene = e.mTargetScene;
      mLevel->mCurrentExit = i;
    }
    // Stop must come before the scene changes: once mScene differs from the shown scene it returns
    // at once, and the walk and plan would remain.
    Stop();
    MoveToScene(e.mTargetScene);
    Scene::RemoveFromCellsAround(mLevel, cx, cy, mUid);
    return true;
  }
  return false;
}

// ---- the per-frame move step -----------------------------------------------------------------------

bool Character::IsMoveModeDone(int kind) {
  // Decides whether the current motion has ended: 1 waits for the walk, 2 ends at once, 3 waits
  // for the timer, and 4 ends on meeting the dialog person or when the walk is over. Other values
  // do not end by themselves.
  switch (kind) {
    case 4:
      if (ReachedDialogPerson()) return true;
      return mWalkDone;
    case 1:
      return mWalkDone;
    case 2:
      return true;
    case 3:
      return mTimers[kWaitTimer].TimeSinceStart() > mWaitTime;
    default:
      return false;
  }
}

// Has effects beyond the test: on success the person is stopped and the conversation begins. No
// dialog person, or being that person oneself, gives false.
bool Character::ReachedDialogPerson() {
  cGameData& game = GetGameData();
  Character* person = game.mDialogPerson > 0 ? GetCharacterRegistry().GetCharacter(game.mDialogPerson) : nullptr;
  if (!person || person == this) return false;
  // In scene 136 distance is ignored, so the talk starts from wherever the person is.
  if (GetDistance(mX, mY, person->GetX(), person->GetY()) >= kTalkReach && game.GetCurrentScene() != 136) return false;
  Stop();
  // The first meeting starts with the person's opening line; later ones with
  // the answer choice.
  if (!game.HandleFirstSpeech(person->mUid)) BeginTalkWith(*person);
  return true;
}

bool Character::IsActionDone() {
  // A looping clip may be left at whichever frame the motion ends; a single play has to finish
  // first, even if the motion is already done.
  if (mClipPlayer->IsLooping() || mClipPlayer->IsFinished()) return IsMoveModeDone(mMotionMode);
  return false;
}

void Character::UpdateMovement() {
  // Everything below runs once per clip frame, not per call, which ties the walking pace to the
  // animation and shortens waits between steps when game time runs faster.
  if (!IsFrameDue()) return;
  CheckFrameSound();
  if (IsActionDone()) {
    if (IsInShownScene()) {
      // The idle dispatch may queue something, so it runs before the next action is taken. With an
      // empty queue and no new work, RunNextAction has nothing to start.
      if (mActions->GetCount() == 0) CallScriptEvent("on_idle");
      RunNextAction();
    }
    mClipPlayer->Advance();
    return;
  }
  if (!IsWalking()) {
    mClipPlayer->Advance();
    return;
  }
  if (mPathEnded) {
    Stop();
    mClipPlayer->Advance();
    return;
  }
  bool ended = StepAlongPath(mUid);
  // Person 62 and somebody approaching a dialog person skip the bench handling, so they neither
  // sit down nor give up over a taken seat.
  if (mUid != 62 && mMotionMode != kMoveNearDialogPerson) {
    const int sx = static_cast<int>(GetSavedX()), sy = static_cast<int>(GetSavedY());
    if (GetGameData().IsBenchAt(sx, sy)) {
      if (IsCellTakenFor(sx, sy, mUid)) {
        // If the seat is gone the walk ends where the person is now, and the end-of-walk steps
        // below still run.
        ended = true;
        ClearPath();
      } else {
        // Facing 2 allows the seat to be reached from up to two cells away along y; otherwise it
        // is one cell on both axes. SitDownAtTarget covers the remaining distance.
        const float reach = mDirection == 2 ? 2.0f : 1.0f;
        if (std::fabs(mX - GetSavedX()) < 1.0f && std::fabs(mY - GetSavedY()) < reach) {
          SitDownAtTarget();
          ended = true;
        }
      }
    }
  }
  mPathEnded = ended;
  if (ended) {
    // The walk is over: an action queued after it (a turn, the use of the
    // place) counts as soon as its own motion is.
    mWalkDone = true;
    if (IsHero()) TakeItemHere();
    // Leaving through an exit replaces the "on_end_path" event; the script hears of a walk's end
    // when no exit was taken.
    if (!TakeExitAtWalkEnd()) CallScriptEvent("on_end_path");
    if (mActions->GetCount() > 0) {
      RunNextAction();
    } else {
      Stop();
      // After an exit the person is no longer in the shown scene, so no idle choice is made for
      // them here.
      if (!IsInShownScene()) return;
      CallScriptEvent("on_idle");
      // The queue is tested again because the idle dispatch may have filled it; that new action
      // then starts in this same frame.
      if (mActions->GetCount() > 0) {
        RunNextAction();
      } else if (!IsHero()) {
        Stop();
      }
    }
  }
  mClipPlayer->Advance();
}

// ---- the hero's click-walks -------------------------------------------------------------------------

int Character::WalkOrRunByClick() {
  cGameData& game = GetGameData();
  const int type = game.mDoubleClick ? kActionRun : kActionWalk;
  // The double click is used up here, so it makes one walk a run and does not carry over to the
  // next.
  game.mDoubleClick = 0;
  return type;
}

void Character::HeroClickWalk() {
  cGameData& game = GetGameData();
  if (game.IsInterfaceLocked()) return;
  float x = GetCursor().GetX(), y = GetCursor().GetY();
  if (game.IsInCenterArea(static_cast<int>(x), static_cast<int>(y))) {
    x = static_cast<int>(x) + 0.5f;
    y = static_cast<int>(y) + 0.5f;
  }
  mAnimationState = 0;
  mStateType = 0;
  if (GetCursor().GetActionCode() == kCursorExit && mLevel) {
    const Scene::MapTile* cell = mLevel->GetCell(static_cast<int>(x), static_cast<int>(y));
    // A click on the exit picture can hit a cell nobody can walk on. The walk then goes to the
    // entry cell of the current exit, where TakeExitAtWalkEnd will match it.
    if (!cell || cell->mWalk == 0) {
      const int exit = mLevel->mCurrentExit;
      if (exit >= 0 && exit < Scene::cMap::kMaxExits) {
        const Scene::LevelExit& e = mLevel->mLevelExits[static_cast<size_t>(exit)];
        x = e.mEntryX + 0.5f;
        y = e.mEntryY + 0.5f;
      } else {
        GetLog().Warning(u"HeroClickWalk: an exit was clicked but no exit is current");
      }
    }
  }
  ClearPlan();
  // When the hero already stands there no walk is queued, but the script still gets the event it
  // would get on arrival.
  if (Place(x, y)) {
    CallScriptEvent("on_end_path");
    return;
  }
  mActions->Push(WalkAction(WalkOrRunByClick(), x, y));
  SetSavedPoint(x, y);
}

void Character::HeroClickWalkToCell() {
  cGameData& game = GetGameData();
  if (game.IsInterfaceLocked()) return;
  // Like HeroClickWalk, but the goal is the walk target held by the game, not the cursor, and the
  // hero's pose is not reset first.
  float x = game.mWalkTarget[0], y = game.mWalkTarget[1];
  ClearPlan();
  if (Place(x, y)) {
    CallScriptEvent("on_end_path");
    return;
  }
  ToCellCentreIfWhole(x, y);
  mActions->Push(WalkAction(WalkOrRunByClick(), x, y));
  SetSavedPoint(x, y);
}

void Character::HeroClickWalkAppend() {
  cGameData& game = GetGameData();
  if (game.IsInterfaceLocked()) return;
  ClearPlan();
  float x = game.mWalkTarget[0], y = game.mWalkTarget[1];
  ToCellCentreIfWhole(x, y);
  ActionRecord walk = WalkAction(WalkOrRunByClick(), x, y);
  walk.mValue = game.mActionObject;
  mActions->Push(walk);
  // The second action copies the walk and runs after it: on arrival it hands the action flag to
  // the game as the hotspot name. It is queued even if the hero is already in the target cell.
  ActionRecord follow = walk;
  follow.mMoveMode = kMoveAtOnce;
  follow.mType = kActionHotspotFlag;
  if (game.mHoveredPerson) follow.mTarget = game.mHoveredPerson;
  follow.mRepeat = 1;
  follow.mValue = game.mActionObject;
  if (!game.mActionFlag.empty()) follow.mEventName = game.mActionFlag;
  mActions->Push(follow);
}

void Character::HeroClickWalkToObject() {
  cGameData& game = GetGameData();
  if (game.IsInterfaceLocked()) return;
  ClearPlan();
  const float cursorX = GetCursor().GetX(), cursorY = GetCursor().GetY();
  // The game's walk target is used when there is a place under the cursor. Without one the
  // cursor's cell is the goal, unless the click was meant for a place, in which case nothing is
  // queued.
  const bool found = mLevel && mLevel->FindVipPlaceAt(static_cast<int>(cursorX), static_cast<int>(cursorY));
  float x = 0.0f, y = 0.0f;
  if (found) {
    x = game.mWalkTarget[0], y = game.mWalkTarget[1];
    ToCellCentreIfWhole(x, y);
  } else {
    if (game.mTargetIsPlace) return;
    x = static_cast<int>(cursorX) + 0.5f;
    y = static_cast<int>(cursorY) + 0.5f;
  }
  SetSavedPoint(x, y);
  if (found && Place(x, y)) {
    CallScriptEvent("on_end_path");
  } else {
    ActionRecord walk = WalkAction(WalkOrRunByClick(), x, y);
    // With somebody under the cursor the walk follows that person's position at the time it
    // starts; without one the coordinates count.
    walk.mTarget = game.mHoveredPerson;
    mActions->Push(walk);
  }
  QueueTurn(game.GetVipPlaceDirectionAt(game.GetCurrentScene(), static_cast<int>(x), static_cast<int>(y)));
  // The use action is built from the last queued record, so the queue must not be empty here. The
  // order is walk, turn, use: the flags are raised after the hero has arrived and faces the place.
  ActionRecord use = mActions->Get(mActions->GetCount() - 1);
  use.mMoveMode = kMoveAtOnce;
  use.mType = kActionUseFlags;
  use.mRepeat = 1;
  mActions->Push(use);
}

// ---- the person's script --------------------------------------------------------------------------

void Character::LoadScript(int) {
  if (mUid < 0 || mUid >= cGameData::kPersonSlots) return;
  cGameData& game = GetGameData();
  // References into the game's tables, so the assignments below are what HasScript and
  // CallScriptEvent later read. -1 marks an entry without a script; a filled one makes a second
  // call return at once.
  int32_t& slot = game.mScriptSlotOfPerson[static_cast<size_t>(mUid)];
  int32_t& context = game.mScriptContextOfPerson[static_cast<size_t>(mUid)];
  if (slot != -1) return;
  // Persons 129 and 130 share the hero's script; the others are looked up by model name.
  const std::u16string id = (mUid == 129 || mUid == 130) ? std::u16string(u"007_HERO") : mModelName;
  slot = Scripting::GetScriptById(id);
  if (slot == -1) {
    GetLog().Error(u" ERROR:  ------    script %s  not found", mModelName.c_str());
    return;
  }
  context = Scripting::AllocateContext();
  if (context == -1) {
    GetLog().Error(u" ERROR:  ------    script %s  not found", mModelName.c_str());
    return;
  }
  if (!Scripting::SelectContext(context)) return;
  // "Me" has to exist before the script runs, since its top-level code may use it. The main
  // context is selected again afterwards so that later calls do not land in this person's context.
  Script::ExposeCharacter(this, "Me");
  Scripting::RunScript("Loading Character script file", slot);
  Scripting::RestoreMainContext();
}

// Both entries are needed: a script can have been found while no context could be allocated for
// it, and such a person counts as having none.
bool Character::HasScript() const {
  if (mUid < 0 || mUid >= cGameData::kPersonSlots) return false;
  const cGameData& game = GetGameData();
  return game.mScriptSlotOfPerson[static_cast<size_t>(mUid)] != -1 &&
         game.mScriptContextOfPerson[static_cast<size_t>(mUid)] != -1;
}

void Character::CallScriptEvent(const std::string& event) {
  // "on_idle" never reaches the script: the idle dispatch chooses what comes next.
  if (txt::EqualNoCase(event, std::string_view("on_idle"))) {
    HandleIdle();
    return;
  }
  if (!HasScript()) return;
  // The function must be called in the person's own context; the main one is put back afterwards.
  // A person without a script ignores the event silently.
  if (!Scripting::SelectContext(GetGameData().mScriptContextOfPerson[static_cast<size_t>(mUid)])) return;
  Scripting::CallFunction("Character " + GetModelNameNarrow() + ": ", event);
  Scripting::RestoreMainContext();
}
