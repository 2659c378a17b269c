// The append position rule, kept apart from the disk so it can be checked against a plain model.
#include "runtime/append_position.h"

std::uint64_t AppendPosition(const Text& tail, std::uint64_t size) {
  const std::uint64_t tailStart = size - tail.size();
  for (std::size_t i = 0; i < tail.size(); ++i) {
    if (ByteAt(tail, i) == 0x1A) return tailStart + i;
  }
  return size;
}
