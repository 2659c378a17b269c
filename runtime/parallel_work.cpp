// Threads made for each call: a sweep runs for milliseconds, starting a thread for microseconds.
#include "runtime/parallel_work.h"

#include <atomic>
#include <new>
#include <system_error>
#include <thread>

#include "runtime/platform.h"
#include "runtime/spare_memory.h"
#include "runtime/text.h"

namespace {
constexpr std::size_t kMostParts = 16;
}

// The cores the process may use, not all the machine has: held to two, a part per core of the
// machine would only take turns on them.
std::size_t ParallelParts() {
  const std::size_t usable = platform::UsableCores();
  const std::size_t cores = usable != 0 ? usable : std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores < kMostParts ? cores : kMostParts;
}

void InParallel(std::size_t parts, const std::function<void(std::size_t part)>& work) {
  std::atomic<bool> outOfMemory{false};
  const auto onSideThread = [&](std::size_t part) {
    MarkSideThread();
    try {
      work(part);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  };
  List<std::thread> threads;
  threads.reserve(parts);
  std::size_t started = 1;
  try {
    for (; started < parts; ++started) threads.emplace_back(onSideThread, started);
  } catch (const std::system_error&) {
    // No more threads to be had: the calling thread takes the parts left.
  }
  try {
    if (parts > 0) work(0);
    for (std::size_t part = started; part < parts; ++part) work(part);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  for (std::thread& thread : threads) thread.join();
  if (outOfMemory) OutOfMemoryHere();
}
