// Moving the answers along; the order matters, since the answer before is taken from the last one.
#include "conversation/answer_history.h"

#include "conversation/normalise.h"

void MoveAnswersAlong(const Text& replyLine, Text& lastReplyNorm, Text& priorReplyNorm) {
  priorReplyNorm = NormalizeText(lastReplyNorm);
  lastReplyNorm = NormalizeText(replyLine);
}
