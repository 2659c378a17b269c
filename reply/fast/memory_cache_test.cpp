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
