// The memory's candidate answers as the reply selection sees them, counted line by line: check
// reports them, and init asks whether a memory has any before it adds the starter memory.
#pragma once

#include "runtime/text.h"

class CandidateCounter {
 public:
  void Take(const Text& line);
  // A line that neither is a break nor follows one; the last line taken is never an answer.
  Count Candidates() const { return lastCandidate_ ? counted_ - 1 : counted_; }

 private:
  Count counted_ = 0;
  bool previousBreak_ = true;  // the first line follows nothing, so it is never an answer
  bool lastCandidate_ = false;
};
