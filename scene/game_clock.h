// The game clock: the calendar of the game world (minute, hour, day, weekday,
// month, year), the date a scene change resumes from, and the minute stamp that
// timers, messages and the news compare.
#pragma once

#include "quillonu/color.h"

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

  // Game minutes since the start of the calendar (1 January of year 0), with
  // the real month lengths (February 29 days in a year divisible by 4): the
  // difference of two stamps is the number of game minutes between them, also
  // across the end of a month or a year.
  double GetMinuteStamp() const;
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

  // Ambient colours for full light (day) and darkness (night). Setting the day
  // colour also sets the night-light flag of the game data from the hour.
  void SetDayAmbient(unsigned char a, unsigned char r, unsigned char g, unsigned char b);
  void SetNightAmbient(unsigned char a, unsigned char r, unsigned char g, unsigned char b);
  ArgbColor GetDayAmbient() const { return mDayAmbient; }
  ArgbColor GetNightAmbient() const { return mNightAmbient; }
  // The ambient colour for the game data's light level (0 night .. 15 day):
  // each channel from the night colour toward the day colour in 15 steps.
  ArgbColor GetAmbientColor();

 private:
  ArgbColor mDayAmbient;
  ArgbColor mNightAmbient;
  ArgbColor mCurrentAmbient;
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
