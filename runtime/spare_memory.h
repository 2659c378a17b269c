// Memory the program can do without: the memory index and its sweeps, beside the program's thread
// or on it. Where such memory cannot be had, the work that asked for it ends with std::bad_alloc,
// which the fast engine catches to answer by the streamed passes instead. Anywhere else a failed
// allocation is the error stop "Out of string space", made on the program's thread only: a thread
// beside it never stops the program, since a stop closes the channels that thread does not own.
#pragma once

#include <cstdint>

// While one lives, a failed allocation on the program's thread throws std::bad_alloc, unless a
// stop is under way, which must finish its own way.
class SpareMemory {
 public:
  SpareMemory();
  ~SpareMemory();
  SpareMemory(const SpareMemory&) = delete;
  SpareMemory& operator=(const SpareMemory&) = delete;
};

// Marks the calling thread as one beside the program's thread, for all its life: every failed
// allocation on it throws std::bad_alloc.
void MarkSideThread();
// What a failed allocation does on the calling thread now: throws std::bad_alloc where the work can
// do without, or makes the error stop.
[[noreturn]] void OutOfMemoryHere();
// How much working memory the machine can still give the program, so that spare work that would
// not fit is never begun.
std::uint64_t FreeMemoryBytes();
