// Two passes over the index's words: one counts each word's lines, the other places them.
#include "reply/fast/word_postings.h"

#include <algorithm>

#include "reply/fast/memory_index.h"

std::uint64_t WordPostings::BytesToBuild(const MemoryIndex& index) {
  const std::uint64_t words = index.WordCount();
  return (std::uint64_t{index.Words().End()} + 1 + words) * sizeof(std::uint32_t);
}

// Made aside and taken whole, so that running out of memory halfway leaves the lists as they were.
void WordPostings::Build(const MemoryIndex& index) {
  List<std::uint32_t> starts(index.Words().End() + 1, 0);
  const Count lineCount = index.LineCount();
  for (Count k = 1; k <= lineCount; ++k) {
    for (const WordId* id = index.WordsBegin(k); id != index.WordsEnd(k); ++id) ++starts[*id + 1];
  }
  for (std::size_t id = 1; id < starts.size(); ++id) starts[id] += starts[id - 1];
  List<std::uint32_t> lines(starts.back(), 0);
  List<std::uint32_t> next(starts.begin(), starts.end() - 1);
  for (Count k = 1; k <= lineCount; ++k) {
    for (const WordId* id = index.WordsBegin(k); id != index.WordsEnd(k); ++id) {
      lines[next[*id]++] = static_cast<std::uint32_t>(k);
    }
  }
  starts_ = HeldList<std::uint32_t>(std::move(starts));
  lines_ = HeldList<std::uint32_t>(std::move(lines));
  covered_ = lineCount;
}

void WordPostings::WriteTo(IndexWriter& out) const {
  out.Put(covered_);
  out.PutList(starts_.data(), starts_.size());
  out.PutList(lines_.data(), lines_.size());
}

// Each list runs within the lines, in file order, over lines 1 to those covered.
bool WordPostings::ReadFrom(IndexReader& in, const MemoryIndex& index,
                            const std::shared_ptr<const char>& keeper, std::size_t parts) {
  WordPostings read;
  in.Get(read.covered_);
  // The starts are few, and copied: a start and an end read from a file cut under the mapping
  // could then not disagree.
  in.GetHeld(read.starts_, nullptr);
  if (!in.GetHeld(read.lines_, keeper)) return false;
  if (read.covered_ < 0 || read.covered_ > index.LineCount()) return false;
  if (read.starts_.size() > std::size_t{index.Words().End()} + 1) return false;
  if (!Ascending<false>(read.starts_.data(), read.starts_.size())) return false;
  if (!read.starts_.empty() && read.starts_.back() > read.lines_.size()) return false;
  const auto covered = static_cast<std::uint32_t>(read.covered_);
  const auto listsSound = [&read, covered](std::size_t first, std::size_t last) {
    bool sound = true;
    for (std::size_t id = first; id < last; ++id) {
      const std::uint32_t* begin = read.Begin(static_cast<WordId>(id));
      const std::uint32_t* end = read.End(static_cast<WordId>(id));
      if (begin == end) continue;
      const auto count = static_cast<std::size_t>(end - begin);
      sound &= *begin >= 1 && end[-1] <= covered && Ascending<true>(begin, count);
    }
    return sound;
  };
  if (!HoldsInParts(read.starts_.size(), parts, listsSound)) return false;
  *this = std::move(read);
  return true;
}
