// The memory is held only while the answer is chosen: appending takes the exclusive lock.
#include "reply/exchange.h"

#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "reply/normalise.h"

// The separator goes through Remember as any line does, so the engine hears of it too.
void Exchange::StartRun() {
  Remember(kRunSeparator);
  lastReplyNorm_.clear();
  priorReplyNorm_.clear();
}

Text Exchange::Answer(const Text& userLine, ReplyProgress* progress) {
  const Text normInput = NormalizeText(userLine);
  const Channel heldMemory = HoldMemoryForReading();
  const ReplyQuery query{normInput, lastReplyNorm_, priorReplyNorm_, progress};
  const Text replyLine = engine_.ChooseReply(query).line;
  CloseChannel(heldMemory);
  Remember(userLine);
  return replyLine;
}

// Belongs after each Answer; without it the next choice is weighed by older answers.
void Exchange::Answered(const Text& replyLine) {
  Remember(replyLine);
  MoveAnswersAlong(replyLine, lastReplyNorm_, priorReplyNorm_);
}

void Exchange::Remember(const Text& line) {
  // Told before the append, the engine can still look at the memory as it stood without this line.
  engine_.LineComing();
  RememberLine(line);
  engine_.LineRemembered();
}

// From last "HI THERE", the reply "fine, thanks" makes prior "HI THERE" and last "FINE THANKS".
void MoveAnswersAlong(const Text& replyLine, Text& lastReplyNorm, Text& priorReplyNorm) {
  priorReplyNorm = NormalizeText(lastReplyNorm);
  lastReplyNorm = NormalizeText(replyLine);
}
