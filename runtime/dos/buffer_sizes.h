// How many bytes the readers fetch at a time in the DOS build, whose data, heap and stack share one
// 64 KB segment. Included by runtime/line_reader.h and runtime/stream_console.h; the history's size
// too.
#pragma once

#include <cstddef>

constexpr std::size_t kFileReadBufferSize = 1024;
constexpr std::size_t kStreamReadBufferSize = 512;
// Typed lines that Up brings back: a few, as each can take 256 bytes of the heap.
constexpr std::size_t kHistoryLines = 8;
