// Formatting of the date and time texts, apart from the platform's clock so it can be tested.
#include "runtime/clock.h"

#include "runtime/stops.h"

namespace {

ClockSource clockSource = nullptr;

void AppendDigits(Text& text, int value, int digits) {
  Text number(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i, value /= 10)
    number[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  text.append(number);
}

}  // namespace

void InstallClock(ClockSource source) { clockSource = source; }

Text FormatDate(const ClockReading& reading) {
  Text text;
  AppendDigits(text, reading.month, 2);
  text.push_back('-');
  AppendDigits(text, reading.day, 2);
  text.push_back('-');
  AppendDigits(text, reading.year, 4);
  return text;
}

// Half a second or more counts as the next second, carrying into the minutes and hours. In the last
// half second before midnight the time stays at 23:59:59, so that it still belongs to the date.
Text FormatTime(const ClockReading& reading) {
  int seconds = (reading.hour * 60 + reading.minute) * 60 + reading.second;
  if (reading.hundredths >= 50 && seconds < 24 * 3600 - 1) ++seconds;
  Text text;
  AppendDigits(text, seconds / 3600, 2);
  text.push_back(':');
  AppendDigits(text, seconds / 60 % 60, 2);
  text.push_back(':');
  AppendDigits(text, seconds % 60, 2);
  return text;
}

Text DateText() {
  CheckBreak();
  return FormatDate(clockSource());
}

Text TimeText() {
  CheckBreak();
  return FormatTime(clockSource());
}
