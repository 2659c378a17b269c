// One exchange with the memory, as the dialogue, the toolkit's replay and the engine tests make it:
// the answer is chosen while the memory is held, so that every reading of the choice sees one file;
// the user's line joins the memory only after that, so that a line never answers itself; then the
// answer joins it, and the two last answers move along to weigh the next choice. The engine is
// told of every line appended.
#pragma once

#include "reply/reply_engine.h"

class Exchange {
 public:
  explicit Exchange(ReplyEngine& engine) : engine_(engine) {}
  // Opens a run in the memory with its "---"; the answers of an earlier run weigh nothing.
  void StartRun();
  // Chooses the answer to the user's line, then remembers the line.
  Text Answer(const Text& userLine, ReplyProgress* progress = nullptr);
  // Remembers the answer as given, then moves the answers along.
  void Answered(const Text& replyLine);

 private:
  void Remember(const Text& line);

  ReplyEngine& engine_;
  Text lastReplyNorm_;
  Text priorReplyNorm_;
};

// The answer before becomes the normalised last answer (normalised once more), the last answer
// the normalised reply; in this order, since the answer before is taken from the last one.
void MoveAnswersAlong(const Text& replyLine, Text& lastReplyNorm, Text& priorReplyNorm);
