// The test runtime: a fixed clock of 9 March 2003, 14:05:07, and an end that throws.
#include "testing/test_runtime.h"

#include "runtime/channels.h"
#include "runtime/clock.h"
#include "runtime/command_tail.h"
#include "runtime/stops.h"

namespace {

void ThrowEnd(int status) { throw ProgramEnded{status}; }

ClockReading FixedClock() {
  ClockReading reading;
  reading.year = 2003;
  reading.month = 3;
  reading.day = 9;
  reading.hour = 14;
  reading.minute = 5;
  reading.second = 7;
  return reading;
}

}  // namespace

TestRuntime::TestRuntime() {
  InstallDisk(disk);
  InstallConsole(console);
  InstallClock(FixedClock);
  InstallTerminator(ThrowEnd);
  SetCommandArguments("");
}

TestRuntime::~TestRuntime() { CloseAllChannels(); }
