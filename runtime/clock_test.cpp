// The date and time texts, with the rounding of the seconds.
#include "runtime/clock.h"

#include <gtest/gtest.h>

namespace {

// The fixed month and day have one digit each, so the date test needs both padded.
ClockReading At(int hour, int minute, int second, int hundredths) {
  ClockReading reading;
  reading.year = 2003;
  reading.month = 3;
  reading.day = 9;
  reading.hour = hour;
  reading.minute = minute;
  reading.second = second;
  reading.hundredths = hundredths;
  return reading;
}

TEST(Clock, FormatsTheDateWithLeadingZeros) { EXPECT_EQ(FormatDate(At(0, 0, 0, 0)), "03-09-2003"); }

TEST(Clock, RoundsTheSecondsAndCarries) {
  struct Case {
    ClockReading reading;
    const char* text;
  };
  // 14:59:59 is second 53999; 50 hundredths make it 54000, which is 15:00:00. 23:59:59 is 86399,
  // the last second of the day, so 99 hundredths add nothing.
  const Case cases[] = {
      {At(14, 5, 7, 49), "14:05:07"},   {At(14, 5, 7, 50), "14:05:08"},
      {At(14, 59, 59, 50), "15:00:00"}, {At(9, 8, 7, 0), "09:08:07"},
      {At(23, 59, 59, 99), "23:59:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatTime(c.reading), c.text);
}

}  // namespace
