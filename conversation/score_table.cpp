// The choice among scored candidates: strictly greater wins, so ties go to the first line.
#include "conversation/score_table.h"

Count ScoreTable::BestUpTo(Count last) const {
  int bestScore = 0;
  Count bestLine = 0;
  const Count known = static_cast<Count>(entries_.size());
  for (Count candidate = 1; candidate <= last && candidate <= known; ++candidate) {
    const int score = entries_[static_cast<std::size_t>(candidate - 1)];
    if (score > bestScore) {
      bestScore = score;
      bestLine = candidate;
    }
  }
  return bestLine;
}
