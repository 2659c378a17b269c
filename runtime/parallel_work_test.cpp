// Parts run at once; a part that runs out of memory ends the call only once every part returned,
// so that no part outlives the tables it works on.
#include "runtime/parallel_work.h"

#include <atomic>
#include <gtest/gtest.h>
#include <new>

#include "runtime/spare_memory.h"

namespace {

TEST(ParallelWork, APartOutOfMemoryEndsTheCallAfterEveryPartReturned) {
  for (const std::size_t failing : {std::size_t{0}, std::size_t{5}}) {
    std::atomic<int> ran{0};
    const SpareMemory spare;
    EXPECT_THROW(InParallel(8,
                            [&](std::size_t part) {
                              ++ran;
                              if (part == failing) throw std::bad_alloc();
                            }),
                 std::bad_alloc);
    EXPECT_EQ(ran.load(), 8) << "failing part " << failing;
  }
}

}  // namespace
