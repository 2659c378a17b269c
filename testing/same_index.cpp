/*
 * Compares two caches line by line through test expectations. Word ids are turned back into bytes
 * and sorted first, so neither their numbering nor their order within a line matters.
 */
#include "testing/same_index.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

List<Text> WordsOf(const MemoryIndex& index, Count lineNo) {
  List<Text> words;
  for (const WordId* id = index.WordsBegin(lineNo); id != index.WordsEnd(lineNo); ++id) {
    std::size_t length = 1;
    const char byte = static_cast<char>(*id);
    // An id below kFirstLongWord is the byte itself, so length stays 1; for others Spelling sets
    // it.
    const char* spelling =
        *id < Vocabulary::kFirstLongWord ? &byte : index.Words().Spelling(*id, length);
    words.emplace_back(spelling, length);
  }
  std::sort(words.begin(), words.end());
  return words;
}

}  // namespace

void ExpectSameLines(const MemoryCache& caught, const MemoryCache& fresh) {
  // Unequal counts end the comparison here, before a line that one cache lacks is asked for.
  ASSERT_EQ(caught.LineCount(), fresh.LineCount());
  ASSERT_EQ(caught.Index().LineCount(), fresh.Index().LineCount());
  for (Count k = 1; k <= fresh.Index().LineCount(); ++k) {
    EXPECT_EQ(caught.Index().IsBreak(k), fresh.Index().IsBreak(k)) << "line " << k;
    EXPECT_EQ(WordsOf(caught.Index(), k), WordsOf(fresh.Index(), k)) << "line " << k;
    Text caughtLine, freshLine;
    EXPECT_EQ(caught.FetchLine(k, caughtLine), RunError::None);
    EXPECT_EQ(fresh.FetchLine(k, freshLine), RunError::None);
    EXPECT_EQ(caughtLine, freshLine) << "line " << k;
  }
}
