// The reply choice computed over the memory index, with the scores the three passes would give:
// candidate c gets 3 points per user's entry found in line c - 1 and, once that is positive, 2 per
// entry of the last answer in line c - 2 and 1 per entry of the one before in c - 3.
#pragma once

#include "reply/fast/entry_masks.h"
#include "reply/fast/memory_index.h"
#include "reply/fast/word_postings.h"

// How the work of one choice is shared among the cores.
struct ScoringShares {
  std::size_t cores = 1;
  // A sweep over more lines than this is shared among the cores, and so is the scoring from
  // lists that hold more lines together.
  Count linesPerPart = 1 << 17;
  // Lines are scored from the lists when these hold fewer than lines / listShare lines together;
  // 0 scores from the lists whatever their length.
  Count listShare = 2;
};

// The first candidate from 1 to lineCount - 1 with the highest positive score, or 0. The index must
// hold at least lineCount - 1 lines. The lines that lists of lines by word cover, each from the
// line after those the lists before cover, are scored from them where these are short enough,
// else swept, and the lines after those are swept.
Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks,
                    const ScoringShares& shares, const List<const WordPostings*>& lists);
