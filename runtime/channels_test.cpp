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

List<Text> LinesOf(const Text& name) {
  List<Text> lines;
  const Channel channel = FreeChannel();
  OpenForReading(name, channel);
  while (!AtEndOfFile(channel)) lines.push_back(ReadChannelLine(channel));
  CloseChannel(channel);
  return lines;
}

struct AppendCase {
  Text before;
  Text line;
  Text after;
  bool readable = true;  // false where the line goes after an end mark that lies before the window
};

// Every line reads back as itself after the lines that were there, whatever the file ended with,
// and changes as few bytes as it can to do so.
void ExpectAppended(const AppendCase& c) {
  TestRuntime runtime;
  runtime.disk.files["F"] = c.before;
  const List<Text> before = LinesOf("F");
  AppendLine("F", c.line);
  EXPECT_EQ(runtime.disk.files["F"], c.after) << "before: " << c.before;
  if (!c.readable) return;
  const List<Text> after = LinesOf("F");
  ASSERT_EQ(after.size(), before.size() + 1) << "before: " << c.before;
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i], before[i]) << "before: " << c.before;
  }
  EXPECT_EQ(after[before.size()], c.line) << "before: " << c.before;
}

TEST(Channels, AppendingStartsAtTheFirstEndMarkOfTheLast128BytesAndCutsTheFileAfterTheLine) {
  const Text old(200, 'o');
  const AppendCase cases[] = {
      {"", "Y", "Y\r\n"},
      {"X\r\n", "Y", "X\r\nY\r\n"},
      {"X\r\n\x1A", "Y", "X\r\nY\r\n"},
      {"X\r\n\x1A"
       "abcdefghij",
       "Y", "X\r\nY\r\n"},
      {"\x1A" + old, "Y", "\x1A" + old + "\r\nY\r\n", false},
      {"X\r\n" + old + "\x1A" + old.substr(0, 127), "Y", "X\r\n" + old + "\r\nY\r\n"},
  };
  for (const AppendCase& c : cases) ExpectAppended(c);
}

TEST(Channels, ALineAfterAnUnendedOrOddlyEndedLastLineReadsBackAsItself) {
  const Text pairs = [] {
    Text bytes;
    for (int i = 0; i < 100; ++i) bytes.append("\r\n");
    return bytes;
  }();
  const AppendCase cases[] = {
      {"Hello\r\nGoodbye", "---", "Hello\r\nGoodbye\r\n---\r\n"},
      {"X\x1A\x1A", "Y", "X\r\nY\r\n"},
      // A CR right after a LF would be a byte of the line, a LF right after a CR part of its end.
      {"abc\n", "---", Text("abc\n") + '\0' + "\r\n---\r\n"},
      {"a\n\r", "Y", "a\n\r\r\nY\r\n"},
      {Text("X\r\n") + '\0', "Y", Text("X\r\n") + '\0' + "\r\nY\r\n"},  // NULs alone are a line too
      {"abc\r", "Y", "abc\rY\r\n"},
      {"abc\r", "\nY", Text("abc\r") + '\0' + "\nY\r\n"},
      {"X\r\n", "abc\n", Text("X\r\nabc\n") + '\0' + "\r\n"},
      {"X\r\n", "a\n\rb", "X\r\na\n\rb\r\n"},
      // Only the whole run of CR and LF bytes before the end tells whether a line is open there.
      {"x" + pairs, "Y", "x" + pairs + "Y\r\n"},
      {"x\n" + pairs, "Y", "x\n" + pairs + '\0' + "\r\nY\r\n"},
      {pairs.substr(1), "Y", pairs.substr(1) + '\0' + "\r\nY\r\n"},
  };
  for (const AppendCase& c : cases) ExpectAppended(c);
}

TEST(Channels, AHeldChannelWritesOnAfterItsOwnLine) {
  TestRuntime runtime;
  runtime.disk.files["F"] =
      "X\r\n\x1A"
      "abcdefgh";
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  WriteChannelLine(channel, "Y");
  WriteChannelLine(channel, "Z");
  CloseChannel(channel);
  EXPECT_EQ(runtime.disk.files["F"], "X\r\nY\r\nZ\r\n");
}

TEST(Channels, AFailedWriteLeavesTheFileAsItWasAndStops) {
  for (const Text before : {"X\r\n\x1A"
                            "abcdefgh",
                            "X\r\n", "X"}) {
    for (const RunError error : {RunError::DiskFull, RunError::DeviceIoError}) {
      TestRuntime runtime;
      runtime.disk.files["F"] = before;
      runtime.disk.FailOn(DiskOperation::WriteAt, error, 0, 4);
      EXPECT_EQ(ExitStatusOf([] { AppendLine("F", "a long line"); }), 255);
      EXPECT_EQ(runtime.disk.files["F"], before);
      EXPECT_EQ(runtime.disk.OpenCount(), 0);
      EXPECT_NE(runtime.console.screen.find(ErrorReport(error)), Text::npos);
    }
  }
}

TEST(Channels, AFailedSyncUndoesTheLine) {
  for (const Text before : {"X\r\n",
                            "X\r\n\x1A"
                            "abcdefgh"}) {
    TestRuntime runtime;
    runtime.disk.files["F"] = before;
    runtime.disk.FailOn(DiskOperation::Sync, RunError::DeviceIoError);
    EXPECT_EQ(ExitStatusOf([] { AppendLine("F", "Y"); }), 255);
    EXPECT_EQ(runtime.disk.files["F"], before);
  }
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

// Another program appends without the lock between the moment the line is placed and its write,
// or after the write of a line that then fails: its lines stay, and only the failed one goes.
TEST(Channels, LinesAppendedWithoutTheLockAreKept) {
  for (const bool fails : {false, true}) {
    TestRuntime runtime;
    runtime.disk.files["F"] = "X\r\n";
    int syncs = 0;
    runtime.disk.beforeCall = [&runtime, &syncs](DiskOperation operation) {
      if (operation == DiskOperation::WriteAt) runtime.disk.files["F"] += "early\r\n";
      if (operation == DiskOperation::Sync && syncs++ == 0) runtime.disk.files["F"] += "late\r\n";
    };
    if (fails) runtime.disk.FailOn(DiskOperation::Sync, RunError::DeviceIoError);
    EXPECT_EQ(ExitStatusOf([] { AppendLine("F", "mine"); }), fails ? 255 : -1);
    const Text kept = fails ? "X\r\nearly\r\nlate\r\n" : "X\r\nearly\r\nmine\r\nlate\r\n";
    EXPECT_EQ(runtime.disk.files["F"], kept);
  }
}

// The other copy writes over an end mark: the held channel must still see that its place was taken.
TEST(Channels, AnotherWritersLineOverAnEndMarkIsNotOverwritten) {
  struct Case {
    Text before;
    List<Text> mineFirst;
    Text after;
  };
  const Case cases[] = {
      {"X\r\n\x1A"
       "abcdefgh",
       {},
       "X\r\nB\r\nmine\r\n"},
      {"X\r\n\x1A\x1A\x1A\x1A\x1A\x1A"
       "abc",
       {"Y"},
       "X\r\nY\r\nB\r\nmine\r\n"},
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

// An editor saves by renaming a new file over the old one: a line goes to the file that the name
// holds when the line is written, also when the rename comes just before the lock is taken.
TEST(Channels, ALineGoesToTheFileTheNameHoldsNow) {
  TestRuntime runtime;
  runtime.disk.files["F"] = "old\r\n";
  const Channel channel = FreeChannel();
  OpenForAppending("F", channel);
  WriteChannelLine(channel, "one");
  runtime.disk.Replace("F", "new\r\n");
  WriteChannelLine(channel, "two");
  bool replaced = false;
  runtime.disk.beforeCall = [&runtime, &replaced](DiskOperation operation) {
    if (operation != DiskOperation::Lock || replaced) return;
    replaced = true;
    runtime.disk.Replace("F", "newer\r\n");
  };
  WriteChannelLine(channel, "three");
  CloseChannel(channel);
  EXPECT_EQ(runtime.disk.files["F (replaced 1)"], "old\r\none\r\n");
  EXPECT_EQ(runtime.disk.files["F (replaced 2)"], "new\r\ntwo\r\n");
  EXPECT_EQ(runtime.disk.files["F"], "newer\r\nthree\r\n");
  EXPECT_EQ(runtime.disk.OpenCount(), 0);
}

TEST(Channels, ReadingPastTheEndStopsWithError62) {
  TestRuntime runtime;
  runtime.disk.files["F"] =
      "A\r\n\x1A"
      "B\r\n";
  const Channel channel = FreeChannel();
  OpenForReading("F", channel);
  EXPECT_FALSE(AtEndOfFile(channel));
  EXPECT_EQ(ReadChannelLine(channel), "A");
  EXPECT_TRUE(AtEndOfFile(channel));
  EXPECT_EQ(ExitStatusOf([channel] { ReadChannelLine(channel); }), 255);
  EXPECT_NE(runtime.console.screen.find("Input past end of file"), Text::npos);
}

// The hold only keeps the file as it is (no read buffer to spare on DOS): other channels read it.
TEST(Channels, AHeldFileKeepsItsSharedLockUntilClosedAndReadsNothingItself) {
  TestRuntime runtime;
  runtime.disk.files["F"] = "A\r\n";
  const Channel held = FreeChannel();
  HoldForReading("F", held);
  EXPECT_EQ(runtime.disk.ReadersOf("F"), 1);
  EXPECT_TRUE(AtEndOfFile(held));
  const List<Text> lines = LinesOf("F");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "A");
  CloseChannel(held);
  EXPECT_EQ(runtime.disk.ReadersOf("F"), 0);
}

TEST(Channels, OpeningFailuresStopWithTheirNumber) {
  TestRuntime runtime;
  runtime.disk.directories["D"] = true;
  EXPECT_EQ(ExitStatusOf([] { OpenForReading("missing", FreeChannel()); }), 255);
  EXPECT_NE(runtime.console.screen.find(ErrorReport(RunError::FileNotFound)), Text::npos);
  runtime.console.screen.clear();
  EXPECT_EQ(ExitStatusOf([] { HoldForReading("missing", FreeChannel()); }), 255);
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
