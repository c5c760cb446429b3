/*
 * Runs the game world's calendar and derives its daylight. Update decides whether a game minute is
 * due; NextMinute then carries it through hour, day, month and year and refreshes the story's day
 * and night flags and the light level. Each minute ends by storing the date in mSaved, from which
 * Init resumes. The shared game data links the rest: SetLightLevel writes the level that
 * GetAmbientColor blends by, and GetAmbientColor writes the fade state that SetDayNightFlags
 * reads.
 */
#include "scene/game_clock.h"

#include "app/shell/vocabulary.h"

#include <algorithm>

#include "app/files/log.h"
#include "app/shell/config.h"
#include "gamedata/game_data.h"
#include "gamedata/story.h"

cGameClock::cGameClock() {
  const cConfig& config = GetConfig();
  mYear = config.mYear;
  SetDate(config.mMonth, config.mWeekday, config.mDay, config.mHour, config.mMinute);
  // SetDate has just filled the saved date too, so it is cleared again; month 0 tells Init that
  // there is nothing to resume.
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
  // Runs even when no day is given, since a new month can be shorter: on day 31, a change to April
  // leaves day 30. The year must be set first, as it decides the length of February.
  mDay = std::clamp(mDay, 1, DaysInMonth(mMonth, mYear));
  if (hour != -1) mHour = std::clamp(hour, 0, 23);
  if (minute != -1) mMinute = std::clamp(minute, 0, 59);
  if (month != -1) mSaved.mMonth = mMonth;
  if (weekday != -1) mSaved.mWeekday = mWeekday;
  if (day != -1) mSaved.mDay = mDay;
  if (hour != -1) mSaved.mHour = mHour;
  if (minute != -1) mSaved.mMinute = mMinute;
}

double cGameClock::StampOf(int year, int month, int day, int hour, int minute) {
  // Whole days before 1 January of the year (a leap day in every year divisible
  // by 4, year 0 included), then the months before this one, then the days.
  const long long y = year;
  // (y + 3) / 4 counts the leap years among 0 to y - 1: year 4 gives 1 and year 5 gives 2, so year
  // 5 starts after 1825 + 2 = 1827 days.
  long long days = 365 * y + (y > 0 ? (y + 3) / 4 : y / 4);
  for (int m = 1; m < month && m <= 12; ++m) days += DaysInMonth(m, year);
  days += day - 1;
  return double(days) * 1440.0 + double(hour) * 60.0 + double(minute);
}

double cGameClock::GetMinuteStamp() const { return StampOf(mYear, mMonth, mDay, mHour, mMinute); }

// ---- running the clock --------------------------------------------------------------

void cGameClock::Init() {
  mCurrentAmbient = 0xFFFFFFFFu;
  const cConfig& config = GetConfig();
  mYear = config.mYear;
  if (GetGameData().mNewGameStart) {
    SetDate(config.mMonth, config.mWeekday, config.mDay, config.mHour, config.mMinute);
  } else if (mSaved.mMonth != 0) {
    SetDate(mSaved.mMonth, mSaved.mWeekday, mSaved.mDay, mSaved.mHour, mSaved.mMinute);
  }
  mSpeedTimeRunning = false;
  GetGameData().mClockFlag = 0;  // no person tick before the first minute
  mMinuteTimer.Restart();
  mFrameTimer.Restart();
  mTickTimer.Restart();
  SetLightLevel();
}

void cGameClock::SetPlayTime(int hours, int minutes) {
  mPlayHours = std::max(hours, 0);
  mPlayMinutes = std::clamp(minutes, 0, 59);
  mPlaySeconds = 0.0;
  mFrameTimer.Restart();
}

int cGameClock::GetDaysInRememberedMonth() const { return DaysInMonth(GetGameData().mRememberedMonth, mYear); }

void cGameClock::NextDay() {
  GetGameData().ResetCharactersForDay();
  ++mDay;
  if (++mWeekday > 7) mWeekday = 1;
  // The length is that of the month being left, so it is tested before the month moves on: 31
  // December becomes 1 January of the next year.
  if (mDay > DaysInMonth(mMonth, mYear)) {
    mDay = 1;
    if (++mMonth > 12) {
      mMonth = 1;
      ++mYear;
    }
  }
}

void cGameClock::SetDayNightFlags() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  if (IsNightHour(mHour)) {
    game.mNightLight = game.mAmbientFading;
    if (story.FlagPresent("day")) story.RemoveFlag("day");
    if (!story.FlagPresent("night")) story.SetFlag("night");
  } else {
    game.mNightLight = game.mAmbientFading ? 0 : 1;
    if (story.FlagPresent("night")) story.RemoveFlag("night");
    if (!story.FlagPresent("day")) story.SetFlag("day");
  }
}

int cGameClock::LightLevel(int hour, int minute, bool fading) {
  const bool dark = hour >= 22 || hour < 5;
  if (fading) return dark ? 0 : 16;
  // Dusk falls over hour 22 and dawn rises over hour 5: 22:15 gives 16 - 4 = 12, 5:30 gives 8.
  // This test must precede the one for dark, which includes hour 22.
  if (hour == 22) return 16 - minute * 16 / 60;
  if (dark) return 0;
  if (hour == 5) return std::min(minute * 16 / 60, 16);
  return 16;
}

void cGameClock::SetLightLevel() {
  cGameData& game = GetGameData();
  game.mAmbientLevel = LightLevel(mHour, mMinute, game.mDayFlag || game.mNightFlag);
}

void cGameClock::NextMinute() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  game.mClockFlag = 0;  // the person tick
  // At most one person tick per half second of real time, however many game minutes a fast-forward
  // runs in it.
  if (mTickTimer.TimeSinceStart() > 0.5) {
    mTickTimer.Restart();
    game.mClockFlag = 1;
  }
  mMinuteTimer.Restart();
  ++mMinute;
  story.SetFlag("new_minute");
  if (mMinute >= 60) {
    mMinute = 0;
    ++mHour;
    // Midnight still counts as hour 24 here, so the flag goes then too and survives only the
    // starts of hours 1 and 2.
    if (mHour != 1 && mHour != 2) story.RemoveFlag("royalty");
    story.SetFlag("start next hour");
    if (mHour >= 24) {
      mHour = 0;
      NextDay();
    }
  }
  SetDayNightFlags();
  game.UpdateTalkFlags();
  SetLightLevel();
  if (!game.mNewsPending) {
    story.NextNews();
    game.DispatchNews();
  }
  // The order is that of SavedDate's fields, not of SetDate's arguments. The year is not saved.
  mSaved = {mMinute, mHour, mDay, mMonth, mWeekday};
}

void cGameClock::Update() {
  cGameData& game = GetGameData();
  Story& story = GetStory();
  if (story.FlagPresent("monch")) return;
  // A fast-forward ends after the minutes it asked for have passed, counted
  // one by one (a stamp difference can jump past the length).
  const bool speeding = story.FlagPresent("SPEED TIME");
  if (!speeding) mSpeedTimeRunning = false;
  // A new start (the clock panel's button pressed again) counts afresh.
  if (speeding && (!mSpeedTimeRunning || mSpeedTimeCountedFrom != game.mSpeedTimeStart)) {
    mSpeedTimeRunning = true;
    mSpeedTimeElapsed = 0;
    mSpeedTimeCountedFrom = game.mSpeedTimeStart;
  }
  // Tested before counting: a length of 3 runs a minute in three updates, and the fourth ends it
  // and falls back to the minute timer.
  if (speeding && mSpeedTimeElapsed >= game.mSpeedTimeLength) {
    story.RemoveFlag("SPEED TIME");
    mSpeedTimeRunning = false;
  }
  // Play time.
  if (mFrameTimer.TimeSinceStart() > 60.0) mFrameTimer.Restart();
  // A gap of over 60 seconds between updates is dropped by the restart above; a shorter one counts
  // in full, also after a pause by "monch".
  mPlaySeconds += mFrameTimer.TimeSinceStart();
  if (mPlaySeconds > 60.0) {
    mPlaySeconds = 0.0;
    if (++mPlayMinutes >= 60) {
      mPlayMinutes = 0;
      ++mPlayHours;
    }
    if (mPlayMinutes % 10 == 0) GetLog().Write(u"------> game time: [%02d:%02d}", mPlayHours, mPlayMinutes);
  }
  mFrameTimer.Restart();
  // The game minute.
  if (mSpeedTimeRunning) {
    ++mSpeedTimeElapsed;
  } else if (mMinuteTimer.TimeSinceStart() < game.mClockRate) {
    return;
  }
  NextMinute();
}

std::u16string cGameClock::GetWeekdayName() const {
  return mWeekday >= 1 && mWeekday <= 7 ? std::u16string(gGuiText[27 + mWeekday]) : std::u16string();
}

std::u16string cGameClock::GetMonthName(int month) {
  return month >= 1 && month <= 12 ? std::u16string(gGuiText[34 + month]) : std::u16string();
}

void cGameClock::AddHours(int hours) {
  // A full day leaves the hour alone. Otherwise one midnight at most is crossed: 20 + 7 = 27
  // becomes hour 3 of the next day. NextDay resets the persons itself.
  if (hours == 24) {
    NextDay();
  } else {
    mHour += hours;
    if (mHour >= 24) {
      mHour -= 24;
      NextDay();
    } else {
      GetGameData().ResetCharactersForDay();  // a jump within the day resets the persons too
    }
  }
  SetDayNightFlags();
  SetLightLevel();
}

namespace {
uint32_t Pack(int a, int r, int g, int b) {
  auto c = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
  return (c(a) << 24) | (c(r) << 16) | (c(g) << 8) | c(b);
}
}  // namespace

void cGameClock::SetDayAmbient(int a, int r, int g, int b) {
  mDayAmbient = Pack(a, r, g, b);
  GetGameData().mNightLight = (mHour >= 21 || mHour < 5) ? 1 : 0;
}

void cGameClock::SetNightAmbient(int a, int r, int g, int b) { mNightAmbient = Pack(a, r, g, b); }

uint32_t cGameClock::GetAmbientColor() {
  cGameData& game = GetGameData();
  if (mDayAmbient == mNightAmbient) {
    mCurrentAmbient = mDayAmbient;
    game.mAmbientFading = 0;
    return mCurrentAmbient;
  }
  game.mAmbientFading = 1;
  // Night colour at level 0, day colour from level 15 on (level 16 is full light).
  const int level = std::clamp(int(game.mAmbientLevel), 0, 15);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const int day = int((mDayAmbient >> shift) & 0xFF), night = int((mNightAmbient >> shift) & 0xFF);
    // Worked per byte, alpha included: night 40, day 100 and level 5 give 40 + 5 x 60 / 15 = 60.
    const int v = night + int(double(level) * double(day - night) / 15.0);
    out |= uint32_t(std::clamp(v, 0, 255)) << shift;
  }
  mCurrentAmbient = out;
  return out;
}

cGameClock& GetGameClock() {
  static cGameClock clock;
  return clock;
}
