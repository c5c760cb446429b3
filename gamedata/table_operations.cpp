// Operations over the tables of the game data that the scenes and persons
// call: the box of a scene, the route to the current place, the global timers
// and the day-timing table.
#include <algorithm>

#include "gamedata/game_data.h"
#include "gamedata/table_reader.h"
#include "scene/game_clock.h"

void cGameData::CollectSceneBoxItems() {
  ReturnSceneBoxItems();
  mOpenBoxNumber = mSceneBox;
  std::erase_if(mBoxItems, [this](const BoxItemRecord& b) {
    if (b.mScene != mCurrentScene || b.mBoxKind != mSceneBox || b.mItem == 0) return false;
    mSceneBoxItems.push_back(b);
    return true;
  });
}

bool cGameData::ResolveCurrentPlace() {
  for (const PlaceRecord& p : mPlaces) {
    if (p.mName != mCurrentPlaceName) continue;
    mRouteX[0] = float(p.mX);
    mRouteY[0] = float(p.mY);
    mRouteDir[0] = p.mDirection;
    // The place's own point and as many of its extra points as the route holds.
    const size_t extra = std::min({p.mPointsX.size(), p.mPointsY.size(), p.mDirections.size(), size_t(kRoutePoints - 1)});
    for (size_t i = 0; i < extra; ++i) {
      mRouteX[i + 1] = float(p.mPointsX[i]);
      mRouteY[i + 1] = float(p.mPointsY[i]);
      mRouteDir[i + 1] = p.mDirections[i];
    }
    mRouteCount = int32_t(1 + extra);
    return true;
  }
  for (const VipPlaceRecord& v : mVipPlaces) {
    if (v.mName != mCurrentPlaceName) continue;
    mRouteX[0] = v.mPointX;
    mRouteY[0] = v.mPointY;
    mRouteDir[0] = v.mDirection;
    mRouteCount = 1;
    return true;
  }
  return false;
}

void cGameData::StampTimers() {
  // Exactly 50 timers, however often it is called.
  mGlobalTimers.assign(50, GetGameClock().GetMinuteStamp());
}

void cGameData::SetTimingDay(const std::string& name, int32_t weekday, int32_t value) {
  if (weekday < 1 || weekday > 7) return;
  for (TimingRecord& t : mTimings) {
    if (t.mFirstName == name || t.mSecondName == name) t.mDays[size_t(weekday - 1)] = value;
  }
}

void cGameData::DispatchNews() {
  // A timing row of the current scene whose weekday and minute have come
  // queues its news. (No table fills the day timings yet.)
  const cGameClock& clock = GetGameClock();
  const int weekday = clock.GetWeekday();
  if (weekday < 1 || weekday > 7) return;
  for (const TimingRecord& t : mTimings) {
    if (t.mScene == mCurrentScene && t.mDays[size_t(weekday - 1)] != 0 && t.mHour == clock.GetHour() &&
        t.mMinute == clock.GetMinute())
      QueueNews(t.mNewsKey);
  }
}
