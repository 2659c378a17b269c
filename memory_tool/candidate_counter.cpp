// Counting the candidate answers with the reply selection's own rule of what breaks the dialogue.
#include "memory_tool/candidate_counter.h"

#include "memory/memory_format.h"

void CandidateCounter::Take(const Text& line) {
  const bool isBreak = IsDialogueBreak(line);
  lastCandidate_ = !isBreak && !previousBreak_;
  if (lastCandidate_) ++counted_;
  previousBreak_ = isBreak;
}
