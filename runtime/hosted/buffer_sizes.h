// How many bytes the readers fetch at a time where memory is plentiful.
// Included by runtime/line_reader.h and runtime/stream_console.h.
#pragma once

#include <cstddef>

constexpr std::size_t kFileReadBufferSize = 64 * 1024;
constexpr std::size_t kStreamReadBufferSize = 4096;
