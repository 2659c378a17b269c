// The memory's lines as the fast reply scoring needs them: whether each line is a break, and the
// numbers of the distinct words by which a word list can find it; plus where a line in every 64
// starts in the file, so that one line can be fetched without reading the file from its start.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "reply/fast/held_list.h"
#include "reply/fast/vocabulary.h"
#include "runtime/text.h"

class MemoryIndex {
 public:
  static constexpr Count kSampleEvery = 64;
  static constexpr std::uint64_t kNearlyFull = 0xF0000000u;
  // The words that one fetch into the cache brings.
  static constexpr std::size_t kWordsPerFetch = 64 / sizeof(WordId);
  // The lines of a kept file checked together the first time one of them is used.
  static constexpr Count kLinesPerCheck = 1024;

  MemoryIndex() : ends_(1, 0), breaks_(1, 0) {}

  // Adds the next line as read from the file, with the offset where it starts.
  void AddLine(std::uint64_t offset, const Text& line);
  // Adds the lines of an index made of the part of the file that follows, and empties that index.
  void Append(MemoryIndex& part);
  // Makes room for the lines and words of parts to be appended, so the tables grow only once.
  void ReserveFor(const List<MemoryIndex>& parts);

  Count LineCount() const { return keptLines_ + static_cast<Count>(ends_.size()) - 1; }
  bool IsBreak(Count lineNo) const {
    return breaks_[Unsigned(lineNo) >> 6] >> (Unsigned(lineNo) & 63) & 1;
  }
  // The words of line lineNo: those of two bytes or more, and those of one byte that stand between
  // two other words, the only place where a word list can find them.
  // Lines read from a kept file must be found sound by LinesSound before their words are used.
  const WordId* WordsBegin(Count lineNo) const { return WordsAt(lineNo, *EndOf(lineNo - 1)); }
  const WordId* WordsEnd(Count lineNo) const { return WordsAt(lineNo, *EndOf(lineNo)); }
  // True when the lines from first to last that were read from a kept file are as they were kept
  // and lead outside no table; false, and KeptDamaged() from then on, when not. Safe to call from
  // several threads at once.
  bool LinesSound(Count first, Count last) const;
  bool KeptDamaged() const { return keptWords_.Damaged(); }
  // The words of all lines together, and of lines first to last.
  std::size_t WordCount() const { return keptWords_.size() + words_.size(); }
  std::size_t WordCount(Count first, Count last) const { return *EndOf(last) - *EndOf(first - 1); }
  // Asks for what the words of lines lineNo - 2 to lineNo are found by to be brought into the
  // cache, so that scoring them a little later need not wait for memory: first where they stand
  // and whether the next line is a break, then, once that has come, the words themselves.
  void FetchPlaceSoon(Count lineNo) const {
    __builtin_prefetch(EndOf(lineNo < 3 ? 0 : lineNo - 3));
    __builtin_prefetch(EndOf(lineNo));
    __builtin_prefetch(breaks_.data() + (Unsigned(lineNo + 1) >> 6));
  }
  void FetchWordsSoon(Count lineNo) const {
    const WordId* first = WordsBegin(lineNo < 3 ? 1 : lineNo - 2);
    __builtin_prefetch(first);
    __builtin_prefetch(first + kWordsPerFetch);
  }
  // The nearest line at or before lineNo whose start is known, and that start.
  std::uint64_t KnownStart(Count lineNo, Count& knownLine) const;

  const Vocabulary& Words() const { return vocabulary_; }
  std::uint64_t BytesUsed() const;
  void WriteTo(IndexWriter& out) const;
  // The index as written, its lines' words and ends where they lie in a kept file, to be checked as
  // they are used; false, leaving this one as it was, when the other tables do not agree.
  bool ReadFrom(IndexReader& in);
  // True when the words or their bytes are near the end of their 32-bit positions.
  bool NearlyFull() const {
    return WordCount() > kNearlyFull || vocabulary_.BytesUsed() > kNearlyFull;
  }

 private:
  static std::size_t Unsigned(Count value) { return static_cast<std::size_t>(value); }
  // Where the word at a position of the words of all lines lies: the lines read from a kept file
  // have theirs there, those added since in words_.
  const WordId* WordsAt(Count lineNo, std::uint32_t at) const {
    return lineNo <= keptLines_ ? keptWords_.data() + at : words_.data() + (at - keptWords_.size());
  }
  // Where the words of line lineNo end among the words of all lines.
  const std::uint32_t* EndOf(Count lineNo) const {
    return lineNo < keptLines_ ? keptEnds_.data() + Unsigned(lineNo)
                               : ends_.data() + Unsigned(lineNo - keptLines_);
  }
  void MarkBreak(Count lineNo);
  bool Consistent() const;
  bool KeptLinesSound(std::size_t check) const;

  Vocabulary vocabulary_;
  // The words and ends of lines 1 to keptLines_ as a kept file holds them, and which of their
  // checks of kLinesPerCheck lines were made: 0 not yet, 1 found sound, 2 found not.
  HeldList<WordId> keptWords_;
  HeldList<std::uint32_t> keptEnds_;
  Count keptLines_ = 0;
  std::unique_ptr<std::atomic<std::uint8_t>[]> keptChecks_;
  List<WordId> words_;
  // ends_[k] is where the words of line keptLines_ + k end among the words of all lines.
  List<std::uint32_t> ends_;
  List<std::uint64_t> breaks_;  // one bit per line number
  // Lines whose starts are known, at most kSampleEvery apart, and those starts.
  List<Count> knownLines_;
  List<std::uint64_t> knownStarts_;
};
