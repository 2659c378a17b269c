// Why scoring line by line gives the passes' scores: a break line normalises to nothing and finds
// no entry, so "skip the break lines" in the later passes needs no test of its own; what remains of
// the break rule is that a candidate that is a break never scores, and one after a break has no
// user's entry before it. Line 0 and below find nothing, which covers candidates 1 to 3.
#include "reply/fast/index_scoring.h"

#include <algorithm>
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

  // The best of the candidates k + 1 for the lines k from first to last on the lists of the words
  // that carry a user's entry. The lines are marked first, then scored once each in file order, so
  // that a line on several lists costs no more and the earliest of equal scores wins.
  Best OnLists(const WordPostings& postings, Count first, Count last) {
    List<std::uint64_t> marked(static_cast<std::size_t>(last - first) / 64 + 1, 0);
    for (const WordId id : masks_.Marked()) {
      if (!Any(BitsOf(id), kUser)) continue;
      const std::uint32_t* line = std::lower_bound(postings.Begin(id), postings.End(id), first);
      for (; line != postings.End(id) && *line <= last; ++line) {
        const std::size_t at = static_cast<std::size_t>(*line - first);
        marked[at / 64] |= std::uint64_t{1} << (at % 64);
      }
    }
    if (BreakRequested()) return Best{};
    Best best;
    for (std::size_t word = 0; word < marked.size(); ++word) {
      for (std::uint64_t bits = marked[word]; bits != 0; bits &= bits - 1) {
        const Count k = first + static_cast<Count>(word * 64) + std::countr_zero(bits);
        const int score = ScoreAt(k);
        if (score > best.score) best = Best{k + 1, score};
      }
    }
    return best;
  }

 private:
  Bits BitsOf(WordId id) const { return Copied(masks_.Bits() + id * Groups()); }
  int ScoreAt(Count k) const {
    if (index_.IsBreak(k + 1)) return 0;
    Bits found;
    Collect(k, found);
    int score = 3 * Counted(found, kUser);
    if (score == 0) return 0;
    if (k > 1 && masks_.ListCanMatch(kLast)) {
      Collect(k - 1, found);
      score += 2 * Counted(found, kLast);
    }
    if (k > 2 && masks_.ListCanMatch(kPrior)) {
      Collect(k - 2, found);
      score += Counted(found, kPrior);
    }
    return score;
  }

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

template <std::size_t kGroups>
Best BestOver(const MemoryIndex& index, const EntryMasks& masks, Count first, Count last) {
  return Sweep<kGroups>(index, masks).Over(first, last);
}

template <std::size_t kGroups>
Best BestOnLists(const MemoryIndex& index, const EntryMasks& masks, const WordPostings& postings,
                 Count first, Count last) {
  return Sweep<kGroups>(index, masks).OnLists(postings, first, last);
}

// The parts take neighbouring stretches of the lines from first to last, each its best by the
// scoring given; of equal scores the earlier part's wins.
template <class Scoring>
Best InParts(Count first, Count last, std::size_t parts, Scoring scoring) {
  const Count lines = last - first + 1;
  if (parts > static_cast<std::size_t>(lines)) parts = static_cast<std::size_t>(lines);
  List<Best> bests(parts);
  InParallel(parts, [&](std::size_t part) {
    const Count from = first + lines * static_cast<Count>(part) / static_cast<Count>(parts);
    const Count to = first - 1 + lines * static_cast<Count>(part + 1) / static_cast<Count>(parts);
    bests[part] = scoring(from, to);
  });
  Best best;
  for (const Best& partBest : bests) {
    if (partBest.score > best.score) best = partBest;
  }
  return best;
}

Best SweptBest(const MemoryIndex& index, const EntryMasks& masks, Count first, Count last,
               std::size_t parts) {
  return InParts(first, last, parts, [&](Count from, Count to) {
    switch (masks.Groups()) {
      case 1: return BestOver<1>(index, masks, from, to);
      case 2: return BestOver<2>(index, masks, from, to);
      default: return BestOver<0>(index, masks, from, to);
    }
  });
}

// How many lines the lists of the words with a user's entry hold together.
Count LinesOnLists(const EntryMasks& masks, const WordPostings& postings) {
  Count total = 0;
  for (const WordId id : masks.Marked()) {
    const std::uint64_t* bits = masks.Bits() + id * masks.Groups();
    bool user = false;
    for (std::size_t g = 0; g < masks.Groups(); ++g) user = user || (bits[g] & masks.ListBits(kUser)[g]);
    if (user) total += postings.End(id) - postings.Begin(id);
  }
  return total;
}

Best ListedBest(const MemoryIndex& index, const EntryMasks& masks, const WordPostings& postings,
                Count last, std::size_t parts) {
  return InParts(1, last, parts, [&](Count from, Count to) {
    switch (masks.Groups()) {
      case 1: return BestOnLists<1>(index, masks, postings, from, to);
      case 2: return BestOnLists<2>(index, masks, postings, from, to);
      default: return BestOnLists<0>(index, masks, postings, from, to);
    }
  });
}

}  // namespace

// The lines the postings cover are scored from the lists, those after them by the sweep; of equal
// scores the lists' one is the earlier candidate.
Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks,
                    std::size_t parts, const WordPostings* postings, Count listShare) {
  if (!masks.ListCanMatch(kUser) || lineCount < 3) return 0;
  const Count lines = lineCount - 2;  // candidates 2 to N - 1 follow lines 1 to N - 2
  Best best;
  Count swept = 1;
  if (postings != nullptr && LinesOnLists(masks, *postings) * listShare < lines) {
    swept = postings->LinesCovered() < lines ? postings->LinesCovered() + 1 : lines + 1;
    if (swept > 1) best = ListedBest(index, masks, *postings, swept - 1, parts);
  }
  if (swept <= lines) {
    const Best rest = SweptBest(index, masks, swept, lines, parts);
    if (rest.score > best.score) best = rest;
  }
  CheckBreak();
  return best.candidate;
}
