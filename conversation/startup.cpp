// Start-up, the dialogue loop and the farewell. The order of the start-up steps is fixed: the memory
// gets its "---" before anything is shown, and the transcript header only once the name is known.
#include "reply/answer_history.h"
#include "conversation/conversation.h"
#include "memory/memory_file.h"
#include "conversation/program_info.h"
#include "conversation/transcript.h"
#include "conversation/typed_line.h"
#include "runtime/command_tail.h"
#include "runtime/console.h"
#include "runtime/stops.h"
#include "runtime/text_ops.h"

void Conversation::Run() {
  if (ShowProgramInfo(CommandArguments())) EndProgram();
  StartUp();
  for (;;) {
    ListenUser();
    ThinkReply();
    SayReply();
    MoveAnswersAlong(replyLine, lastReplyNorm, priorReplyNorm);
  }
}

void Conversation::StartUp() {
  RememberLine("---");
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

void Conversation::Farewell() {
  WriteTranscriptClosing(logChannel);
  EndProgram();
}
