// For each word of the memory index, the lines that hold it, in file order. The lines that can
// score in an exchange hold a word that carries a user's entry, so they are found from those words'
// lists without a sweep over every line. Made for the lines the index holds at the time; lines
// added later are swept as before until the lists are made again.
#pragma once

#include <cstdint>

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
  // The lines that hold the word, up to LinesCovered(); none for a word that came later.
  const std::uint32_t* Begin(WordId id) const { return lines_.data() + Start(id); }
  const std::uint32_t* End(WordId id) const { return lines_.data() + Start(id + 1); }
  void WriteTo(IndexWriter& out) const;
  // The lists as written for the index, where they lie in the mapping that keeper holds, if any;
  // false, leaving these as they were, when they are not lists of its lines, as checked on up to
  // parts cores.
  bool ReadFrom(IndexReader& in, const MemoryIndex& index,
                const std::shared_ptr<const char>& keeper, std::size_t parts = 1);
  std::uint64_t BytesUsed() const { return starts_.BytesOwned() + lines_.BytesOwned(); }

 private:
  std::size_t Start(WordId id) const { return id < starts_.size() ? starts_[id] : lines_.size(); }

  HeldList<std::uint32_t> starts_;  // the list of word id runs from starts_[id] to starts_[id + 1]
  HeldList<std::uint32_t> lines_;
  Count covered_ = 0;
};
