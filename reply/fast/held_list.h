// A table of the memory index that is either the index's own or part of a kept index file mapped
// read-only: a kept table is used where it lies, so a large index takes no memory of its own, and
// its bytes are checked as they are first used.
#pragma once

#include <cstdint>
#include <memory>

#include "reply/fast/kept_mapping.h"
#include "runtime/text.h"

template <class Plain>
class HeldList {
 public:
  HeldList() = default;
  explicit HeldList(List<Plain> owned) : owned_(std::move(owned)) {}
  // Values that stay valid while kept, the mapping they lie in, is held.
  HeldList(std::shared_ptr<const KeptMapping> kept, const Plain* values, std::size_t count)
      : kept_(std::move(kept)), mapped_(values), mappedCount_(count) {}

  const Plain* data() const { return kept_ ? mapped_ : owned_.data(); }
  std::size_t size() const { return kept_ ? mappedCount_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  const Plain* begin() const { return data(); }
  const Plain* end() const { return data() + size(); }
  const Plain& operator[](std::size_t at) const { return data()[at]; }
  const Plain& back() const { return data()[size() - 1]; }
  // What the table takes of the program's own memory: nothing when it lies in a mapping.
  std::uint64_t BytesOwned() const { return owned_.capacity() * sizeof(Plain); }
  bool Kept() const { return kept_ != nullptr; }
  // True when the values from begin to end, at most size(), are as they were made.
  bool Sound(std::size_t begin, std::size_t end) const {
    return !kept_ || kept_->Sound(mapped_ + begin, mapped_ + end);
  }
  // True once a value of the kept file that it lies in was found damaged.
  bool Damaged() const { return kept_ && kept_->Damaged(); }
  // For values that are as they were made but still not what they should be.
  void MarkDamaged() const {
    if (kept_) kept_->MarkDamaged();
  }

 private:
  List<Plain> owned_;
  std::shared_ptr<const KeptMapping> kept_;
  const Plain* mapped_ = nullptr;
  std::size_t mappedCount_ = 0;
};
