// The memory cache follows a growing file: having read any first part of a file and then caught up
// with the rest, it must hold what a cache that read the whole file at once holds.
#include "reply/fast/memory_cache.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

#include "memory/memory_file.h"
#include "testing/same_index.h"
#include "testing/test_runtime.h"

namespace {

using namespace std::string_literals;

constexpr std::uint64_t kAmpleBytes = 1ull << 30;
const MemoryCache::KeepGoing kAlways = [] { return true; };

// Short lines of a few bytes, with every kind of line end and the bytes the line reader treats
// apart.
Text RandomFile(std::mt19937& engine) {
  const Text pieces[] = {"a",  "bc",   "I",   "---",  " ",     "\r",
                         "\n", "\r\n", "\0"s, "\x1A", "x y z", "\r\n"};
  Text file;
  const std::size_t count = engine() % 60;
  for (std::size_t i = 0; i < count; ++i) file += pieces[engine() % std::size(pieces)];
  return file;
}

TEST(MemoryCache, HoldsAfterCatchingUpWhatAWholeReadingHolds) {
  std::mt19937 engine(5);
  for (int round = 0; round < 500 && !testing::Test::HasFailure(); ++round) {
    TestRuntime runtime;
    Text& file = runtime.disk.files[kMemoryFileName];
    const Text whole = RandomFile(engine);
    file = whole.substr(0, engine() % (whole.size() + 1));
    MemoryCache caught(kAmpleBytes);
    ASSERT_EQ(caught.Load(kAlways), CacheStatus::Ready);
    file = whole;
    ASSERT_EQ(caught.CatchUp(kAlways), CacheStatus::Ready);
    MemoryCache fresh(kAmpleBytes);
    ASSERT_EQ(fresh.Load(kAlways), CacheStatus::Ready);
    SCOPED_TRACE(::testing::PrintToString(whole));
    ExpectSameLines(caught, fresh);
  }
}

// Cut into stretches of a few bytes, so that every kind of line end meets a cut.
TEST(MemoryCache, HoldsAfterReadingInPartsWhatAWholeReadingHolds) {
  std::mt19937 engine(9);
  for (int round = 0; round < 500 && !testing::Test::HasFailure(); ++round) {
    TestRuntime runtime;
    const Text whole = RandomFile(engine) + RandomFile(engine);
    runtime.disk.files[kMemoryFileName] = whole;
    MemoryCache inParts(kAmpleBytes, 1 + engine() % 6, 4);
    ASSERT_EQ(inParts.Load(kAlways), CacheStatus::Ready);
    MemoryCache fresh(kAmpleBytes);
    ASSERT_EQ(fresh.Load(kAlways), CacheStatus::Ready);
    SCOPED_TRACE(::testing::PrintToString(whole));
    ExpectSameLines(inParts, fresh);
    runtime.disk.files[kMemoryFileName] += RandomFile(engine);
    ASSERT_EQ(inParts.CatchUp(kAlways), CacheStatus::Ready);
    ASSERT_EQ(fresh.CatchUp(kAlways), CacheStatus::Ready);
    ExpectSameLines(inParts, fresh);
  }
}

TEST(MemoryCache, NoticesAFileCutOrChangedBeforeWhatItRead) {
  TestRuntime runtime;
  Text& file = runtime.disk.files[kMemoryFileName];
  file = "one\r\ntwo\r\nthree\r\n";
  MemoryCache cache(kAmpleBytes);
  ASSERT_EQ(cache.Load(kAlways), CacheStatus::Ready);
  EXPECT_EQ(cache.LineCount(), 3);
  file = "one\r\ntwo\r\n";
  EXPECT_EQ(cache.CatchUp(kAlways), CacheStatus::Changed);
  file = "one\r\ntwo\r\nthreE\r\nfour\r\n";
  EXPECT_EQ(cache.CatchUp(kAlways), CacheStatus::Changed);
}

// Lines appended after the lists of lines by word get recent lists, made again for all of them as
// more come, until they are more than an eighth of the lines the first lists cover: then the first
// lists are made again for every line. The recent lists hold what lists made for all hold there.
TEST(MemoryCache, RecentListsCoverTheLinesAfterTheFirstUntilAnEighthMoreCame) {
  TestRuntime runtime;
  Text& file = runtime.disk.files[kMemoryFileName];
  for (int line = 0; line < 80; ++line) file += "cat " + std::to_string(line % 7) + "\r\n";
  MemoryCache cache(kAmpleBytes);
  ASSERT_EQ(cache.Load(kAlways), CacheStatus::Ready);
  ASSERT_TRUE(cache.PostingsDue(0));
  cache.RefreshPostings();
  EXPECT_EQ(cache.Postings().LinesCovered(), 80);
  EXPECT_FALSE(cache.PostingsDue(0));
  // How many lines come, whether the first lists are due then, and what both lists cover after.
  struct Step {
    int added;
    bool firstDue;
    Count firstCovered, recentFrom, recentCovered;
  };
  for (const Step step :
       {Step{4, false, 80, 81, 84}, Step{6, false, 80, 81, 90}, Step{1, true, 91, 1, 0}}) {
    for (int line = 0; line < step.added; ++line) file += "dog cat\r\n";
    ASSERT_EQ(cache.CatchUp(kAlways), CacheStatus::Ready);
    EXPECT_EQ(cache.PostingsDue(step.added), step.firstDue);
    ASSERT_TRUE(cache.PostingsDue(step.added - 1));
    cache.RefreshPostings();
    EXPECT_EQ(cache.Postings().LinesCovered(), step.firstCovered);
    const WordPostings& recent = cache.RecentPostings();
    EXPECT_EQ(recent.FirstCovered(), step.recentFrom);
    EXPECT_EQ(recent.LinesCovered(), step.recentCovered);
  }
  // The recent lists against lists made for every line: the same lines from where the recent ones
  // start, with the two lines before that, for every word.
  file += "dog\r\n";
  ASSERT_EQ(cache.CatchUp(kAlways), CacheStatus::Ready);
  cache.RefreshPostings();
  const WordPostings& recent = cache.RecentPostings();
  ASSERT_EQ(recent.FirstCovered(), 92);
  MemoryCache fresh(kAmpleBytes);
  ASSERT_EQ(fresh.Load(kAlways), CacheStatus::Ready);
  fresh.RefreshPostings();
  for (WordId id = 0; id < fresh.Index().Words().End(); ++id) {
    const std::uint32_t* begin = fresh.Postings().Begin(id);
    const std::uint32_t* end = fresh.Postings().End(id);
    const List<std::uint32_t> expected(std::lower_bound(begin, end, 90), end);
    EXPECT_EQ(List<std::uint32_t>(recent.Begin(id), recent.End(id)), expected) << "word " << id;
  }
}

TEST(MemoryCache, ReportsAMissingFileAndAnIndexOverItsLimit) {
  TestRuntime runtime;
  MemoryCache missing(kAmpleBytes);
  EXPECT_EQ(missing.Load(kAlways), CacheStatus::Failed);
  EXPECT_EQ(missing.Failure(), RunError::FileNotFound);
  runtime.disk.files[kMemoryFileName] = "hello\r\n";
  MemoryCache small(4);
  EXPECT_EQ(small.Load(kAlways), CacheStatus::TooBig);
}

}  // namespace
