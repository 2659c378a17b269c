// The parts of parallel work follow the cores the process may run on, not those the machine has.
#include <gtest/gtest.h>
#include <sched.h>

#include "runtime/parallel_work.h"

namespace {

TEST(PosixCores, ParallelWorkTakesAsManyPartsAsTheAffinityAllows) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  if (CPU_COUNT(&before) < 3) GTEST_SKIP() << "fewer than three cores to choose two of";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu) {
    if (CPU_ISSET(cpu, &before)) CPU_SET(cpu, &two);
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  const std::size_t parts = ParallelParts();
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(parts, 2u);
}

}  // namespace
