// Whole runs of the conversation over the in-memory disk, a scripted console and the fixed clock:
// what the screen, the memory and the transcript hold after start-up, the dialogue, the farewell
// and each error stop.
#include "conversation/conversation.h"

#include <gtest/gtest.h>

#include "memory/memory_file.h"
#include "reply/reference_reply.h"
#include "runtime/command_tail.h"
#include "runtime/stops.h"
#include "testing/test_runtime.h"

namespace {

using namespace std::string_literals;

const Text kLogName = "chat.log";
const Text kStamp = "---03-09-2003 14:05:07";
// The earlier run answers "hello there"; no other line of these tests scores.
const Text kEarlierRun = "---\r\nhello there\r\nHello! How are you?\r\n";
const Text kRunOpened = kEarlierRun + "---\r\n";
const Text kExchanged = kRunOpened + "hello there\r\nHello! How are you?\r\n";
const Text kGuestHeader = kStamp + " Guest\r\n";
const Text kGuestLine = "Guest> hello there\r\n";
const Text kAnswerLine = "Mellork> Hello! How are you?\r\n";
const Text kClosing = kStamp + "\r\n\r\n";

// One run of the program on the fakes, with the reference engine over the memory.
class Chat {
 public:
  Chat() { Memory() = kEarlierRun; }
  int Run(std::deque<Text> typed, const Text& arguments = "") {
    SetCommandArguments(arguments);
    runtime.console.typedLines = std::move(typed);
    return ExitStatusOf([this] { Conversation(engine_).Run(); });
  }
  Text& Memory() { return runtime.disk.files[kMemoryFileName]; }
  Text Log() const {
    const auto log = runtime.disk.files.find(kLogName);
    return log == runtime.disk.files.end() ? "(none)" : log->second;
  }
  // The texts shown, each with its colour, one a line.
  Text ShownInColour() const {
    Text shown;
    for (const auto& [color, text] : runtime.console.shown) {
      if (!text.empty()) shown += std::to_string(color) + " " + text + "\n";
    }
    return shown;
  }

  TestRuntime runtime;

 private:
  ReferenceReply engine_;
};

Text LastScreenLine(const Text& screen) {
  const Text ended = screen.ends_with("\n") ? screen.substr(0, screen.size() - 1) : screen;
  const std::size_t end = ended.rfind('\n');
  return end == Text::npos ? ended : ended.substr(end + 1);
}

TEST(Conversation, AShortRunAsTheScreenTheTranscriptAndTheMemoryHoldIt) {
  Chat chat;
  EXPECT_EQ(chat.Run({"Guest One", "hello there", "", "bye"}), 0);
  EXPECT_EQ(chat.runtime.console.screen,
            "<clear>Mellork build #97, compiled on 09.03.03\nEnter your name: Guest One\n"
            "<<TO EXIT, ENTER BYE>>\nHi..\nGuest> hello there\nMellork> Hello! How are you?\n"
            "Guest> \nGuest> bye\n");
  EXPECT_EQ(chat.ShownInColour(),
            "15 Mellork build #97, compiled on 09.03.03\n15 Enter your name: \n15 Guest One\n"
            "15 <<TO EXIT, ENTER BYE>>\n15 Hi..\n7 Guest> \n7 hello there\n"
            "2 Mellork> Hello! How are you?\n7 Guest> \n7 Guest> \n7 bye\n");
  EXPECT_EQ(chat.Log(),
            kStamp + " Guest One\r\n" + kGuestLine + kAnswerLine + "Guest> \r\n" + kClosing);
  EXPECT_EQ(chat.Memory(), kExchanged);
  EXPECT_TRUE(chat.runtime.console.restored);
}

// The memory gets the run's "---" before anything is shown; the header follows the name and comes
// before the greeting; each exchange remembers the user's line after logging it, and logs the
// answer after remembering it.
TEST(Conversation, EachWriteComesAfterWhatTheScreenShowsAtItsTime) {
  Chat chat;
  List<Text> screenAtWrite;
  chat.runtime.disk.beforeCall = [&chat, &screenAtWrite](DiskOperation operation) {
    if (operation == DiskOperation::WriteAt) {
      screenAtWrite.push_back(LastScreenLine(chat.runtime.console.screen));
    }
  };
  EXPECT_EQ(chat.Run({"Guest", "hello there", "bye"}), 0);
  const std::pair<Text, Text> expected[] = {
      {kMemoryFileName, ""},
      {kLogName, "Enter your name: Guest"},
      {kLogName, "Guest> hello there"},
      {kMemoryFileName, "Guest> hello there"},
      {kMemoryFileName, "Mellork> Hello! How are you?"},
      {kLogName, "Mellork> Hello! How are you?"},
      {kLogName, "Guest> bye"},
      {kLogName, "Guest> bye"},
  };
  ASSERT_EQ(chat.runtime.disk.appendedTo.size(), std::size(expected));
  for (std::size_t write = 0; write < std::size(expected); ++write) {
    SCOPED_TRACE("write " + std::to_string(write + 1));
    EXPECT_EQ(chat.runtime.disk.appendedTo[write], expected[write].first);
    EXPECT_EQ(screenAtWrite[write], expected[write].second);
  }
}

TEST(Conversation, TheNameFromTheCommandLineOrTypedGivesTheHeaderAndThePrompt) {
  const Text longName(300, 'x');
  const struct {
    Text arguments;
    std::deque<Text> typedName;  // empty when the name is not asked for
    Text headerName;
    Text prompt;
  } cases[] = {
      {"guest one", {}, "GUEST ONE", "GUEST> "},
      {"  guest  ", {}, "GUEST", "GUEST> "},
      {"\xA3\xAE\xE1\xE2\xEC", {}, "\xA3\xAE\xE1\xE2\xEC", "\xA3\xAE\xE1\xE2\xEC> "},  // Cyrillic
      {"guest\r\none", {}, "GUEST  ONE", "GUEST> "},
      {"guest\x1A", {}, "GUEST", "GUEST> "},
      {longName + " one", {}, Text(300, 'X') + " ONE", Text(300, 'X') + "> "},
      {"   ", {"Guest"}, "Guest", "Guest> "},
      {"", {"Guest One   "}, "Guest One", "Guest> "},
      {"", {"  Guest"}, "  Guest", "User> "},
      {"", {""}, "", "User> "},
      {"",
       {"Gu\x1A"
        "est"},
       "Gu est",
       "Gu> "},
      {"", {longName}, longName, longName + "> "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + testing::PrintToString(c.typedName));
    Chat chat;
    std::deque<Text> typed = c.typedName;
    typed.insert(typed.end(), {"hello there", "bye"});
    EXPECT_EQ(chat.Run(typed, c.arguments), 0);
    EXPECT_EQ(chat.runtime.console.screen.find("Enter your name: ") != Text::npos,
              !c.typedName.empty());
    EXPECT_EQ(chat.Log(), kStamp + " " + c.headerName + "\r\n" + c.prompt + "hello there\r\n" +
                              kAnswerLine + kClosing);
  }
}

// A farewell word is looked for in the line as typed; any other line is trimmed and logged, and
// unless it is blank, answered and remembered with its answer.
TEST(Conversation, EachTypedLineIsAFarewellOrIsLoggedTrimmedAndAnswered) {
  const Text kFarewell = "(farewell)";
  const struct {
    Text typed;
    Text logged;  // kFarewell for a farewell word
    Text answer;
  } cases[] = {
      {"bye", kFarewell, ""},
      {"Bye", kFarewell, ""},
      {"bYE", kFarewell, ""},
      {"quit", kFarewell, ""},
      {"Exit", kFarewell, ""},
      {"END", kFarewell, ""},
      {" bye", "bye", ""},
      {"bye ", "bye", ""},
      {"bye.", "bye.", ""},
      {"bye bye", "bye bye", ""},
      {"\x82\x93\x85", "\x82\x93\x85", ""},  // Cyrillic "BYE"
      {"exit\x1A", "exit", ""},
      {"ab\x1A"
       "cd",
       "ab cd", ""},
      {"", "", ""},
      {"   ", "", ""},
      {"  hello  ", "hello", "Hello! How are you?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.typed));
    Chat chat;
    EXPECT_EQ(chat.Run({"Guest", c.typed, "bye"}), 0);
    const bool farewell = c.logged == kFarewell;
    EXPECT_EQ(chat.runtime.console.typedLines.size(), farewell ? 1u : 0u);
    Text log = kGuestHeader;
    Text memory = kRunOpened;
    if (!farewell) log += "Guest> " + c.logged + "\r\n";
    if (!farewell && !c.logged.empty()) {
      log += "Mellork> " + c.answer + "\r\n";
      memory += c.logged + "\r\n" + c.answer + "\r\n";
    }
    EXPECT_EQ(chat.Log(), log + kClosing);
    EXPECT_EQ(chat.Memory(), memory);
  }
}

// A stop leaves whole lines in both files: a line that failed half-way is taken back, and what
// would have followed it is never written.
TEST(Conversation, EachErrorStopLeavesBothFilesWhole) {
  const struct {
    const char* what;
    DiskOperation operation;
    RunError error;
    int after;
    std::size_t partialBytes;
    Text file;
    bool cleared;   // the screen was cleared before the stop
    bool answered;  // the answer was shown before the stop
    Text memory;
    Text log;
  } cases[] = {
      {"the memory cannot take the run's ---", DiskOperation::OpenForUpdate,
       RunError::PermissionDenied, 0, 0, kMemoryFileName, false, false, kEarlierRun, "(none)"},
      {"the transcript cannot be opened", DiskOperation::OpenForUpdate, RunError::PermissionDenied,
       0, 0, kLogName, false, false, kRunOpened, "(none)"},
      {"the header is cut short", DiskOperation::WriteAt, RunError::DiskFull, 0, 5, kLogName, true,
       false, kRunOpened, ""},
      {"the memory cannot be read for the answer", DiskOperation::OpenForReading,
       RunError::DeviceIoError, 0, 0, kMemoryFileName, true, false, kRunOpened,
       kGuestHeader + kGuestLine},
      {"the user's line is cut short", DiskOperation::WriteAt, RunError::DiskFull, 1, 3,
       kMemoryFileName, true, false, kRunOpened, kGuestHeader + kGuestLine},
      {"the answer is cut short", DiskOperation::WriteAt, RunError::DiskFull, 2, 3, kMemoryFileName,
       true, true, kRunOpened + "hello there\r\n", kGuestHeader + kGuestLine},
      {"the answer's transcript line is cut short", DiskOperation::WriteAt, RunError::DiskFull, 2,
       4, kLogName, true, true, kExchanged, kGuestHeader + kGuestLine},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Chat chat;
    chat.runtime.disk.FailOn(c.operation, c.error, c.after, c.partialBytes, c.file);
    EXPECT_EQ(chat.Run({"Guest", "hello there", "bye"}), 255);
    const Text& screen = chat.runtime.console.screen;
    EXPECT_TRUE(screen.ends_with("\n" + ErrorReport(c.error) + "\n")) << screen;
    EXPECT_EQ(screen.starts_with("<clear>"), c.cleared);
    EXPECT_EQ(screen.find("\nMellork> Hello! How are you?\n") != Text::npos, c.answered);
    EXPECT_EQ(chat.Memory(), c.memory);
    EXPECT_EQ(chat.Log(), c.log);
    EXPECT_EQ(chat.runtime.disk.OpenCount(), 0);
  }
}

// Input that ends without a farewell word stops the run where it is: at the name prompt the
// transcript is there but empty, in the dialogue it has no closing line.
TEST(Conversation, InputThatEndsStopsWithoutTheClosingLines) {
  const struct {
    std::deque<Text> typed;
    Text memory;
    Text log;
  } cases[] = {
      {{}, kRunOpened, ""},
      {{"Guest", "hello there"}, kExchanged, kGuestHeader + kGuestLine + kAnswerLine},
  };
  for (const auto& c : cases) {
    Chat chat;
    EXPECT_EQ(chat.Run(c.typed), 255);
    EXPECT_TRUE(
        chat.runtime.console.screen.ends_with(ErrorReport(RunError::InputPastEndOfFile) + "\n"));
    EXPECT_EQ(chat.Memory(), c.memory);
    EXPECT_EQ(chat.Log(), c.log);
  }
}

// Notes what the engine is told, and how many readings hold the memory open while it chooses and
// when a line is coming; it answers nothing.
class WatchingEngine : public ReplyEngine {
 public:
  explicit WatchingEngine(MemoryDisk& disk) : disk_(disk) {}
  ReplyChoice ChooseReply(const ReplyQuery&) override {
    told.push_back("choose" + Readers());
    return {};
  }
  void LineComing() override { told.push_back("coming after " + LastMemoryLine() + Readers()); }
  void LineRemembered() override { told.push_back("remembered " + LastMemoryLine()); }
  List<Text> told;

 private:
  Text Readers() { return ", readers " + std::to_string(disk_.ReadersOf(kMemoryFileName)); }
  Text LastMemoryLine() {
    const Text& memory = disk_.files[kMemoryFileName];
    const std::size_t end = memory.rfind("\r\n", memory.size() - 3);
    return "'" + memory.substr(end + 2, memory.size() - end - 4) + "'";
  }
  MemoryDisk& disk_;
};

// The reading passes and the fetch of an exchange must see one file: the memory stays held under
// its shared lock while the answer is chosen, and is let go before the user's line is appended.
// The engine is told before and after each line appended, the run's "---" first.
TEST(Conversation, TheEngineChoosesWhileTheMemoryIsHeldAndIsToldOfEveryLineAppended) {
  TestRuntime runtime;
  runtime.disk.files[kMemoryFileName] = "---\r\nhello\r\nhi\r\n";
  runtime.console.typedLines = {"Guest", "hello", "again", "bye"};
  WatchingEngine engine(runtime.disk);
  EXPECT_EQ(ExitStatusOf([&engine] { Conversation(engine).Run(); }), 0);
  const List<Text> expected = {"coming after 'hi', readers 0",
                               "remembered '---'",
                               "choose, readers 1",
                               "coming after '---', readers 0",
                               "remembered 'hello'",
                               "coming after 'hello', readers 0",
                               "remembered ''",
                               "choose, readers 1",
                               "coming after '', readers 0",
                               "remembered 'again'",
                               "coming after 'again', readers 0",
                               "remembered ''"};
  EXPECT_EQ(engine.told, expected);
  EXPECT_EQ(runtime.disk.files[kMemoryFileName],
            "---\r\nhello\r\nhi\r\n---\r\nhello\r\n\r\nagain\r\n\r\n");
}

}  // namespace
