/*
 * Keeps the queue packed at the start of a fixed array: Push writes at mCount, PopFront takes slot
 * 0, and RemoveAt closes the gap.
 */
#include "character/action_list.h"

#include "app/files/log.h"

void ActionRecord::Reset() {
  // The name is moved out first, since the assignment below overwrites every field.
  std::string name = std::move(mName);
  *this = ActionRecord();
  mName = std::move(name);
}

void cActionList::Clear() {
  for (ActionRecord& slot : mSlots) slot.Reset();
  mCount = 0;
}

const ActionRecord& cActionList::Get(int index) const {
  if (index < 0 || index >= kCapacity) index = 0;
  return mSlots[static_cast<size_t>(index)];
}

bool cActionList::Push(const ActionRecord& record) {
  if (mCount >= kCapacity) {
    GetLog().Warning(u"Action queue full: action %d dropped", record.mType);
    return false;
  }
  mSlots[static_cast<size_t>(mCount)] = record;
  ++mCount;
  return true;
}

ActionRecord cActionList::PopFront() {
  if (mCount <= 0) return ActionRecord();
  ActionRecord front = mSlots[0];
  // A record pushed with mRepeat 3 is handed out three times, carrying 3, 2 and 1.
  if (front.mRepeat >= 2) {
    --mSlots[0].mRepeat;
  } else {
    RemoveAt(0);
  }
  return front;
}

void cActionList::RemoveAt(int index) {
  if (index < 0 || index >= mCount) return;
  // With one action left the loop does not run, which leaves slot 0 readable.
  for (int j = index; j < mCount - 1; ++j) {
    mSlots[static_cast<size_t>(j)] = mSlots[static_cast<size_t>(j + 1)];
    mSlots[static_cast<size_t>(j + 1)].Reset();
  }
  --mCount;
}
