// Text, List and Count where the standard library is at hand: they are its own types.
// Included through runtime/text.h by every build with a hosted C++ library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Text = std::string;
template <class T>
using List = std::vector<T>;

// Counts, positions, line numbers and scores: wide enough for memories of any size.
using Count = std::int64_t;
