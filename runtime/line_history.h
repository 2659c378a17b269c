// The lines typed earlier in this run, which Up and Down bring back into the line editor. Held in
// memory only, up to a number of lines that each build sets (a few in the DOS build); the oldest
// goes first when it is full.
#pragma once

#include <cstddef>

#include "runtime/text.h"

class LineHistory {
 public:
  explicit LineHistory(std::size_t capacity);

  // A blank line is not kept: nobody wants it back.
  void Add(const Text& line);
  std::size_t Size() const { return lines_.size(); }
  // 0 is the oldest line.
  const Text& At(std::size_t index) const { return lines_[index]; }

 private:
  std::size_t capacity_;
  List<Text> lines_;
};
