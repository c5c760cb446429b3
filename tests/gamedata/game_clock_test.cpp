// The date part of the game clock: SetDate, the lengths of the months and the
// minute stamp across the ends of months and years.
#include "scene/game_clock.h"

#include <gtest/gtest.h>

namespace {

struct Date {
  int year, month, day, hour, minute;
};

double Stamp(Date d) {
  cGameClock clock;
  clock.SetYear(d.year);
  clock.SetDate(d.month, 1, d.day, d.hour, d.minute);
  return clock.GetMinuteStamp();
}

TEST(GameClock, StampDifferencesAreGameMinutes) {
  struct Case {
    Date from, to;
    double minutes;
  };
  const Case cases[] = {
      {{2010, 9, 1, 8, 0}, {2010, 9, 1, 8, 1}, 1},
      {{2010, 9, 1, 8, 0}, {2010, 9, 2, 8, 0}, 1440},
      {{2010, 9, 30, 23, 59}, {2010, 10, 1, 0, 0}, 1},   // a month of 30 days
      {{2010, 8, 31, 23, 59}, {2010, 9, 1, 0, 0}, 1},    // a month of 31 days
      {{2010, 12, 31, 23, 59}, {2011, 1, 1, 0, 0}, 1},   // the end of a year
      {{2012, 2, 28, 12, 0}, {2012, 3, 1, 12, 0}, 2 * 1440},  // 29 February
      {{2011, 2, 28, 12, 0}, {2011, 3, 1, 12, 0}, 1440},
      {{2010, 1, 1, 0, 0}, {2011, 1, 1, 0, 0}, 365 * 1440},
      {{2012, 1, 1, 0, 0}, {2013, 1, 1, 0, 0}, 366 * 1440},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Stamp(c.to) - Stamp(c.from), c.minutes) << c.from.year << "-" << c.from.month << "-" << c.from.day;
  }
}

TEST(GameClock, SetDateChangesOnlyWhatIsGivenAndKeepsFieldsInRange) {
  cGameClock clock;
  clock.SetYear(2010);
  clock.SetDate(9, 3, 1, 8, 0);
  clock.SetDate(-1, -1, 15, -1, 45);
  EXPECT_EQ(clock.GetMonth(), 9);
  EXPECT_EQ(clock.GetWeekday(), 3);
  EXPECT_EQ(clock.GetDay(), 15);
  EXPECT_EQ(clock.GetHour(), 8);
  EXPECT_EQ(clock.GetMinute(), 45);
  EXPECT_EQ(clock.GetDayMinute(), 8 * 60 + 45);
  EXPECT_EQ(clock.GetMinuteOfDay(), 8 * 60 + 45);
  EXPECT_EQ(clock.GetSavedDate().mDay, 15);
  EXPECT_EQ(clock.GetSavedDate().mMinute, 45);
  EXPECT_EQ(clock.GetSavedDate().mHour, 8);
  clock.SetDate(13, 9, 31, 24, 60);
  EXPECT_EQ(clock.GetMonth(), 12);
  EXPECT_EQ(clock.GetWeekday(), 7);
  EXPECT_EQ(clock.GetDay(), 31);
  EXPECT_EQ(clock.GetHour(), 23);
  EXPECT_EQ(clock.GetMinute(), 59);
  clock.SetDate(2, -1, -1, -1, -1);  // 31 February does not exist
  EXPECT_EQ(clock.GetDay(), 28);
  EXPECT_EQ(clock.GetDaysInMonth(), 28);
  clock.SetDate(0, 0, 0, -5, -7);
  EXPECT_EQ(clock.GetMonth(), 1);
  EXPECT_EQ(clock.GetWeekday(), 1);
  EXPECT_EQ(clock.GetDay(), 1);
  EXPECT_EQ(clock.GetHour(), 0);
  EXPECT_EQ(clock.GetMinute(), 0);
}

TEST(GameClock, MonthLengths) {
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int m = 1; m <= 12; ++m) EXPECT_EQ(cGameClock::DaysInMonth(m, 2010), lengths[m - 1]) << m;
  EXPECT_EQ(cGameClock::DaysInMonth(2, 2012), 29);
  EXPECT_EQ(cGameClock::DaysInMonth(0, 2010), 0);
  EXPECT_EQ(cGameClock::DaysInMonth(13, 2010), 0);
}

TEST(GameClock, StartsAtTheConfiguredStartOfANewGame) {
  // The test configuration gives no start date: the first day of the year at 0:00.
  cGameClock clock;
  EXPECT_EQ(clock.GetMonth(), 1);
  EXPECT_EQ(clock.GetDay(), 1);
  EXPECT_EQ(clock.GetYear(), 2010);
  EXPECT_EQ(clock.GetSavedDate().mDay, 0);
}

}  // namespace
