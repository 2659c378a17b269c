// The choice of an answer, behind one interface so that engines of different speed can stand in
// for one another; every engine must choose exactly what the reference algorithm chooses.
#pragma once

#include "runtime/text.h"

// Told while an answer waits for work beside the program's thread, about ten times a second, and
// once when the wait is over, so that whoever asked can show that the program is busy.
class ReplyProgress {
 public:
  virtual ~ReplyProgress() = default;
  virtual void Waiting() = 0;
  virtual void WaitOver() = 0;
};

struct ReplyQuery {
  const Text& normInput;       // the user's line, normalised
  const Text& lastReplyNorm;   // the last answer, normalised
  const Text& priorReplyNorm;  // the answer before it, normalised twice
  ReplyProgress* progress = nullptr;
};

struct ReplyChoice {
  Count lineNo = 0;  // 0 when no line scored
  Text line;
};

class ReplyEngine {
 public:
  virtual ~ReplyEngine() = default;
  virtual ReplyChoice ChooseReply(const ReplyQuery& query) = 0;
  // Told before and after each line that this program appends to the memory, so that an engine
  // that keeps a copy of the memory can see the file as it was before the run wrote to it, start
  // reading it once the run's "---" is there, and tell this run's appends from another program's.
  virtual void LineComing() {}
  virtual void LineRemembered() {}
};
