// The choice among scored candidates: strictly greater wins, so ties go to the first line.
#include "conversation/score_table.h"

Count ScoreTable::BestUpTo(Count last) const {
  const List<Count> best = BestFew(last, 1);
  return best.empty() ? 0 : best.front();
}

// A short list kept in order: a candidate goes in after every one that scores at least as much.
List<Count> ScoreTable::BestFew(Count last, std::size_t howMany) const {
  List<Count> best;
  const Count known = static_cast<Count>(entries_.size());
  for (Count candidate = 1; candidate <= last && candidate <= known; ++candidate) {
    const int score = entries_[static_cast<std::size_t>(candidate - 1)];
    if (score <= 0 || (best.size() == howMany && score <= Score(best.back()))) continue;
    std::size_t place = best.size();
    while (place > 0 && Score(best[place - 1]) < score) --place;
    best.insert(best.begin() + static_cast<std::ptrdiff_t>(place), candidate);
    if (best.size() > howMany) best.pop_back();
  }
  return best;
}
