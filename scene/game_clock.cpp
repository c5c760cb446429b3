#include "scene/game_clock.h"

#include <algorithm>

#include "app/shell/config.h"
#include "gamedata/game_data.h"

cGameClock::cGameClock() {
  const cConfig& config = GetConfig();
  mYear = config.mYear;
  SetDate(config.mMonth, config.mWeekday, config.mDay, config.mHour, config.mMinute);
  mSaved = SavedDate{};
}

int cGameClock::DaysInMonth(int month, int year) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && year % 4 == 0) return 29;
  return kDays[month - 1];
}

void cGameClock::SetDate(int month, int weekday, int day, int hour, int minute) {
  if (month != -1) mMonth = std::clamp(month, 1, 12);
  if (weekday != -1) mWeekday = std::clamp(weekday, 1, 7);
  if (day != -1) mDay = day;
  mDay = std::clamp(mDay, 1, DaysInMonth(mMonth, mYear));
  if (hour != -1) mHour = std::clamp(hour, 0, 23);
  if (minute != -1) mMinute = std::clamp(minute, 0, 59);
  if (month != -1) mSaved.mMonth = mMonth;
  if (weekday != -1) mSaved.mWeekday = mWeekday;
  if (day != -1) mSaved.mDay = mDay;
  if (hour != -1) mSaved.mHour = mHour;
  if (minute != -1) mSaved.mMinute = mMinute;
}

double cGameClock::GetMinuteStamp() const {
  // Whole days before 1 January of the year (a leap day in every year divisible
  // by 4, year 0 included), then the months before this one, then the days.
  const long long year = mYear;
  long long days = 365 * year + (year > 0 ? (year + 3) / 4 : year / 4);
  for (int m = 1; m < mMonth; ++m) days += DaysInMonth(m, mYear);
  days += mDay - 1;
  return double(days) * 1440.0 + double(mHour * 60 + mMinute);
}

cGameClock& GetGameClock() {
  static cGameClock clock;
  return clock;
}

namespace {

ArgbColor Pack(unsigned a, unsigned r, unsigned g, unsigned b) { return (a << 24) | (r << 16) | (g << 8) | b; }

}  // namespace

void cGameClock::SetDayAmbient(unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
  mDayAmbient = Pack(a, r, g, b);
  GetGameData().mNightLight = (mHour >= 21 || mHour < 5) ? 1 : 0;
}

void cGameClock::SetNightAmbient(unsigned char a, unsigned char r, unsigned char g, unsigned char b) {
  mNightAmbient = Pack(a, r, g, b);
}

ArgbColor cGameClock::GetAmbientColor() {
  cGameData& data = GetGameData();
  if (mDayAmbient.value == mNightAmbient.value) {
    mCurrentAmbient = mDayAmbient;
    data.mAmbientFading = 0;
    return mCurrentAmbient;
  }
  data.mAmbientFading = 1;
  unsigned channels[4];
  for (int c = 0; c < 4; ++c) {
    const int shift = 24 - 8 * c;
    const double day = (mDayAmbient.value >> shift) & 0xFF;
    const double night = (mNightAmbient.value >> shift) & 0xFF;
    const int value = static_cast<int>(night + data.mAmbientLevel * ((day - night) / 15.0));
    channels[c] = static_cast<unsigned>(std::clamp(value, 0, 255));
  }
  mCurrentAmbient = Pack(channels[0], channels[1], channels[2], channels[3]);
  return mCurrentAmbient;
}
