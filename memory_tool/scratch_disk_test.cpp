// The scratch disk under the index threads: replay's engine reads the memory in parts at once
// through it, each part opening and closing the file for every fill.
#include "memory_tool/scratch_disk.h"

#include <gtest/gtest.h>

#include "memory/memory_file.h"
#include "reply/fast/memory_cache.h"
#include "testing/test_runtime.h"

namespace {

constexpr std::uint64_t kAmpleBytes = 1ull << 30;
constexpr std::size_t kParts = 16;
constexpr std::uint64_t kSmallParts = 512;

Text NumberedLines(int count) {
  Text memory;
  for (int line = 0; line < count; ++line) {
    memory += "line " + std::to_string(line) + " of many\r\n";
  }
  return memory;
}

TEST(ScratchDisk, ServesAMemoryReadInPartsAtOnce) {
  TestRuntime runtime;
  runtime.disk.files[kMemoryFileName] = NumberedLines(20000);
  ScratchDisk scratch(runtime.disk, kMemoryFileName);
  InstallDisk(scratch);
  const MemoryCache::KeepGoing always = [] { return true; };
  for (int round = 0; round < 20 && !testing::Test::HasFailure(); ++round) {
    MemoryCache cache(kAmpleBytes, kParts, kSmallParts);
    ASSERT_EQ(cache.Load(always), CacheStatus::Ready);
    ASSERT_EQ(cache.LineCount(), 20000);
    Text line;
    EXPECT_EQ(cache.FetchLine(12345, line), RunError::None);
    EXPECT_EQ(line, "line 12344 of many");
  }
  InstallDisk(runtime.disk);
  EXPECT_EQ(runtime.disk.OpenCount(), 0);
}

}  // namespace
