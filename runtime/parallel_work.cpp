// Threads made for each call: a sweep runs for milliseconds, starting a thread for microseconds.
#include "runtime/parallel_work.h"

#include <thread>

#include "runtime/text.h"

namespace {
constexpr std::size_t kMostParts = 16;
}

std::size_t ParallelParts() {
  const std::size_t cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores < kMostParts ? cores : kMostParts;
}

void InParallel(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  List<std::thread> threads;
  for (std::size_t part = 1; part < parts; ++part) threads.emplace_back(work, part);
  if (parts > 0) work(0);
  for (std::thread& thread : threads) thread.join();
}
