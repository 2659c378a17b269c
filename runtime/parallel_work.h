// Work split into parts that run at once on the processor's cores, for sweeps over large tables.
// The parts must not stop the program or touch the channels; they may look at BreakRequested().
#pragma once

#include <cstddef>
#include <functional>

// How many parts are worth making: the cores this process may run on, at least 1.
std::size_t ParallelParts();
// Runs work(0) to work(parts - 1), each on a thread of its own but the first, which runs on the
// calling thread, and returns when all have returned. Parts for which no thread can be had run on
// the calling thread too. When a part runs out of memory, the call ends as a failed allocation on
// the calling thread does (see spare_memory.h), once every part has returned.
void InParallel(std::size_t parts, const std::function<void(std::size_t part)>& work);
