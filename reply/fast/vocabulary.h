// The distinct words of the memory's normalised lines, each with a number, and a way to find every
// word that holds a given run of bytes. Used by the memory index and by its reply scoring.
#pragma once

#include <algorithm>
#include <cstdint>

#include "reply/fast/index_bytes.h"
#include "runtime/text.h"

using WordId = std::uint32_t;

class Vocabulary {
 public:
  // A word of one byte is numbered by that byte, so one-byte words need no lookup.
  static constexpr WordId kFirstLongWord = 256;

  Vocabulary();

  // The number of a word of two bytes or more, new or known.
  WordId Intern(const char* word, std::size_t length);
  // One past the highest number given so far.
  WordId End() const { return kFirstLongWord + static_cast<WordId>(starts_.size()); }

  // Calls found(id) once for every word of two bytes or more in which the pattern occurs.
  template <class Found>
  void ForEachWordContaining(const Text& pattern, Found found) const;

  std::uint64_t BytesUsed() const;
  void WriteTo(IndexWriter& out) const;
  // The words as written, numbered as before; false, leaving this one as it was, when they are
  // not the words of a vocabulary.
  bool ReadFrom(IndexReader& in);
  // The bytes of a word of two bytes or more.
  const char* Spelling(WordId id, std::size_t& length) const;

 private:
  static std::uint32_t Bigram(const char* at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(at[0])) << 8 |
           static_cast<unsigned char>(at[1]);
  }
  std::uint32_t Find(const char* word, std::size_t length, std::uint64_t hash) const;
  void Grow();

  Text bytes_;                  // the long words one after the other
  List<std::uint32_t> starts_;  // where each long word starts in bytes_
  List<std::uint32_t> slots_;   // open addressing: long word index + 1, 0 for a free slot
  List<List<WordId>>
      byBigram_;  // for each pair of bytes, the long words that hold it; made with the first
  std::uint64_t bigramBytes_ = 0;  // what the lists of byBigram_ hold allocated
};

template <class Found>
void Vocabulary::ForEachWordContaining(const Text& pattern, Found found) const {
  if (pattern.size() < 2 || byBigram_.empty()) return;
  // The rarest pair of the pattern gives the fewest words to check.
  const List<WordId>* fewest = &byBigram_[Bigram(pattern.data())];
  for (std::size_t i = 1; i + 1 < pattern.size(); ++i) {
    const List<WordId>& words = byBigram_[Bigram(pattern.data() + i)];
    if (words.size() < fewest->size()) fewest = &words;
  }
  for (const WordId id : *fewest) {
    std::size_t length = 0;
    const char* word = Spelling(id, length);
    if (pattern.size() == 2 ||
        std::search(word, word + length, pattern.begin(), pattern.end()) != word + length) {
      found(id);
    }
  }
}
