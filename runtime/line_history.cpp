// The history of typed lines.
#include "runtime/line_history.h"

#include <utility>

#include "runtime/text_ops.h"

LineHistory::LineHistory(std::size_t capacity) : capacity_(capacity) {}

void LineHistory::Add(const Text& line) {
  // Capacity 0 must leave here: the empty list would pass for full, and size() - 1 below would
  // wrap around.
  if (TrimLeft(line).empty() || capacity_ == 0) return;
  if (lines_.size() < capacity_) {
    lines_.push_back(line);
    return;
  }
  // Shifting down by one keeps index 0 the oldest line.
  for (std::size_t i = 1; i < lines_.size(); ++i) lines_[i - 1] = std::move(lines_[i]);
  lines_[lines_.size() - 1] = line;
}
