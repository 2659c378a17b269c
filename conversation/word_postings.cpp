// Two passes over the index's words: one counts each word's lines, the other places them.
#include "conversation/word_postings.h"

#include "conversation/memory_index.h"

std::uint64_t WordPostings::BytesToBuild(const MemoryIndex& index) {
  const std::uint64_t words = index.WordsEnd(index.LineCount()) - index.WordsBegin(1);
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
  starts_.swap(starts);
  lines_.swap(lines);
  covered_ = lineCount;
}
