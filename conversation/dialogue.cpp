// Hearing the user, choosing the answer and saying it. The user's line joins the memory only after
// its answer was chosen, so a line never answers itself.
#include "conversation/conversation.h"
#include "memory/memory_file.h"
#include "reply/normalise.h"
#include "conversation/transcript.h"
#include "conversation/typed_line.h"
#include "conversation/wait_indicator.h"
#include "runtime/console.h"
#include "runtime/text_ops.h"

namespace {

const Text kAnswerPrefix = "Mellork> ";

// The farewell test looks at the line as typed: a blank around the word makes it an ordinary line.
bool IsFarewellWord(const Text& line) {
  const Text upper = UpcaseLatin(line);
  return upper == "BYE" || upper == "QUIT" || upper == "EXIT" || upper == "END";
}

}  // namespace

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

// The hold ends before the user's line is appended, which takes the exclusive lock.
void Conversation::ThinkReply() {
  normInput = NormalizeText(userLine);
  const Channel heldMemory = HoldMemoryForReading();
  WaitIndicator indicator;
  replyLine = engine_.ChooseReply(ReplyQuery{normInput, lastReplyNorm, priorReplyNorm, &indicator}).line;
  CloseChannel(heldMemory);
  RememberLine(userLine);
}

void Conversation::SayReply() {
  SetTextColor(kGreen);
  ShowLine(kAnswerPrefix + replyLine);
  RememberLine(replyLine);
  WriteTranscriptLine(logChannel, kAnswerPrefix, replyLine);
}
