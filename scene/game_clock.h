// The game clock: the calendar of the game world (minute, hour, day, weekday,
// month, year), the date a scene change resumes from, and the minute stamp that
// timers, messages and the news compare.
#pragma once

#include <cstdint>
#include <string>

#include "app/shell/process.h"

class cGameClock {
 public:
  // The current date starts at the configured start of a new game ("min",
  // "hour", "day", "month", "weekday" and "year" of config.cfg); the saved date
  // is all 0.
  cGameClock();

  // Each argument that is not -1 replaces that field of the current date and of
  // the saved date. Values outside their range are brought into it (minute
  // 0..59, hour 0..23, weekday 1..7, month 1..12, day 1..length of the month).
  void SetDate(int month, int weekday, int day, int hour, int minute);
  void SetYear(int year) { mYear = year; }

  int GetMinute() const { return mMinute; }
  int GetHour() const { return mHour; }
  int GetDay() const { return mDay; }
  int GetWeekday() const { return mWeekday; }
  int GetMonth() const { return mMonth; }
  int GetYear() const { return mYear; }
  // GUI text 27 + weekday and GUI text 34 + month; "" outside 1..7 and 1..12.
  std::u16string GetWeekdayName() const;
  static std::u16string GetMonthName(int month);

  // Game minutes since the start of the calendar (1 January of year 0), with
  // the real month lengths (February 29 days in a year divisible by 4): the
  // difference of two stamps is the number of game minutes between them, also
  // across the end of a month or a year.
  double GetMinuteStamp() const;
  // The stamp of a date and time; hours past 23 and minutes past 59 count on
  // into the next days.
  static double StampOf(int year, int month, int day, int hour, int minute);
  // hour x 60 + minute.
  double GetMinuteOfDay() const { return double(GetDayMinute()); }
  int GetDayMinute() const { return mHour * 60 + mMinute; }
  int GetDaysInMonth() const { return DaysInMonth(mMonth, mYear); }
  // Length of a month (1..12) of a year; 0 for a month outside 1..12.
  static int DaysInMonth(int month, int year);

  // The date a scene change resumes from.
  struct SavedDate {
    int mMinute = 0;
    int mHour = 0;
    int mDay = 0;
    int mMonth = 0;
    int mWeekday = 0;
  };
  const SavedDate& GetSavedDate() const { return mSaved; }

  // ---- running the clock ------------------------------------------------------
  // Start of play in the in-game state: a new game starts at the configured
  // date, a scene change resumes from the saved date; the year is the
  // configured one. The ambient colour is white until the next computation.
  void Init();
  // Once per frame while the game runs: play time, the game minute when due
  // (every frame while "SPEED TIME" is set), hours, days, day and night flags
  // and the light level.
  void Update();
  // Jumps the clock forward by 1 to 24 hours.
  void AddHours(int hours);

  // The ambient colour of the light level: night colour at level 0, day colour
  // from level 15 on.
  uint32_t GetAmbientColor();
  void SetDayAmbient(int a, int r, int g, int b);
  void SetNightAmbient(int a, int r, int g, int b);
  uint32_t GetCurrentAmbient() const { return mCurrentAmbient; }
  uint32_t GetDayAmbient() const { return mDayAmbient; }
  uint32_t GetNightAmbient() const { return mNightAmbient; }

  void SetPlayTime(int hours, int minutes);
  int GetPlayMinutes() const { return mPlayMinutes; }
  int GetPlayHours() const { return mPlayHours; }
  int GetDaysInRememberedMonth() const;

  // Light level 0..16 of a time of day; with a fade running only dark or light.
  static int LightLevel(int hour, int minute, bool fading);
  static bool IsNightHour(int hour) { return hour >= 22 || hour < 5; }

 private:
  void NextMinute();
  void NextDay();
  void SetDayNightFlags();
  void SetLightLevel();

  uint32_t mDayAmbient = 0xFFFFFFFFu;
  uint32_t mNightAmbient = 0xFFFFFFFFu;
  uint32_t mCurrentAmbient = 0xFFFFFFFFu;
  int mPlayMinutes = 0;
  int mPlayHours = 0;
  double mPlaySeconds = 0.0;
  int mSpeedTimeElapsed = 0;  // game minutes of the running fast-forward
  bool mSpeedTimeRunning = false;
  double mSpeedTimeCountedFrom = 0.0;  // the start stamp the running count belongs to
  nUtil::cTimer mMinuteTimer;
  nUtil::cTimer mFrameTimer;
  nUtil::cTimer mTickTimer;
  int mMinute = 0;
  int mHour = 0;
  int mDay = 1;
  int mWeekday = 1;
  int mMonth = 1;
  int mYear = 0;
  SavedDate mSaved;
};

// The one game clock, built on first use.
cGameClock& GetGameClock();
