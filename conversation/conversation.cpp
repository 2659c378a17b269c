// Start-up, the dialogue loop and the farewell. The order of the start-up steps is fixed: the
// memory gets its "---" before anything is shown, and the transcript header only once the name is
// known.
// Neither file can ever hold an end mark 0x1A inside a line: each typed one becomes a blank.
#include "conversation/conversation.h"

#include "conversation/program_info.h"
#include "conversation/transcript.h"
#include "memory/memory_format.h"
#include "runtime/command_tail.h"
#include "runtime/console.h"
#include "runtime/stops.h"
#include "runtime/text_ops.h"

namespace {

template <class Unwanted>
Text Blanked(const Text& text, Unwanted unwanted) {
  Text cleaned = text;
  for (char& byte : cleaned) {
    if (unwanted(byte)) byte = ' ';
  }
  return cleaned;
}

Text WithoutEndMarks(const Text& text) {
  return Blanked(text, [](char byte) { return byte == '\x1A'; });
}

// Any byte may come on the command line: CR and LF become blanks like end marks, so that the name
// cannot end the transcript's header early and add lines of its own after it.
Text NameFromCommandLine(const Text& tail) {
  return Blanked(tail, [](char byte) { return byte == '\x1A' || byte == '\r' || byte == '\n'; });
}

Text ReadTypedLine(const Text& prompt) { return WithoutEndMarks(ReadKeyboardLine(prompt)); }

// The farewell test looks at the line as typed: a blank around the word makes it an ordinary line.
bool IsFarewellWord(const Text& line) {
  const Text upper = UpcaseLatin(line);
  return upper == "BYE" || upper == "QUIT" || upper == "EXIT" || upper == "END";
}

// A row of dots while an answer waits for the reply engine, shown only to a user at the console and
// only once the wait is longer than a moment, so that redirected output stays as it was. The dots
// come in the answer's colour, one per half second; the answer then starts on a line of its own.
class WaitIndicator : public ReplyProgress {
 public:
  void Waiting() override {
    if (++ticks_ % kTicksPerDot != 0 || !TheConsole().UserAtConsole()) return;
    SetTextColor(kGreen);
    ShowText(".");
    shown_ = true;
  }
  void WaitOver() override {
    if (shown_) ShowLine("");
    shown_ = false;
    ticks_ = 0;
  }

 private:
  static constexpr int kTicksPerDot = 5;  // of a tenth of a second each
  int ticks_ = 0;
  bool shown_ = false;
};

}  // namespace

Text AsTypedLine(const Text& text) {
  Text line;
  for (const char byte : text) {
    if (byte != '\0' && line.size() < kMaxLineLength) line.push_back(byte);
  }
  return WithoutEndMarks(line);
}

void Conversation::Run() {
  if (ShowProgramInfo(CommandArguments())) EndProgram();
  StartUp();
  for (;;) {
    ListenUser();
    ThinkReply();
    SayReply();
  }
}

void Conversation::StartUp() {
  exchange_.StartRun();
  logChannel = OpenTranscript();
  SetTextColor(kBrightWhite);
  ClearScreen();
  ShowLine(Text("Mellork build #") + kBuildNumber + ", compiled on " + kBuildDate);
  TakeUserName();
  promptText = userName + "> ";
  ShowLine("<<TO EXIT, ENTER BYE>>");
  ShowLine("Hi..");
}

// The transcript gets the name as entered; the prompt only its first word.
void Conversation::TakeUserName() {
  const Text tail = CommandTail();
  userName = tail.empty() ? ReadTypedLine("Enter your name: ") : NameFromCommandLine(tail);
  userName = TrimRight(userName);
  WriteTranscriptHeader(logChannel, userName);
  const std::size_t blank = userName.find(' ');
  if (blank != Text::npos) userName = userName.substr(0, blank);
  if (userName.empty()) userName = "User";
}

void Conversation::ListenUser() {
  SetTextColor(kLightGrey);
  userLine.clear();
  while (userLine.empty()) {
    ShowText(promptText);
    userLine = ReadTypedLine("");
    if (IsFarewellWord(userLine)) Farewell();
    RememberTypedLine(userLine);
    userLine = TrimRight(TrimLeft(userLine));
    WriteTranscriptLine(logChannel, promptText, userLine);
  }
}

void Conversation::ThinkReply() {
  WaitIndicator indicator;
  replyLine = exchange_.Answer(userLine, &indicator);
}

// A failed append of the answer stops the program with the answer shown but not logged.
void Conversation::SayReply() {
  SetTextColor(kGreen);
  ShowLine(kAnswerPrefix + replyLine);
  exchange_.Answered(replyLine);
  WriteTranscriptLine(logChannel, kAnswerPrefix, replyLine);
}

void Conversation::Farewell() {
  WriteTranscriptClosing(logChannel);
  EndProgram();
}
