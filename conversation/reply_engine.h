// The choice of an answer, behind one interface so that engines of different speed can stand in
// for one another; every engine must choose exactly what the reference algorithm chooses.
#pragma once

#include "runtime/text.h"

struct ReplyQuery {
  const Text& normInput;       // the user's line, normalised
  const Text& lastReplyNorm;   // the last answer, normalised
  const Text& priorReplyNorm;  // the answer before it, normalised twice
};

struct ReplyChoice {
  Count lineNo = 0;  // 0 when no line scored
  Text line;
};

class ReplyEngine {
 public:
  virtual ~ReplyEngine() = default;
  virtual ReplyChoice ChooseReply(const ReplyQuery& query) = 0;
};
