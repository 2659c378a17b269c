// A table of the memory index that is either the index's own or part of a kept index file mapped
// read-only: a kept table is used where it lies, so a large index takes no memory of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "runtime/text.h"

template <class Plain>
class HeldList {
 public:
  HeldList() = default;
  explicit HeldList(List<Plain> owned) : owned_(std::move(owned)) {}
  // Values that stay valid while keeper, the mapping they lie in, is held.
  HeldList(std::shared_ptr<const char> keeper, const Plain* values, std::size_t count)
      : keeper_(std::move(keeper)), mapped_(values), mappedCount_(count) {}

  const Plain* data() const { return keeper_ ? mapped_ : owned_.data(); }
  std::size_t size() const { return keeper_ ? mappedCount_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  const Plain* begin() const { return data(); }
  const Plain* end() const { return data() + size(); }
  const Plain& operator[](std::size_t at) const { return data()[at]; }
  const Plain& back() const { return data()[size() - 1]; }
  // What the table takes of the program's own memory: nothing when it lies in a mapping.
  std::uint64_t BytesOwned() const { return owned_.capacity() * sizeof(Plain); }

 private:
  List<Plain> owned_;
  std::shared_ptr<const char> keeper_;
  const Plain* mapped_ = nullptr;
  std::size_t mappedCount_ = 0;
};
