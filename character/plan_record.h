// One row of a person's plan table: when (weekdays, time window), where
// (location, scene) and what (action) the person does, with the fields the
// plan code derives and keeps while the plan runs.
#pragma once

#include <array>
#include <string>

struct PlanRecord {
  int mPriority = 0;
  std::string mCategory = "-";
  int mTag = -1;
  std::array<int, 8> mDays = {};  // by weekday 1..7; index 0 unused
  int mWeekday = 0;
  int mStartHour = 0;
  int mStartMinute = 0;
  int mEndHour = 0;
  int mEndMinute = 0;
  int mDuration = 0;
  int mCountDown = 0;
  std::string mLocation;
  int mScene = 0;
  std::string mAction;  // "idle" when no plan runs
  uint8_t mSpareFlag = 0;
  uint8_t mEndHandled = 0;
  int mStudyExtra = 0;
  int mScience = 0;
  std::string mTextKey;
  std::u16string mText;
  std::string mCondition = "-";
  std::string mOnce;
  uint8_t mDone = 0;
  int mStudyIndex = -1;
  int mIndex = 0;
  std::string mOwner = "-";
  std::array<int, 5> mRunSlots = {};
};
