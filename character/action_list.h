// The short queue of actions a person carries out one after another: walks,
// turns, poses, story flags, music, interface locks. Scripts and the hero's
// clicks append; Character::RunNextAction takes from the front. An action's
// type doubles as the person's animation state while it runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class Character;

// Action types with a meaning of their own.
enum ActionType : int {
  kActionWait = 0,
  kActionWalk = 1,
  kActionRun = 2,
  kActionHotspotFlag = 3,
  kActionPose = 4,
  kActionUseFlags = 11,
  kActionTurn = 77,
  kActionSelectItem = 78,
  kActionClearItem = 79,
  kActionSpeak = 80,
  kActionLockInterface = 84,
  kActionSetFlag = 85,
  kActionMusic = 86,
  kActionRemoveFlag = 87,
  kActionPlace = 88,
  kActionStateType = 89,
  kActionActivate = 93,
  kActionExtraPlaces = 103,
  kActionStopPlan = 104,
  kActionDonePlan = 105,
  kActionNone = 666,
};

// How a running action is over (CharacterMovement's motion mode).
enum MoveMode : int8_t {
  kMoveUntilWalkEnd = 1,
  kMoveAtOnce = 2,
  kMoveWait = 3,
  kMoveNearDialogPerson = 4,
};

struct ActionRecord {
  int mType = kActionNone;
  int mArg = 0;         // direction, state type or lock value, by type
  int8_t mMoveMode = 0;
  int mRepeat = 1;      // times the action is taken before it is removed
  float mTargetX = 0.0f;
  float mTargetY = 0.0f;
  int mValue = 0;       // item, direction or active flag, by type
  std::string mName;    // story flag or music name; kept by Reset
  int mEventArg = 0;    // copied into the person's mLastActionArg when taken
  std::string mEventName;
  Character* mTarget = nullptr;  // person to walk to or turn toward (not owned)

  // Every field back to its start value except mName.
  void Reset();
};

class cActionList {
 public:
  static constexpr int kCapacity = 32;

  cActionList() = default;
  // Resets every slot; the count becomes 0.
  void Clear();
  int GetCount() const { return mCount; }
  // The record in a slot, 0 .. kCapacity - 1 (other indexes give slot 0).
  const ActionRecord& Get(int index) const;
  // Appends a copy; false (and a warning) when the queue is full.
  bool Push(const ActionRecord& record);
  // A copy of the front action. One with repeats left stays at the front with
  // one repeat fewer; otherwise it leaves the queue. An empty queue gives a
  // reset record (type kActionNone) and changes nothing.
  ActionRecord PopFront();
  // Removes the action at the index and moves the later ones up. The slot the
  // last action leaves keeps its copy, so the type of the action last taken
  // still answers at the front until the queue is refilled or cleared.
  void RemoveAt(int index);

 private:
  std::array<ActionRecord, kCapacity> mSlots;
  int mCount = 0;
};
