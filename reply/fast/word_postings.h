// For each word of the memory index, the lines that hold it, in file order. The lines that can
// score in an exchange hold a word that carries a user's entry, so they are found from those words'
// lists without a sweep over every line. Made for the lines the index holds at the time, from the
// first or from a later line on; lines added later are swept until lists are made for them. Lists
// that a kept file holds beyond the part of it mapped are read from it one by one, as an exchange
// needs them.
#pragma once

#include <cstdint>
#include <memory>

#include "reply/fast/entry_masks.h"
#include "reply/fast/index_bytes.h"
#include "reply/fast/vocabulary.h"
#include "runtime/text.h"

class MemoryIndex;

class WordPostings {
 public:
  // How many lines before a line also give points to the candidate after it: the answers'
  // entries score in the lines before the user's, one line for each.
  static constexpr Count kLinesBefore = EntryMasks::kLists - 1;

  // The lists for lines first to the index's last line, made again; they also hold the
  // kLinesBefore lines before first, for the points these give to the first lines covered.
  void Build(const MemoryIndex& index, Count first = 1);
  // What Build would take for the index as it is now.
  static std::uint64_t BytesToBuild(const MemoryIndex& index, Count first = 1);
  // The lines covered: FirstCovered() to LinesCovered(); a kept file's lists cover from line 1.
  Count FirstCovered() const { return first_; }
  Count LinesCovered() const { return covered_; }
  // The lines that hold the word, up to LinesCovered(); none for a word that came later. Lists of a
  // kept file must be found sound by ListSound before they are used.
  const std::uint32_t* Begin(WordId id) const {
    return read_ ? LinesRead(id) : lines_.data() + Start(id);
  }
  const std::uint32_t* End(WordId id) const {
    return read_ ? LinesRead(id) + Length(id) : lines_.data() + Start(id + 1);
  }
  // How many lines the word's list holds, known before the list is read.
  std::size_t Length(WordId id) const { return Start(id + 1) - Start(id); }
  // True when the word's list is as it was kept, and a list of covered lines in file order; false,
  // and KeptDamaged() from then on, when not. A list that is read from the kept file is read now.
  // For the program's thread only.
  bool ListSound(WordId id) const;
  // True when the lists of all the words are; lists read from the kept file are read, and lists
  // not checked yet are checked, on the cores at once. For the program's thread only.
  bool ListsSound(List<WordId> words) const;
  // True when every list is.
  bool AllSound() const;
  bool KeptDamaged() const { return lines_.Damaged(); }
  // True when the lists are read from a kept file one by one.
  bool ReadOneByOne() const { return read_ != nullptr; }
  // Between exchanges, while no list is in use: the lists read, those used longest ago first, are
  // let go until they take at most most bytes, to be read again when next used.
  void LetGoOfReadLists(std::uint64_t most);
  std::uint64_t ReadBytes() const { return readBytes_; }
  // Where the lines of the lists start among the bytes written.
  void WriteTo(IndexWriter& out, std::uint64_t& linesAt) const;
  // The lists as written for the index, where they lie in a kept file, to be checked as they are
  // used; false, leaving these as they were, when their starts do not fit its words and lines.
  bool ReadFrom(IndexReader& in, const MemoryIndex& index);
  std::uint64_t BytesUsed() const {
    return starts_.capacity() * sizeof(std::uint32_t) + lines_.BytesOwned() + readBytes_;
  }

 private:
  std::size_t Start(WordId id) const { return id < starts_.size() ? starts_[id] : lines_.size(); }
  const std::uint32_t* LinesRead(WordId id) const;
  bool Held(WordId id) const;
  void ReadSideBySide(const List<WordId>& words) const;
  void Check(WordId id) const;
  void CheckSideBySide(const List<WordId>& words) const;
  bool InOrderWithinCovered(const std::uint32_t* begin, const std::uint32_t* end) const;

  List<std::uint32_t> starts_;  // the list of word id runs from starts_[id] to starts_[id + 1]
  HeldList<std::uint32_t> lines_;
  Count first_ = 1;
  Count covered_ = 0;
  // For each kept list, whether it was checked: 0 not yet, 1 found sound, 2 found not.
  std::unique_ptr<std::uint8_t[]> checked_;
  // For each kept list read one by one, the lines read, while held, and the last exchange that
  // used them. A list let go is read again when next used, but not checked again: its file is
  // held open.
  struct ListRead {
    std::unique_ptr<std::uint32_t[]> lines;
    std::uint64_t used = 0;
  };
  std::unique_ptr<ListRead[]> read_;
  mutable std::uint64_t readBytes_ = 0;
  std::uint64_t exchanges_ = 0;
};
