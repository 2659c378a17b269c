// Channels over the in-memory disk: the append position, whole lines on failure, and the reads.
#include "runtime/channels.h"

#include <gtest/gtest.h>

#include "runtime/stops.h"
#include "testing/test_runtime.h"

namespace {

void AppendLine(const Text& name, const Text& line) {
  const Channel channel = FreeChannel();
  OpenForAppending(name, channel);
  WriteChannelLine(channel, line);
  CloseChannel(channel);
}

struct AppendCase {
  Text before;
  Text after;
};

TEST(Channels, AppendingStartsAtTheFirstEndMarkOfTheLast128Bytes) {
  const Text old(200, 'o');
  const AppendCase cases[] = {
      {"", "Y\r\n"},
      {"X\r\n", "X\r\nY\r\n"},
      {"X\r\n\x1A", "X\r\nY\r\n"},
      {"X\x1A\x1A", "XY\r\n"},
      {"X\r\n\x1A" "abcdef", "X\r\nY\r\ncdef"},
      {"\x1A" + old, "\x1A" + old + "Y\r\n"},  // the mark lies before the last 128 bytes
      {old + "\x1A" + old.substr(0, 127), old + "Y\r\n" + old.substr(0, 125)},
  };
  for (const AppendCase& c : cases) {
    TestRuntime runtime;
    runtime.disk.files["F"] = c.before;
    AppendLine("F", "Y");
    EXPECT_EQ(runtime.disk.files["F"], c.after) << "before: " << c.before;
  }
}

TEST(Channels, AHeldChannelWritesOnAfterItsOwnLine) {
  TestRuntime runtime;
  runtime.disk.files["F"] = "X\r\n\x1A" "abcdefgh";
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  WriteChannelLine(channel, "Y");
  WriteChannelLine(channel, "Z");
  CloseChannel(channel);
  EXPECT_EQ(runtime.disk.files["F"], "X\r\nY\r\nZ\r\nfgh");
}

TEST(Channels, AFailedWriteLeavesTheFileAsItWasAndStops) {
  for (const RunError error : {RunError::DiskFull, RunError::DeviceIoError}) {
    TestRuntime runtime;
    runtime.disk.files["F"] = "X\r\n\x1A" "ab";
    runtime.disk.FailOn(DiskOperation::WriteAt, error, 0, 4);
    EXPECT_EQ(ExitStatusOf([] { AppendLine("F", "a long line"); }), 255);
    EXPECT_EQ(runtime.disk.files["F"], "X\r\n\x1A" "ab");
    EXPECT_EQ(runtime.disk.OpenCount(), 0);
    EXPECT_NE(runtime.console.screen.find(ErrorReport(error)), Text::npos);
  }
}

TEST(Channels, AFailedSyncUndoesTheLine) {
  TestRuntime runtime;
  runtime.disk.files["F"] = "X\r\n";
  runtime.disk.FailOn(DiskOperation::Sync, RunError::DeviceIoError);
  EXPECT_EQ(ExitStatusOf([] { AppendLine("F", "Y"); }), 255);
  EXPECT_EQ(runtime.disk.files["F"], "X\r\n");
}

TEST(Channels, AnotherWritersLinesAreNotOverwritten) {
  TestRuntime runtime;
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  WriteChannelLine(channel, "mine");
  runtime.disk.files["F"] += "theirs\r\n";
  WriteChannelLine(channel, "mine again");
  CloseChannel(channel);
  EXPECT_EQ(runtime.disk.files["F"], "mine\r\ntheirs\r\nmine again\r\n");
}

// The other copy writes over an end mark, so the file keeps its size: the held channel must still
// see that its place was taken.
TEST(Channels, AnotherWritersLineOverAnEndMarkIsNotOverwritten) {
  struct Case {
    Text before;
    List<Text> mineFirst;
    Text after;
  };
  const Case cases[] = {
      {"X\r\n\x1A" "abcdefgh", {}, "X\r\nB\r\ncdefghmine\r\n"},
      {"X\r\n\x1A\x1A\x1A\x1A\x1A\x1A" "abc", {"Y"}, "X\r\nY\r\nB\r\nabcmine\r\n"},
  };
  for (const Case& c : cases) {
    TestRuntime runtime;
    runtime.disk.files["F"] = c.before;
    const Channel channel = FreeChannel();
    OpenForAppending("F", channel);
    for (const Text& line : c.mineFirst) WriteChannelLine(channel, line);
    AppendLine("F", "B");
    WriteChannelLine(channel, "mine");
    CloseChannel(channel);
    EXPECT_EQ(runtime.disk.files["F"], c.after) << "before: " << c.before;
  }
}

TEST(Channels, ReadingPastTheEndStopsWithError62) {
  TestRuntime runtime;
  runtime.disk.files["F"] = "A\r\n\x1A" "B\r\n";
  const Channel channel = FreeChannel();
  OpenForReading("F", channel);
  EXPECT_FALSE(AtEndOfFile(channel));
  EXPECT_EQ(ReadChannelLine(channel), "A");
  EXPECT_TRUE(AtEndOfFile(channel));
  EXPECT_EQ(ExitStatusOf([channel] { ReadChannelLine(channel); }), 255);
  EXPECT_NE(runtime.console.screen.find("Input past end of file"), Text::npos);
}

TEST(Channels, OpeningFailuresStopWithTheirNumber) {
  TestRuntime runtime;
  runtime.disk.directories["D"] = true;
  EXPECT_EQ(ExitStatusOf([] { OpenForReading("missing", FreeChannel()); }), 255);
  EXPECT_NE(runtime.console.screen.find(ErrorReport(RunError::FileNotFound)), Text::npos);
  EXPECT_EQ(ExitStatusOf([] { OpenForAppending("D", FreeChannel()); }), 255);
  EXPECT_NE(runtime.console.screen.find(ErrorReport(RunError::PathFileAccessError)), Text::npos);
}

TEST(Channels, FreeChannelReservesNothing) {
  TestRuntime runtime;
  EXPECT_EQ(FreeChannel(), FreeChannel());
  const Channel first = FreeChannel();
  OpenForAppending("F", first);
  EXPECT_EQ(FreeChannel(), first + 1);
  CloseChannel(first);
  CloseChannel(first);
  EXPECT_EQ(FreeChannel(), first);
}

}  // namespace
