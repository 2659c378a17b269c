// Why scoring line by line gives the passes' scores: a break line normalises to nothing and finds
// no entry, so "skip the break lines" in the later passes needs no test of its own; what remains of
// the break rule is that a candidate that is a break never scores, and one after a break has no
// user's entry before it. Line 0 and below find nothing, which covers candidates 1 to 3.
#include "reply/fast/index_scoring.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <type_traits>

#include "runtime/parallel_work.h"
#include "runtime/stops.h"

namespace {

constexpr Count kLinesBetweenBreakChecks = 1 << 16;
constexpr std::size_t kUser = 0, kLast = 1, kPrior = 2;

// Points per entry found, by list.
constexpr int kPoints[EntryMasks::kLists] = {3, 2, 1};
// The lines whose points are added up at a time: their table stays in a core's own cache.
constexpr Count kBlockLines = 1 << 16;
// How many candidates ahead of its scoring a line's words are asked for.
constexpr std::size_t kFetchAhead = 16;
// The lines of the shortest lists scored for a floor: any score met is one, and the first lines
// of the rarest user's entries' lists give one nearly as high as all of theirs.
constexpr std::size_t kSeedLines = 256;
constexpr std::size_t kSeedTerms = 3;
// Seed lines are scored on another core only this many at a time: fewer take less time than
// starting a thread does.
constexpr Count kSeedLinesPerPart = 128;
// Scoring a line from the lists costs about as much as stepping this many lines on a list.
constexpr Count kRaisesPerScoring = 30;
// The points the terms left out leave the floor beyond the one they must: a line then needs more
// than a single point from the marking terms to be a candidate, so fewer lines are looked up.
constexpr int kSlack = 2;
// What searching a list for one line costs, in steps along it.
constexpr Count kStepsPerSearch = 8;

using Term = EntryMasks::Term;

struct Best {
  Count candidate = 0;
  int score = 0;
};

// A term and the lines its words' lists hold together, a line with two of its words twice.
struct ListedTerm {
  const Term* term = nullptr;
  Count lines = 0;
  int Points() const { return kPoints[term->list] * term->repeats; }
};

bool FewerLines(const ListedTerm& a, const ListedTerm& b) { return a.lines < b.lines; }
bool FewerLinesPerPoint(const ListedTerm& a, const ListedTerm& b) {
  return a.lines * b.Points() < b.lines * a.Points();
}

// The terms whose lists mark the lines to score, and the lines these hold together; the others,
// which only raise the points of lines marked, and what these can add together; a score that the
// answer reaches; and the lines k the lists are read for, first to last.
struct ListPlan {
  List<ListedTerm> marking;
  Count lines = 0;
  List<ListedTerm> leftOut;
  int leftOutPoints = 0;
  int floor = 0;
  Count first = 1;
  Count last = 0;
};

// A line candidate k + 1 from the lists, with the most it can score.
struct Candidate {
  Count line = 0;
  int bound = 0;
};

// Where a list of a term's word stands, and for which line its next line counts.
struct Cursor {
  const std::uint32_t* at = nullptr;
  const std::uint32_t* end = nullptr;
  Count shift = 0;
  std::uint32_t points = 0;
};

// The cursors of the terms' words, each at its first line that counts for the line first or later.
List<Cursor> CursorsFrom(const EntryMasks& masks, const WordPostings& postings,
                         const List<ListedTerm>& terms, Count first) {
  List<Cursor> cursors;
  for (const ListedTerm& listed : terms) {
    const Count shift = listed.term->list;
    for (const WordId* id = masks.WordsBegin(*listed.term); id != masks.WordsEnd(*listed.term);
         ++id) {
      const std::uint32_t* at = postings.Begin(*id);
      if (first - shift > 1) at = std::lower_bound(at, postings.End(*id), first - shift);
      if (at != postings.End(*id)) {
        const auto points = static_cast<std::uint32_t>(listed.Points());
        cursors.push_back(Cursor{at, postings.End(*id), shift, points});
      }
    }
  }
  return cursors;
}

// The points that the terms' lists give the lines of one block at a time, and the lines whose
// points reach the least a candidate needs, noted as they reach it. The points of a line carry the
// block they were given in, so that no pass over the lines marked need clear them: most of those
// never reach the least.
class BlockPoints {
 public:
  explicit BlockPoints(std::size_t span) : points_(span, 0), reached_(span / 64 + 1, 0) {}

  // Starts a block, whose lines need least points to be candidates.
  void Start(std::uint32_t least) {
    if (++block_ == kBlocksPerClearing) {
      std::fill(points_.begin(), points_.end(), 0);
      block_ = 1;
    }
    stamp_ = block_ << kPointBits;
    least_ = stamp_ + std::min(least, kMostPoints);
  }

  // Adds the points of the cursor's lines from block to end; past kMostPoints a line keeps
  // those, which reach any score.
  void Mark(Cursor& cursor, Count block, Count end) {
    for (; cursor.at != cursor.end && *cursor.at + cursor.shift <= end; ++cursor.at) {
      const auto at = static_cast<std::size_t>(*cursor.at + cursor.shift - block);
      const std::uint32_t held = std::max(points_[at], stamp_);
      const auto given = static_cast<std::uint32_t>(
          std::min(std::uint64_t{held} + cursor.points, std::uint64_t{stamp_} + kMostPoints));
      points_[at] = given;
      if (held < least_ && given >= least_) reached_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
  }
  // The lines that reached the least, in file order, each with bound points more.
  void TakeCandidates(Count block, int bound, List<Candidate>& candidates) {
    candidates.clear();
    for (std::size_t word = 0; word < reached_.size(); ++word) {
      for (std::uint64_t bits = reached_[word]; bits != 0; bits &= bits - 1) {
        const std::size_t at = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
        const int most = static_cast<int>(points_[at] - stamp_) + bound;
        candidates.push_back(Candidate{block + static_cast<Count>(at), most});
      }
      reached_[word] = 0;
    }
  }

 private:
  static constexpr int kPointBits = 16;
  static constexpr std::uint32_t kMostPoints = (1u << kPointBits) - 1;
  static constexpr std::uint32_t kBlocksPerClearing = 1u << (32 - kPointBits);

  List<std::uint32_t> points_;
  List<std::uint64_t> reached_;
  std::uint32_t block_ = 0, stamp_ = 0, least_ = 0;
};

// The lines of one block that a term's lists hold, as bits: looking a candidate up in them costs
// the same wherever it lies, where walking a list beside the candidates mispredicts at each step.
class BlockLines {
 public:
  explicit BlockLines(std::size_t span) : bits_(span / 64 + 1, 0) {}

  // Marks the cursor's lines from block to end, moving it past them.
  void Mark(Cursor& cursor, Count block, Count end) {
    cursor.at = std::lower_bound(cursor.at, cursor.end, block - cursor.shift);
    for (; cursor.at != cursor.end && *cursor.at + cursor.shift <= end; ++cursor.at) {
      const auto at = static_cast<std::size_t>(*cursor.at + cursor.shift - block);
      bits_[at / 64] |= std::uint64_t{1} << (at % 64);
    }
  }
  bool Holds(Count block, Count line) const {
    const auto at = static_cast<std::size_t>(line - block);
    return ((bits_[at / 64] >> (at % 64)) & 1) != 0;
  }
  void Clear(Count block, Count end) {
    std::fill_n(bits_.begin(), static_cast<std::size_t>(end - block) / 64 + 1, 0);
  }

 private:
  List<std::uint64_t> bits_;
};

// A term left out of the marking, looked up for the candidates only: those whose line it is not
// found for lose its points from their bound. Its words' lines of the block are marked, or each
// candidate is searched for in them, whichever costs less; where both cost more than scoring the
// candidates, the term is not looked up.
class LeftOutTerm {
 public:
  LeftOutTerm(const ListedTerm& listed, List<Cursor> cursors)
      : listed_(listed), cursors_(std::move(cursors)) {}

  // Looks the term up for the candidates of the lines from block to end, of the span of lines its
  // lists hold lines of, and keeps those whose bound still reaches need.
  void Narrow(List<Candidate>& candidates, Count block, Count end, Count span, int need,
              BlockLines& lines) {
    const auto count = static_cast<Count>(candidates.size());
    const auto words = static_cast<Count>(cursors_.size());
    const Count marking = listed_.lines * (end - block + 1) / span + count;
    const Count searching = count * words * kStepsPerSearch;
    if (std::min(marking, searching) >= count * kRaisesPerScoring) return;
    if (searching < marking) {
      found_.assign(candidates.size(), 0);
      for (Cursor& cursor : cursors_) Search(cursor, candidates);
      Keep(candidates, need, [this](std::size_t i, Count) { return found_[i] != 0; });
    } else {
      for (Cursor& cursor : cursors_) lines.Mark(cursor, block, end);
      Keep(candidates, need,
           [&lines, block](std::size_t, Count line) { return lines.Holds(block, line); });
      lines.Clear(block, end);
    }
  }

 private:
  template <class Found>
  void Keep(List<Candidate>& candidates, int need, Found found) const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      Candidate candidate = candidates[i];
      if (!found(i, candidate.line)) candidate.bound -= listed_.Points();
      candidates[kept] = candidate;
      kept += candidate.bound >= need ? 1 : 0;
    }
    candidates.resize(kept);
  }
  // Steps ahead by doubling strides, then halves the last stride.
  void Search(Cursor& cursor, const List<Candidate>& candidates) {
    for (std::size_t i = 0; i < candidates.size() && cursor.at != cursor.end; ++i) {
      const Count target = candidates[i].line - cursor.shift;
      if (*cursor.at < target) {
        const std::uint32_t* low = cursor.at;
        std::ptrdiff_t stride = 1;
        while (cursor.end - low > stride && low[stride] < target) {
          low += stride;
          stride *= 2;
        }
        const std::uint32_t* high = cursor.end - low > stride ? low + stride : cursor.end;
        cursor.at = std::lower_bound(low + 1, high, target);
      }
      if (cursor.at != cursor.end && *cursor.at == target) found_[i] = 1;
    }
  }

  ListedTerm listed_;
  List<Cursor> cursors_;
  List<std::uint8_t> found_;
};

// The entries found in each line, as bits. A template on the group count, so that the usual one
// or two groups live in registers; 0 stands for any count. A line's entries are only counted when
// the line after it can score.
template <std::size_t kGroups>
class Sweep {
 public:
  using Bits =
      std::conditional_t<kGroups == 0, List<std::uint64_t>, std::array<std::uint64_t, kGroups>>;

  Sweep(const MemoryIndex& index, const EntryMasks& masks)
      : index_(index), masks_(masks), groups_(masks.Groups()) {
    for (std::size_t l = 0; l < EntryMasks::kLists; ++l)
      listBits_[l] = Copied(masks.ListBits(static_cast<int>(l)));
    for (Bits& line : found_) line = Copied(nullptr);
  }

  // The best of the candidates k + 1 for k from first to last, the first of equals; the two lines
  // before first are read for their bits only. Returns early, with nothing, once a break is asked.
  Best Over(Count first, Count last) {
    if (!index_.LinesSound(first - 2, last)) return Best{};
    Best best;
    for (Count k = first - 2 < 1 ? 1 : first - 2; k <= last; ++k) {
      if (k % kLinesBetweenBreakChecks == 0 && BreakRequested()) return Best{};
      Bits& found = Found(k);
      Collect(k, found);
      if (k < first || !Any(found, kUser) || index_.IsBreak(k + 1)) continue;
      const int score = 3 * Counted(found, kUser) + 2 * Counted(Found(k - 1), kLast) +
                        Counted(Found(k - 2), kPrior);
      if (score > best.score) best = Best{k + 1, score};
    }
    return best;
  }

  // The best of the candidates k + 1 for the lines k from first to last that the plan's lists mark
  // with enough points to beat the best so far and reach the plan's floor. Block by block, the
  // points of the marking terms are added up for each line that a list holds: a line on a list of
  // the last answer's entries for the line after it, one on a list of the answer before's for the
  // line after that. The terms left out then narrow the lines marked down, and those left are
  // scored in file order, so that a line on several lists costs no more and the earliest of equal
  // scores wins.
  Best OnLists(const WordPostings& postings, const ListPlan& plan, Count first, Count last) const {
    List<Cursor> marking = CursorsFrom(masks_, postings, plan.marking, first);
    List<LeftOutTerm> leftOut;
    for (const ListedTerm& listed : plan.leftOut) {
      // Their cursors are moved on when a block looks them up.
      leftOut.emplace_back(listed, CursorsFrom(masks_, postings, {listed}, 1));
    }
    const auto span = static_cast<std::size_t>(std::min(kBlockLines, last - first + 1));
    BlockPoints points(span);
    BlockLines lines(span);
    List<Candidate> candidates;
    Best best;
    for (Count block = first; block <= last; block += kBlockLines) {
      const Count end = std::min(last, block + kBlockLines - 1);
      const int need = std::max(plan.floor, best.score + 1);
      points.Start(static_cast<std::uint32_t>(std::max(1, need - plan.leftOutPoints)));
      for (Cursor& cursor : marking) points.Mark(cursor, block, end);
      points.TakeCandidates(block, plan.leftOutPoints, candidates);
      for (LeftOutTerm& term : leftOut) {
        if (candidates.empty()) break;
        term.Narrow(candidates, block, end, plan.last - plan.first + 1, need, lines);
      }
      ScoreEach(candidates, plan.floor, best);
      if (BreakRequested()) return Best{};
    }
    return best;
  }

  // Scores the candidates in their order, each only while it can still beat the best so far and
  // reach the floor. The tables that a line's words are found by are asked for some candidates
  // ahead, so that the scoring seldom waits for memory.
  void ScoreEach(const List<Candidate>& candidates, int floor, Best& best) const {
    const std::size_t count = candidates.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kFetchAhead < count) index_.FetchPlaceSoon(candidates[i + kFetchAhead].line);
      if (i + kFetchAhead / 2 < count) index_.FetchWordsSoon(candidates[i + kFetchAhead / 2].line);
      const Candidate& candidate = candidates[i];
      if (candidate.bound < floor || candidate.bound <= best.score) continue;
      if (!index_.LinesSound(candidate.line - 2, candidate.line)) return;
      const int score = ScoreAt(candidate.line);
      if (score > best.score) best = Best{candidate.line + 1, score};
    }
  }

 private:
  int ScoreAt(Count k) const {
    if (index_.IsBreak(k + 1)) return 0;
    Bits found;
    Collect<true>(k, found);
    int score = 3 * Counted(found, kUser);
    if (score == 0) return 0;
    if (k > 1 && masks_.ListCanMatch(kLast)) {
      Collect<true>(k - 1, found);
      score += 2 * Counted(found, kLast);
    }
    if (k > 2 && masks_.ListCanMatch(kPrior)) {
      Collect<true>(k - 2, found);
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

  // Lines scored apart look the words up in the small table of carriers first, as most carry no
  // entry's bit; the sweep meets the bits of neighbouring lines' words in the cache anyway.
  template <bool kLookUpCarriers = false>
  void Collect(Count k, Bits& found) const {
    Bits acc = Copied(nullptr);
    const std::uint64_t* allBits = masks_.Bits();
    for (const WordId* id = index_.WordsBegin(k); id != index_.WordsEnd(k); ++id) {
      if (kLookUpCarriers && !masks_.Carries(*id)) continue;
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
    for (std::size_t g = 0; g < Groups(); ++g)
      count += std::popcount(found[g] & listBits_[list][g]);
    return count;
  }

  const MemoryIndex& index_;
  const EntryMasks& masks_;
  std::size_t Groups() const { return kGroups != 0 ? kGroups : groups_; }

  const std::size_t groups_;
  Bits listBits_[EntryMasks::kLists];
  Bits found_[3];
};

// Runs work with the sweep made for the masks' count of groups.
template <class Work>
auto WithSweep(const MemoryIndex& index, const EntryMasks& masks, Work work) {
  switch (masks.Groups()) {
    case 1:
      return work(Sweep<1>(index, masks));
    case 2:
      return work(Sweep<2>(index, masks));
    default:
      return work(Sweep<0>(index, masks));
  }
}

std::size_t PartsFor(Count work, Count perPart, std::size_t cores) {
  const auto parts = static_cast<std::size_t>(1 + work / perPart);
  return parts < cores ? parts : cores;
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
    return WithSweep(index, masks, [&](auto&& sweep) { return sweep.Over(from, to); });
  });
}

// Whether the lists of the terms' words can be read: a kept list found damaged is not, and the
// choice is then made again without the kept index.
bool ListsSound(const EntryMasks& masks, const WordPostings& postings,
                const List<ListedTerm>& terms) {
  List<WordId> words;
  for (const ListedTerm& listed : terms) {
    words.insert(words.end(), masks.WordsBegin(*listed.term), masks.WordsEnd(*listed.term));
  }
  return postings.ListsSound(std::move(words));
}

// The first lines from first to last on the lists of the words of the shortest user's terms, at
// most kSeedLines of each of kSeedTerms terms.
List<Candidate> SeedLines(const EntryMasks& masks, const WordPostings& postings,
                          List<ListedTerm> users, Count first, Count last) {
  std::sort(users.begin(), users.end(), FewerLines);
  if (users.size() > kSeedTerms) users.resize(kSeedTerms);
  if (!ListsSound(masks, postings, users)) return {};
  List<Candidate> lines;
  for (const ListedTerm& listed : users) {
    const std::size_t most = lines.size() + kSeedLines;
    for (const WordId* id = masks.WordsBegin(*listed.term); id != masks.WordsEnd(*listed.term);
         ++id) {
      const std::uint32_t* line = std::lower_bound(postings.Begin(*id), postings.End(*id), first);
      for (; line != postings.End(*id) && *line <= last && lines.size() < most; ++line) {
        lines.push_back(Candidate{static_cast<Count>(*line), std::numeric_limits<int>::max()});
      }
    }
  }
  return lines;
}

// A line that holds no user's entry scores nothing, so the lists of the user's entries mark every
// line that can score. Often fewer lines need be marked, once a score that the answer reaches is
// known (the floor, the best of the first lines on the shortest of those lists): the terms with
// the longest lists for their points are left out while these stay below the floor (by kSlack).
// A line that holds none of the other terms then scores less than the floor, so it is not the
// answer, not even as an earlier line of equal score. Either way, a marked line is scored only
// when its marking terms' points and those left out can reach the floor.
// Every term found in the memory, with the length of its lists; users is the plan that marks the
// lines of the user's entries and looks up the answers' terms.
List<ListedTerm> ListedTerms(const EntryMasks& masks, const WordPostings& postings,
                             ListPlan& users) {
  List<ListedTerm> terms;
  for (const Term& term : masks.Terms()) {
    ListedTerm listed{&term, 0};
    for (const WordId* id = masks.WordsBegin(term); id != masks.WordsEnd(term); ++id) {
      listed.lines += static_cast<Count>(postings.Length(*id));
    }
    if (listed.lines == 0) continue;
    terms.push_back(listed);
    if (term.list != kUser) {
      users.leftOut.push_back(listed);
      users.leftOutPoints += listed.Points();
      continue;
    }
    users.marking.push_back(listed);
    users.lines += listed.lines;
  }
  return terms;
}

// The terms are left out, those whose lists hold the most lines for their points first, while
// their points stay below the floor.
ListPlan PlanBelowFloor(List<ListedTerm> terms, int floor) {
  std::sort(terms.begin(), terms.end(),
            [](const ListedTerm& a, const ListedTerm& b) { return FewerLinesPerPoint(b, a); });
  ListPlan plan;
  for (const ListedTerm& listed : terms) {
    if (plan.leftOutPoints + listed.Points() + kSlack < floor) {
      plan.leftOut.push_back(listed);
      plan.leftOutPoints += listed.Points();
    } else {
      plan.marking.push_back(listed);
      plan.lines += listed.lines;
    }
  }
  return plan;
}

// The best score of the seed lines, found on the cores at once; only the score counts, so which
// of equal lines is found does not matter.
int SeedScore(const MemoryIndex& index, const EntryMasks& masks, const List<Candidate>& seedLines,
              std::size_t cores) {
  const auto count = static_cast<Count>(seedLines.size());
  const std::size_t parts = PartsFor(count, kSeedLinesPerPart, cores);
  return InParts(0, count - 1, parts,
                 [&](Count from, Count to) {
                   const List<Candidate> part(seedLines.begin() + from, seedLines.begin() + to + 1);
                   Best best;
                   WithSweep(index, masks, [&](auto&& sweep) { sweep.ScoreEach(part, 0, best); });
                   return best;
                 })
      .score;
}

ListPlan PlanLists(const MemoryIndex& index, const EntryMasks& masks, const WordPostings& postings,
                   Count first, Count last, std::size_t cores) {
  ListPlan users;
  users.first = first;
  users.last = last;
  List<ListedTerm> terms = ListedTerms(masks, postings, users);
  if (users.marking.empty()) return users;
  const List<Candidate> seedLines = SeedLines(masks, postings, users.marking, first, last);
  const int seed = SeedScore(index, masks, seedLines, cores);
  ListPlan plan = PlanBelowFloor(std::move(terms), seed);
  ListPlan& chosen = plan.lines < users.lines ? plan : users;
  // The terms whose lists cost least for their points are looked up first.
  std::sort(chosen.leftOut.begin(), chosen.leftOut.end(), FewerLinesPerPoint);
  chosen.floor = seed;
  chosen.first = first;
  chosen.last = last;
  return std::move(chosen);
}

Best ListedBest(const MemoryIndex& index, const EntryMasks& masks, const WordPostings& postings,
                const ListPlan& plan, std::size_t parts) {
  return InParts(plan.first, plan.last, parts, [&](Count from, Count to) {
    return WithSweep(index, masks,
                     [&](auto&& sweep) { return sweep.OnLists(postings, plan, from, to); });
  });
}

enum class Listed { Scored, TooLong, Damaged };

// The best of the candidates k + 1 for the lines k from first to last, scored from the lists
// where these hold few enough lines; a kept list found damaged scores nothing.
Listed ListedIn(const MemoryIndex& index, const EntryMasks& masks, const WordPostings& postings,
                Count first, Count last, const ScoringShares& shares, Best& best) {
  const ListPlan plan = PlanLists(index, masks, postings, first, last, shares.cores);
  if (plan.lines * shares.listShare >= last - first + 1) return Listed::TooLong;
  List<ListedTerm> used = plan.marking;
  used.insert(used.end(), plan.leftOut.begin(), plan.leftOut.end());
  if (!ListsSound(masks, postings, used)) return Listed::Damaged;
  // The marking walks its lists, and the lookups may walk theirs.
  Count walked = 0;
  for (const ListedTerm& listed : used) walked += listed.lines;
  const std::size_t parts = PartsFor(walked, shares.linesPerPart, shares.cores);
  best = ListedBest(index, masks, postings, plan, parts);
  return Listed::Scored;
}

}  // namespace

// Each of the lists scores the lines it covers that follow those scored before, as long as they
// hold few enough lines; the lines after those are swept. Of equal scores, the earlier candidate
// wins.
Count BestCandidate(const MemoryIndex& index, Count lineCount, const EntryMasks& masks,
                    const ScoringShares& shares, const List<const WordPostings*>& lists) {
  if (!masks.ListCanMatch(kUser) || lineCount < 3) return 0;
  const Count lines = lineCount - 2;  // candidates 2 to N - 1 follow lines 1 to N - 2
  Best best;
  Count swept = 1;
  for (const WordPostings* postings : lists) {
    const Count last = std::min(postings->LinesCovered(), lines);
    if (postings->FirstCovered() != swept || last < swept) continue;
    Best listed;
    const Listed outcome = ListedIn(index, masks, *postings, swept, last, shares, listed);
    if (outcome == Listed::Damaged) return 0;
    if (outcome == Listed::TooLong) break;
    if (listed.score > best.score) best = listed;
    swept = last + 1;
  }
  if (swept <= lines) {
    const std::size_t parts = PartsFor(lines - swept + 1, shares.linesPerPart, shares.cores);
    const Best rest = SweptBest(index, masks, swept, lines, parts);
    if (rest.score > best.score) best = rest;
  }
  CheckBreak();
  return best.candidate;
}
