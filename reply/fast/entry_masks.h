// The word lists of one exchange turned into bits on the vocabulary: entry e of the three lists
// together is bit e, and each word of the memory gets the bits of the entries found in it. A line
// then finds an entry when one of its indexed words carries that entry's bit.
#pragma once

#include <cstdint>

#include "reply/fast/vocabulary.h"
#include "runtime/text.h"

class EntryMasks {
 public:
  static constexpr int kLists = 3;

  // One distinct entry of a list: how many times the list holds it, and the words that carry it.
  struct Term {
    int list = 0;
    int repeats = 0;
    std::size_t wordsBegin = 0;
    std::size_t wordsEnd = 0;
  };

  // The word lists of the texts, in the order of the scoring passes. False when the bits would
  // need more than byteLimit bytes; then nothing is set.
  bool Build(const Vocabulary& vocabulary, const Text* const (&texts)[kLists],
             std::uint64_t byteLimit);

  // 64-bit groups per word: entry e is bit e % 64 of group e / 64.
  std::size_t Groups() const { return groups_; }
  // The groups of every word, word after word: those of word id start at id * Groups().
  const std::uint64_t* Bits() const { return bits_.data(); }
  // Which bits belong to the entries of list l.
  const std::uint64_t* ListBits(int list) const {
    return listBits_.data() + static_cast<std::size_t>(list) * groups_;
  }
  // True when some entry of list l is found in some word of the memory.
  bool ListCanMatch(int list) const { return canMatch_[list]; }
  // The words that carry any entry's bit.
  const List<WordId>& Marked() const { return marked_; }
  // Whether the word carries any entry's bit: one bit a word, so that the scoring of a line seldom
  // reaches into the larger table of Bits().
  bool Carries(WordId id) const { return carriers_[id / 64] >> (id % 64) & 1; }
  // The distinct entries of the three lists, list after list.
  const List<Term>& Terms() const { return terms_; }
  const WordId* WordsBegin(const Term& term) const { return termWords_.data() + term.wordsBegin; }
  const WordId* WordsEnd(const Term& term) const { return termWords_.data() + term.wordsEnd; }

 private:
  void Clear();
  // Room for the bits of entries entries over the vocabulary; false when it would take more than
  // byteLimit.
  bool Reserve(std::size_t vocabularyEnd, std::size_t entries, std::uint64_t byteLimit);
  // Sets the entry's bit for every word that carries it; a new term also takes those words.
  void MarkEntry(const Vocabulary& vocabulary, int list, const Text& word, std::size_t entry,
                 bool newTerm);

  std::size_t groups_ = 1;
  List<std::uint64_t> bits_;
  List<WordId> marked_;  // the words with bits set, to clear them for the next exchange
  List<std::uint64_t> carriers_;
  List<std::uint64_t> listBits_;
  bool canMatch_[kLists] = {};
  List<Term> terms_;
  List<WordId> termWords_;
};
