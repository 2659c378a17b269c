// Mappings of cache files whose pages, should the file be cut short by another program while it is
// mapped, read as words of 1 instead of ending the program by SIGBUS: a word of 1 is a valid word
// number and a valid line number of a kept index, so the tables stay safe to read, and the count
// of such pages tells the program to drop the index and answer without it.
#pragma once

#include <cstddef>
#include <cstdint>

// Up to a few mappings at once; false when there is no room left to watch one more.
bool GuardMapping(const void* start, std::size_t length);
void UnguardMapping(const void* start);
std::uint64_t GuardedFaults();
