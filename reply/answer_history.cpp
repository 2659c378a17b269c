// Moving the answers along; the order matters, since the answer before is taken from the last one.
#include "reply/answer_history.h"

#include "reply/normalise.h"

void MoveAnswersAlong(const Text& replyLine, Text& lastReplyNorm, Text& priorReplyNorm) {
  priorReplyNorm = NormalizeText(lastReplyNorm);
  lastReplyNorm = NormalizeText(replyLine);
}
