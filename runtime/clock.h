// The date and time texts of the transcript, from the installed clock.
#pragma once

#include "runtime/text.h"

struct ClockReading {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

using ClockSource = ClockReading (*)();
void InstallClock(ClockSource source);

// "MM-DD-YYYY".
Text DateText();
// "HH:MM:SS", the seconds rounded from the hundredths.
Text TimeText();

Text FormatDate(const ClockReading& reading);
Text FormatTime(const ClockReading& reading);
