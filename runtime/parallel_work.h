// Work split into parts that run at once on the processor's cores, for sweeps over large tables.
// The parts must not stop the program or touch the channels; they may look at BreakRequested().
#pragma once

#include <cstddef>
#include <functional>

// How many parts are worth making: the cores this machine has, at least 1.
std::size_t ParallelParts();
// Runs work(0) to work(parts - 1), each on a thread of its own but the first, which runs on the
// calling thread, and returns when all have returned.
void InParallel(std::size_t parts, const std::function<void(std::size_t part)>& work);
