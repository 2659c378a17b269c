// How many bytes the readers fetch at a time in the DOS build, whose data, heap and stack share one
// 64 KB segment. Included by runtime/line_reader.h and runtime/stream_console.h.
#pragma once

#include <cstddef>

constexpr std::size_t kFileReadBufferSize = 1024;
constexpr std::size_t kStreamReadBufferSize = 512;
