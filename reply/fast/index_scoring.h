// The reply choice computed over the memory index, with the scores the three passes would give:
// candidate c gets 3 points per user's entry found in line c - 1 and, once that is positive, 2 per
// entry of the last answer in line c - 2 and 1 per entry of the one before in c - 3.
#pragma once

#include "reply/fast/entry_masks.h"
#include "reply/fast/memory_index.h"
#include "reply/fast/word_postings.h"

// The first candidate from 1 to lineCount - 1 with the highest positive score, or 0. The index must
// hold at least lineCount - 1 lines. Where the postings' lists of the words that carry a user's
// entry hold fewer than lines / listShare lines together, only the lines on them are scored, and
// the lines after those the postings cover; elsewhere one sweep over every line. Either way the
// lines are shared among the given number of parts at once.
Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks,
                    std::size_t parts, const WordPostings* postings = nullptr, Count listShare = 0);
