// The stops: the report, the closed channels and the exit status.
#include "runtime/stops.h"

#include <gtest/gtest.h>

#include "runtime/channels.h"
#include "testing/test_runtime.h"

namespace {

TEST(Stops, TheReportNamesTheErrorTheModuleAndAnAddress) {
  EXPECT_EQ(ErrorReport(RunError::DiskFull), "Disk full in line 0 of module MELLORK  at address 1000:003D");
}

TEST(Stops, AnErrorStopReportsOnItsOwnLineClosesEveryChannelAndExits255) {
  TestRuntime runtime;
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  runtime.console.ShowText("before");
  EXPECT_EQ(ExitStatusOf([] { StopWithError(RunError::PathNotFound); }), 255);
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
  EXPECT_FALSE(BreakRequested());
}

TEST(Stops, AFailureInsideAStopEndsThatStop) {
  TestRuntime runtime;
  runtime.disk.FailOn(DiskOperation::Close, RunError::DeviceIoError);
  OpenForAppending("F", FreeChannel());
  EXPECT_EQ(ExitStatusOf([] { EndProgram(); }), 255);
  EXPECT_NE(runtime.console.screen.find("Device I/O error"), Text::npos);
}

}  // namespace
