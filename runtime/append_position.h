// Where appending to a text file starts: at the first byte 0x1A (an editor's end mark) among the
// last 128 bytes, or else at the end.
#pragma once

#include <cstdint>

#include "runtime/text.h"

constexpr std::uint64_t kEndMarkWindow = 128;

// tail holds the last min(128, size) bytes of a file of the given size.
std::uint64_t AppendPosition(const Text& tail, std::uint64_t size);
