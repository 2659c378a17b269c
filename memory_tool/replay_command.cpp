// mellork-memory replay: each logged run is played as the chat program would play it now, against
// a scratch copy of the memory that grows as the memory would, so later answers see earlier ones.
#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "memory_tool/scratch_disk.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "memory_tool/transcript_reader.h"
#include "reply/engine_choice.h"
#include "reply/exchange.h"
#include "runtime/tool_output.h"

namespace {

struct ReplayCounts {
  Count replayed = 0;
  Count differing = 0;
};

// The chat program's engine, started at the first answer and told of the lines appended from then
// on: the scratch copy has no stamp of a real file, so no index kept for the memory may be checked
// against it before the first run's "---".
class EngineFromFirstAnswer : public ReplyEngine {
 public:
  ReplyChoice ChooseReply(const ReplyQuery& query) override {
    started_ = true;
    return StartReplyEngine().ChooseReply(query);
  }
  void LineComing() override {
    if (started_) StartReplyEngine().LineComing();
  }
  void LineRemembered() override {
    if (started_) StartReplyEngine().LineRemembered();
  }

 private:
  bool started_ = false;
};

// One exchange as the dialogue makes it, without the screen and the transcript.
void ReplayExchange(const LoggedExchange& logged, Exchange& exchange, ReplayCounts& counts) {
  WriteReportLine(logged.prompt + logged.userLine);
  if (!logged.answered) {
    WriteReportLine("    (the run ended before the answer; not replayed)");
    return;
  }
  const Text now = exchange.Answer(logged.userLine);
  exchange.Answered(now);
  ++counts.replayed;
  if (now == logged.answer) {
    WriteReportLine(Text("    ") + kAnswerPrefix + now);
    return;
  }
  ++counts.differing;
  WriteReportLine(Text("  - ") + kAnswerPrefix + logged.answer);
  WriteReportLine(Text("  + ") + kAnswerPrefix + now);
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
  EngineFromFirstAnswer engine;
  Exchange exchange(engine);
  for (const LoggedConversation& conversation : conversations) {
    WriteReportLine(conversation.header);
    exchange.StartRun();
    for (const LoggedExchange& logged : conversation.exchanges) {
      StopIfInterrupted();
      ReplayExchange(logged, exchange, counts);
    }
  }
  WriteReportLine("replayed " + std::to_string(counts.replayed) + " answers; " +
                  std::to_string(counts.differing) +
                  (counts.differing == 1 ? " differs" : " differ") + " from the log");
  return counts.differing > 0 ? kStatusFound : kStatusFine;
}
