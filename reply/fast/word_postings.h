// For each word of the memory index, the lines that hold it, in file order. The lines that can
// score in an exchange hold a word that carries a user's entry, so they are found from those words'
// lists without a sweep over every line. Made for the lines the index holds at the time; lines
// added later are swept as before until the lists are made again.
#pragma once

#include <cstdint>
#include <memory>

#include "reply/fast/index_bytes.h"
#include "reply/fast/vocabulary.h"
#include "runtime/text.h"

class MemoryIndex;

class WordPostings {
 public:
  // The lists for lines 1 to the index's last line, made again.
  void Build(const MemoryIndex& index);
  // What Build would take for the index as it is now.
  static std::uint64_t BytesToBuild(const MemoryIndex& index);
  // The lines covered: 1 to LinesCovered().
  Count LinesCovered() const { return covered_; }
  // The lines that hold the word, up to LinesCovered(); none for a word that came later. Lists read
  // from a kept file must be found sound by ListSound before they are used.
  const std::uint32_t* Begin(WordId id) const { return lines_.data() + Start(id); }
  const std::uint32_t* End(WordId id) const { return lines_.data() + Start(id + 1); }
  // True when the word's list is as it was kept, and a list of covered lines in file order; false,
  // and KeptDamaged() from then on, when not. For the program's thread only.
  bool ListSound(WordId id) const;
  // True when every list is.
  bool AllSound() const;
  bool KeptDamaged() const { return lines_.Damaged(); }
  void WriteTo(IndexWriter& out) const;
  // The lists as written for the index, where they lie in a kept file, to be checked as they are
  // used; false, leaving these as they were, when their starts do not fit its words and lines.
  bool ReadFrom(IndexReader& in, const MemoryIndex& index);
  std::uint64_t BytesUsed() const {
    return starts_.capacity() * sizeof(std::uint32_t) + lines_.BytesOwned();
  }

 private:
  std::size_t Start(WordId id) const { return id < starts_.size() ? starts_[id] : lines_.size(); }

  List<std::uint32_t> starts_;  // the list of word id runs from starts_[id] to starts_[id + 1]
  HeldList<std::uint32_t> lines_;
  Count covered_ = 0;
  // For each kept list, whether it was checked: 0 not yet, 1 found sound, 2 found not.
  std::unique_ptr<std::uint8_t[]> checked_;
};
