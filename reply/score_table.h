// The score table: one entry per memory line as a candidate answer, numbered from 1. It grows to
// whatever entry is asked for, so a memory of any length is scored whole.
#pragma once

#include "runtime/text.h"
#include "score_entry.h"

class ScoreTable {
 public:
  static constexpr int kNeverAnswer = -30000;

  void Clear() { entries_.clear(); }
  ScoreEntry& Entry(Count candidate);
  // Adds points to an entry; a sum beyond the entry's range stays at its largest value, which only
  // texts of thousands of words reach.
  void Add(Count candidate, Count points);
  // The first candidate from 1 to last with the highest positive score, or 0.
  Count BestUpTo(Count last) const;
  // Up to howMany candidates from 1 to last with positive scores, best first; of equal scores
  // the lower line comes first, so the first of them is BestUpTo(last).
  void BestFew(Count last, std::size_t howMany, List<Count>& best) const;
  int Score(Count candidate) const {
    const std::size_t index = static_cast<std::size_t>(candidate - 1);
    return index < entries_.size() ? entries_[index] : 0;
  }

 private:
  List<ScoreEntry> entries_;
};
