// The choice among scored candidates: strictly greater wins, so ties go to the first line.
#include "reply/score_table.h"

#include <limits>

ScoreEntry& ScoreTable::Entry(Count candidate) {
  const std::size_t index = static_cast<std::size_t>(candidate - 1);
  if (index >= entries_.size()) entries_.resize(index + 1, 0);
  return entries_[index];
}

void ScoreTable::Add(Count candidate, Count points) {
  ScoreEntry& entry = Entry(candidate);
  const Count sum = entry + points;
  const Count most = std::numeric_limits<ScoreEntry>::max();
  entry = static_cast<ScoreEntry>(sum < most ? sum : most);
}

Count ScoreTable::BestUpTo(Count last) const {
  List<Count> best;
  BestFew(last, 1, best);
  return best.empty() ? 0 : best[0];
}

// A short list kept in order: a newcomer takes the last place, then moves up past every candidate
// that scores less, so among equal scores the earlier line stays ahead.
void ScoreTable::BestFew(Count last, std::size_t howMany, List<Count>& best) const {
  best.clear();
  const Count known = static_cast<Count>(entries_.size());
  for (Count candidate = 1; candidate <= last && candidate <= known; ++candidate) {
    const int score = entries_[static_cast<std::size_t>(candidate - 1)];
    if (score <= 0 || (best.size() == howMany && score <= Score(best.back()))) continue;
    if (best.size() < howMany)
      best.push_back(candidate);
    else
      best.back() = candidate;
    for (std::size_t place = best.size() - 1; place > 0 && Score(best[place - 1]) < score;
         --place) {
      best[place] = best[place - 1];
      best[place - 1] = candidate;
    }
  }
}
