// How many bytes the readers fetch at a time where memory is plentiful.
// Included by runtime/line_reader.h and runtime/stream_console.h; the history's size too.
#pragma once

#include <cstddef>

constexpr std::size_t kFileReadBufferSize = 64 * 1024;
constexpr std::size_t kStreamReadBufferSize = 4096;
// Typed lines that Up brings back.
constexpr std::size_t kHistoryLines = 500;
