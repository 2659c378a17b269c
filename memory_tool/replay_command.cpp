// mellork-memory replay: each logged run is played as the chat program would play it now, against
// a scratch copy of the memory that grows as the memory would, so later answers see earlier ones.
#include "reply/answer_history.h"
#include "memory/memory_file.h"
#include "reply/normalise.h"
#include "reply/engine_choice.h"
#include "memory_tool/scratch_disk.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "memory_tool/transcript_reader.h"
#include "runtime/tool_output.h"

namespace {

const Text kAnswerPrefix = "Mellork> ";

struct ReplayCounts {
  Count replayed = 0;
  Count differing = 0;
};

// One exchange as ThinkReply and SayReply make it, without the screen and the transcript.
Text AnswerNow(const Text& userLine, Text& lastReplyNorm, Text& priorReplyNorm) {
  const Text normInput = NormalizeText(userLine);
  const Text replyLine = StartReplyEngine().ChooseReply(ReplyQuery{normInput, lastReplyNorm, priorReplyNorm}).line;
  RememberLine(userLine);
  RememberLine(replyLine);
  MoveAnswersAlong(replyLine, lastReplyNorm, priorReplyNorm);
  return replyLine;
}

void ReplayExchange(const LoggedExchange& exchange, Text& lastReplyNorm, Text& priorReplyNorm, ReplayCounts& counts) {
  WriteReportLine(exchange.prompt + exchange.userLine);
  if (!exchange.answered) {
    WriteReportLine("    (the run ended before the answer; not replayed)");
    return;
  }
  const Text now = AnswerNow(exchange.userLine, lastReplyNorm, priorReplyNorm);
  ++counts.replayed;
  if (now == exchange.answer) {
    WriteReportLine("    " + kAnswerPrefix + now);
    return;
  }
  ++counts.differing;
  WriteReportLine("  - " + kAnswerPrefix + exchange.answer);
  WriteReportLine("  + " + kAnswerPrefix + now);
}

}  // namespace

int ReplayCommand(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {}, {});
  options.ExpectOperands(1, 1);
  const Text& transcript = options.Operands().front();
  const List<LoggedConversation> conversations = ReadTranscript(transcript);
  if (conversations.empty()) {
    FailTool(transcript +
             ": not a transcript: no line opens a run (\"---DD-MM-YYYY HH:MM:SS NAME\")");
  }
  FileIsThere(kMemoryFileName);
  static ScratchDisk scratch(TheDisk(), kMemoryFileName);
  InstallDisk(scratch);
  ReplayCounts counts;
  for (const LoggedConversation& conversation : conversations) {
    WriteReportLine(conversation.header);
    RememberLine("---");
    Text lastReplyNorm;
    Text priorReplyNorm;
    for (const LoggedExchange& exchange : conversation.exchanges) {
      StopIfInterrupted();
      ReplayExchange(exchange, lastReplyNorm, priorReplyNorm, counts);
    }
  }
  WriteReportLine("replayed " + std::to_string(counts.replayed) + " answers; " + std::to_string(counts.differing) +
                  (counts.differing == 1 ? " differs" : " differ") + " from the log");
  return counts.differing > 0 ? kStatusFound : kStatusFine;
}
