// The text and list types that the conversation code and the shared runtime use instead of naming the
// standard library directly, so that a freestanding build can supply small versions of its own.
// Code written against them keeps to size, indexing, append, find, substr, comparison, push_back and clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Text = std::string;
template <class T>
using List = std::vector<T>;

// Counts, positions, line numbers and scores: wide enough for memories of any size.
using Count = std::int64_t;

// Texts hold code page 866 bytes; this reads one as its unsigned value.
inline unsigned ByteAt(const Text& text, std::size_t index) {
  return static_cast<unsigned char>(text[index]);
}
