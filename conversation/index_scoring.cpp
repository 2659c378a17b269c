// Why one sweep gives the passes' scores: a break line normalises to nothing and finds no entry, so
// "skip the break lines" in the later passes needs no test of its own; what remains of the break
// rule is that a candidate that is a break never scores, and one after a break has no user's entry
// before it. Line 0 and below find nothing, which covers candidates 1 to 3.
#include "conversation/index_scoring.h"

#include <array>
#include <bit>
#include <type_traits>

#include "runtime/parallel_work.h"
#include "runtime/stops.h"

namespace {

constexpr Count kLinesBetweenBreakChecks = 1 << 16;
constexpr std::size_t kUser = 0, kLast = 1, kPrior = 2;

struct Best {
  Count candidate = 0;
  int score = 0;
};

// The entries found in each line, as bits. A template on the group count, so that the usual one
// or two groups live in registers; 0 stands for any count. A line's entries are only counted when
// the line after it can score.
template <std::size_t kGroups>
class Sweep {
 public:
  using Bits = std::conditional_t<kGroups == 0, List<std::uint64_t>, std::array<std::uint64_t, kGroups>>;

  Sweep(const MemoryIndex& index, const EntryMasks& masks)
      : index_(index), masks_(masks), groups_(masks.Groups()) {
    for (std::size_t l = 0; l < EntryMasks::kLists; ++l) listBits_[l] = Copied(masks.ListBits(static_cast<int>(l)));
    for (Bits& line : found_) line = Copied(nullptr);
  }

  // The best of the candidates k + 1 for k from first to last, the first of equals; the two lines
  // before first are read for their bits only. Returns early, with nothing, once a break is asked.
  Best Over(Count first, Count last) {
    Best best;
    for (Count k = first - 2 < 1 ? 1 : first - 2; k <= last; ++k) {
      if (k % kLinesBetweenBreakChecks == 0 && BreakRequested()) return Best{};
      Bits& found = Found(k);
      Collect(k, found);
      if (k < first || !Any(found, kUser) || index_.IsBreak(k + 1)) continue;
      const int score = 3 * Counted(found, kUser) + 2 * Counted(Found(k - 1), kLast) + Counted(Found(k - 2), kPrior);
      if (score > best.score) best = Best{k + 1, score};
    }
    return best;
  }

 private:
  Bits Copied(const std::uint64_t* from) const {
    Bits bits{};
    if constexpr (kGroups == 0) bits.assign(Groups(), 0);
    for (std::size_t g = 0; g < Groups(); ++g) bits[g] = from != nullptr ? from[g] : 0;
    return bits;
  }
  // The bits of lines k, k - 1 and k - 2 take turns in three slots; lines before 1 find nothing.
  Bits& Found(Count k) { return found_[static_cast<std::size_t>(k + 3) % 3]; }

  void Collect(Count k, Bits& found) const {
    Bits acc = Copied(nullptr);
    const std::uint64_t* allBits = masks_.Bits();
    for (const WordId* id = index_.WordsBegin(k); id != index_.WordsEnd(k); ++id) {
      const std::uint64_t* bits = allBits + *id * Groups();
      for (std::size_t g = 0; g < Groups(); ++g) acc[g] |= bits[g];
    }
    found = acc;
  }
  bool Any(const Bits& found, std::size_t list) const {
    std::uint64_t any = 0;
    for (std::size_t g = 0; g < Groups(); ++g) any |= found[g] & listBits_[list][g];
    return any != 0;
  }
  int Counted(const Bits& found, std::size_t list) const {
    int count = 0;
    for (std::size_t g = 0; g < Groups(); ++g) count += std::popcount(found[g] & listBits_[list][g]);
    return count;
  }

  const MemoryIndex& index_;
  const EntryMasks& masks_;
  std::size_t Groups() const { return kGroups != 0 ? kGroups : groups_; }

  const std::size_t groups_;
  Bits listBits_[EntryMasks::kLists];
  Bits found_[3];
};

}  // namespace

template <std::size_t kGroups>
Best BestOver(const MemoryIndex& index, const EntryMasks& masks, Count first, Count last) {
  return Sweep<kGroups>(index, masks).Over(first, last);
}

// The parts sweep neighbouring stretches of lines; of equal scores the earlier part's wins.
Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks, std::size_t parts) {
  if (!masks.ListCanMatch(kUser) || lineCount < 3) return 0;
  const Count lines = lineCount - 2;  // candidates 2 to N - 1 follow lines 1 to N - 2
  if (parts > static_cast<std::size_t>(lines)) parts = static_cast<std::size_t>(lines);
  List<Best> bests(parts);
  InParallel(parts, [&](std::size_t part) {
    const Count first = 1 + lines * static_cast<Count>(part) / static_cast<Count>(parts);
    const Count last = lines * static_cast<Count>(part + 1) / static_cast<Count>(parts);
    switch (masks.Groups()) {
      case 1: bests[part] = BestOver<1>(index, masks, first, last); break;
      case 2: bests[part] = BestOver<2>(index, masks, first, last); break;
      default: bests[part] = BestOver<0>(index, masks, first, last); break;
    }
  });
  CheckBreak();
  Best best;
  for (const Best& partBest : bests) {
    if (partBest.score > best.score) best = partBest;
  }
  return best.candidate;
}
