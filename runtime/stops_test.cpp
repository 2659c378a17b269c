// The stops: the report, the closed channels and the exit status.
#include "runtime/stops.h"

#include <gtest/gtest.h>

#include "runtime/channels.h"
#include "testing/test_runtime.h"

namespace {

TEST(Stops, TheReportNamesTheErrorTheModuleAndAnAddress) {
  // DiskFull is 61, which Hex4 writes as 003D. Of the two blanks before "at", one ends the module
  // name and one starts the text after it.
  EXPECT_EQ(ErrorReport(RunError::DiskFull),
            "Disk full in line 0 of module MELLORK  at address 1000:003D");
}

TEST(Stops, AnErrorStopReportsOnItsOwnLineClosesEveryChannelAndExits255) {
  TestRuntime runtime;
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  runtime.console.ShowText("before");
  EXPECT_EQ(ExitStatusOf([] { StopWithError(RunError::PathNotFound); }), 255);
  // FinishStop adds its key prompt only when a user is at the console; here the screen must end
  // with the report's own line end.
  EXPECT_EQ(runtime.console.screen, "before\n" + ErrorReport(RunError::PathNotFound) + "\n");
  EXPECT_EQ(runtime.disk.OpenCount(), 0);
  EXPECT_TRUE(runtime.console.restored);
}

TEST(Stops, ABreakIsWrittenAtTheCursorAndExits0) {
  TestRuntime runtime;
  runtime.console.ShowText("Guest> hel");
  RequestBreak();
  EXPECT_EQ(ExitStatusOf([] { CheckBreak(); }), 0);
  EXPECT_EQ(runtime.console.screen, "Guest> hel*Break*");
  // Terminate clears the requests before it calls the terminator, so none is left for a later
  // test.
  EXPECT_FALSE(BreakRequested());
}

TEST(Stops, ATerminationSignalEndsWithItsStatusAndNoReportAfterTheChannelsAreClosed) {
  TestRuntime runtime;
  OpenForAppending("F", FreeChannel());
  runtime.console.ShowText("Guest> hel");
  RequestBreak();
  RequestStatusStop(143);
  RequestStatusStop(129);  // the first termination decides
  // Both requests are pending, and CheckBreak looks at the termination first, so "*Break*" is
  // never shown.
  EXPECT_EQ(ExitStatusOf([] { CheckBreak(); }), 143);
  EXPECT_EQ(runtime.console.screen, "Guest> hel");
  EXPECT_EQ(runtime.disk.OpenCount(), 0);
  EXPECT_TRUE(runtime.console.restored);
  EXPECT_FALSE(StatusStopRequested() || BreakRequested());
}

TEST(Stops, ASuspensionAskedForIsActedOnOnceAtTheNextStep) {
  struct SuspendingConsole : ScriptConsole {
    int suspensions = 0;
    void Suspend() override { ++suspensions; }
  };
  TestRuntime runtime;
  SuspendingConsole console;
  InstallConsole(console);
  RequestSuspend();
  CheckBreak();
  // The first call clears the flag before it suspends, so this one finds nothing to do.
  CheckBreak();
  EXPECT_EQ(console.suspensions, 1);
}

// A program that tells its own stops sees each one once, before anything is shown, and ends it
// with its own status; the channels are still closed and the console restored.
TEST(Stops, AHookTakesEveryStopOverOnce) {
  // Static, since a hook is a plain function pointer and its lambda can capture nothing.
  static List<Text> seen;
  const StopHook hook = [](const StopReason& reason) {
    const Text error = std::to_string(static_cast<int>(reason.error));
    seen.push_back(error + (reason.broken ? " break " : " ") + std::to_string(reason.status));
    // A stop is already under way here, so this closes the channels, restores the console and ends
    // with 2, without returning to the stop that called the hook.
    StopWithStatus(2);
  };
  TestRuntime runtime;
  const auto stoppedBy = [&](void (*stop)()) {
    // HandOver takes the hook back before calling it, so each stop needs it installed anew.
    InstallStopHook(hook);
    OpenForAppending("F", FreeChannel());
    const int status = ExitStatusOf(stop);
    EXPECT_EQ(runtime.disk.OpenCount(), 0);
    return status;
  };
  EXPECT_EQ(stoppedBy([] { StopWithError(RunError::DiskFull); }), 2);
  EXPECT_EQ(stoppedBy([] {
              RequestBreak();
              CheckBreak();
            }),
            2);
  EXPECT_EQ(stoppedBy([] { StopWithStatus(143); }), 2);
  EXPECT_EQ(seen, (List<Text>{"61 255", "0 break 0", "0 143"}));
  EXPECT_EQ(runtime.console.screen, "");
  EXPECT_TRUE(runtime.console.restored);
  // Handed over once: the next stop goes the plain way.
  EXPECT_EQ(ExitStatusOf([] { StopWithError(RunError::DiskFull); }), 255);
}

TEST(Stops, AFailureInsideAStopEndsThatStop) {
  TestRuntime runtime;
  runtime.disk.FailOn(DiskOperation::Close, RunError::DeviceIoError);
  OpenForAppending("F", FreeChannel());
  // A clean end would give 0, but the failed close makes EndProgram reset the stopping mark and
  // raise an error stop, hence 255 and a report.
  EXPECT_EQ(ExitStatusOf([] { EndProgram(); }), 255);
  EXPECT_NE(runtime.console.screen.find("Device I/O error"), Text::npos);
}

}  // namespace
