// A table of the memory index that is either the index's own or part of a kept index file mapped
// read-only: a kept table is used where it lies, so a large index takes no memory of its own, and
// its bytes are checked as they are first used. A kept table whose file is not mapped that far is
// read from the file as it is used instead.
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
      : kept_(std::move(kept)), mapped_(values), keptCount_(count) {}
  // Values to be read from the kept file, from the offset of its body on.
  HeldList(std::shared_ptr<const KeptMapping> kept, std::uint64_t offset, std::size_t count)
      : kept_(std::move(kept)), offset_(offset), keptCount_(count) {}

  // Null for values that are read.
  const Plain* data() const { return kept_ ? mapped_ : owned_.data(); }
  std::size_t size() const { return kept_ ? keptCount_ : owned_.size(); }
  bool empty() const { return size() == 0; }
  const Plain* begin() const { return data(); }
  const Plain* end() const { return data() + size(); }
  const Plain& operator[](std::size_t at) const { return data()[at]; }
  const Plain& back() const { return data()[size() - 1]; }
  // What the table takes of the program's own memory: nothing when it lies in a mapping.
  std::uint64_t BytesOwned() const { return owned_.capacity() * sizeof(Plain); }
  bool Kept() const { return kept_ != nullptr; }
  bool Read() const { return kept_ && !mapped_; }
  // Values from begin to end of a table that is read, as they were made; false when they cannot be
  // read so.
  bool ReadInto(std::size_t begin, std::size_t end, Plain* values) const {
    return kept_->ReadSound(offset_ + begin * sizeof(Plain), offset_ + end * sizeof(Plain),
                            reinterpret_cast<char*>(values));
  }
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
  std::uint64_t offset_ = 0;
  std::size_t keptCount_ = 0;
};
