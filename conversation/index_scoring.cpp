// Why one sweep gives the passes' scores: a break line normalises to nothing and finds no entry, so
// "skip the break lines" in the later passes needs no test of its own; what remains of the break
// rule is that a candidate that is a break never scores, and one after a break has no user's entry
// before it. Line 0 and below find nothing, which covers candidates 1 to 3.
#include "conversation/index_scoring.h"

#include <bit>

#include "runtime/stops.h"

namespace {

constexpr Count kLinesBetweenBreakChecks = 1 << 16;

struct Found {
  int user = 0;
  int last = 0;
  int prior = 0;
};

// A template on the group count, so that the usual single group is unrolled; acc holds the groups.
template <std::size_t kFixedGroups>
Found FoundIn(const MemoryIndex& index, Count lineNo, const EntryMasks& masks, std::uint64_t* acc) {
  const std::size_t groups = kFixedGroups != 0 ? kFixedGroups : masks.Groups();
  for (std::size_t g = 0; g < groups; ++g) acc[g] = 0;
  bool any = false;
  for (const WordId* id = index.WordsBegin(lineNo); id != index.WordsEnd(lineNo); ++id) {
    const std::uint64_t* bits = masks.BitsOf(*id);
    if (bits == nullptr) continue;
    any = true;
    for (std::size_t g = 0; g < groups; ++g) acc[g] |= bits[g];
  }
  Found found;
  if (!any) return found;
  int* counts[EntryMasks::kLists] = {&found.user, &found.last, &found.prior};
  for (int l = 0; l < EntryMasks::kLists; ++l) {
    const std::uint64_t* listBits = masks.ListBits(l);
    for (std::size_t g = 0; g < groups; ++g) *counts[l] += std::popcount(acc[g] & listBits[g]);
  }
  return found;
}

template <std::size_t kFixedGroups>
Count Sweep(const MemoryIndex& index, Count lineCount, const EntryMasks& masks) {
  Count best = 0;
  int bestScore = 0;
  int lastBefore = 0;   // last answer's entries in line k - 1
  int priorBefore = 0;  // prior answer's entries in line k - 1
  int priorTwoBefore = 0;
  List<std::uint64_t> acc(masks.Groups());
  for (Count k = 1; k + 1 <= lineCount - 1; ++k) {
    if (k % kLinesBetweenBreakChecks == 0) CheckBreak();
    const Found found = FoundIn<kFixedGroups>(index, k, masks, acc.data());
    if (found.user > 0 && !index.IsBreak(k + 1)) {
      const int score = 3 * found.user + 2 * lastBefore + priorTwoBefore;
      if (score > bestScore) {
        bestScore = score;
        best = k + 1;
      }
    }
    priorTwoBefore = priorBefore;
    priorBefore = found.prior;
    lastBefore = found.last;
  }
  return best;
}

}  // namespace

Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks) {
  if (!masks.ListCanMatch(0)) return 0;
  return masks.Groups() == 1 ? Sweep<1>(index, lineCount, masks) : Sweep<0>(index, lineCount, masks);
}
