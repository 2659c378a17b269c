// The redirected console: input taken as if typed, the echo, the character sets and the end of
// input.
#include "runtime/stream_console.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "runtime/stops.h"
#include "testing/test_runtime.h"

namespace {

class FakeStreams : public StandardStreams {
 public:
  Text input;
  Text output;
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override {
    got = std::min<std::size_t>({capacity, 3, input.size()});  // a few bytes at a time, like a pipe
    input.copy(buffer, got);
    input.erase(0, got);
    return RunError::None;
  }
  RunError WriteOutput(const char* data, std::size_t length) override {
    output.append(data, length);
    return RunError::None;
  }
};

struct LinesCase {
  Text input;
  List<Text> lines;
};

TEST(StreamConsole, TakesLinesAsTyped) {
  const LinesCase cases[] = {
      {"bob\r\nhello\r\n", {"bob", "hello"}},
      {"bob\nhello\n", {"bob", "hello"}},
      {"bob\rhello\r", {"bob", "hello"}},
      {"a\r\n\r\nb\n", {"a", "", "b"}},
      {"a\n\rb\r", {"a", "", "b"}},
      {Text(300, 'x') + "\r\n", {Text(255, 'x')}},
      {"tab\there\x1A\r", {"tab\there\x1A"}},
      {Text("\0\0\r\nh", 5) + Text(2000, '\0') + "i\r\n", {"", "hi"}},  // NUL bytes are dropped
  };
  for (const LinesCase& c : cases) {
    TestRuntime runtime;
    FakeStreams streams;
    streams.input = c.input;
    StreamConsole console(streams, Charset::Cp866);
    for (const Text& line : c.lines) EXPECT_EQ(console.ReadKeyboardLine(""), line) << c.input;
  }
}

// Standard input from /dev/zero: bytes that end no line keep coming (here until the 1000th read,
// so that a read that ignores the request ends with error 62 rather than never).
TEST(StreamConsole, ATerminationEndsAReadWhileBytesKeepComing) {
  class EndlessNuls : public StandardStreams {
   public:
    RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override {
      std::fill_n(buffer, capacity, '\0');
      got = ++reads_ < 1000 ? capacity : 0;
      if (reads_ == 100) RequestStatusStop(143);
      return RunError::None;
    }
    RunError WriteOutput(const char*, std::size_t) override { return RunError::None; }

   private:
    int reads_ = 0;
  };
  TestRuntime runtime;
  EndlessNuls streams;
  StreamConsole console(streams, Charset::Cp866);
  EXPECT_EQ(ExitStatusOf([&console] { console.ReadKeyboardLine(""); }), 143);
}

TEST(StreamConsole, EchoesEachLineAfterItsPrompt) {
  TestRuntime runtime;
  FakeStreams streams;
  streams.input = "Guest One\n";
  StreamConsole console(streams, Charset::Cp866);
  console.SetTextColor(15);
  console.ClearScreen();
  console.ReadKeyboardLine("Enter your name: ");
  EXPECT_EQ(streams.output, "Enter your name: Guest One\r\n");
}

TEST(StreamConsole, ConvertsUtf8BothWays) {
  TestRuntime runtime;
  FakeStreams streams;
  streams.input = "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x82\xAC \xFF!\n";  // "При € <invalid>!"
  StreamConsole console(streams, Charset::Utf8);
  EXPECT_EQ(console.ReadKeyboardLine("> "), "\x8F\xE0\xA8 ? ?!");
  EXPECT_EQ(streams.output, "> \xD0\x9F\xD1\x80\xD0\xB8 ? ?!\r\n");
}

TEST(StreamConsole, CountsTheLimitInCodePage866Bytes) {
  TestRuntime runtime;
  FakeStreams streams;
  Text typed;
  for (int i = 0; i < 300; ++i) typed += "\xD0\xAF";  // Я, two bytes in UTF-8, one in code page 866
  streams.input = typed + "\n";
  StreamConsole console(streams, Charset::Utf8);
  EXPECT_EQ(console.ReadKeyboardLine(""), Text(255, '\x9F'));
}

TEST(StreamConsole, InputThatEndsStopsWithError62EvenInTheMiddleOfALine) {
  for (const Text input : {"", "half a line"}) {
    TestRuntime runtime;
    FakeStreams streams;
    streams.input = input;
    StreamConsole console(streams, Charset::Cp866);
    EXPECT_EQ(ExitStatusOf([&console] { console.ReadKeyboardLine(""); }), 255);
    EXPECT_NE(runtime.console.screen.find(
                  "Input past end of file in line 0 of module MELLORK  at address"),
              Text::npos);
  }
}

}  // namespace
