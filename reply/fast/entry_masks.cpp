// The bits of each entry follow the matching rule of the word list: an entry of two bytes or more
// is found in every word that holds it; an entry of one byte only in the one-byte word itself,
// which the index keeps only where it stands between two other words; an empty entry nowhere.
#include "reply/fast/entry_masks.h"

#include <unordered_map>

#include "reply/word_list.h"

void EntryMasks::Clear() {
  for (const WordId id : marked_) {
    for (std::size_t g = 0; g < groups_; ++g) bits_[id * groups_ + g] = 0;
    carriers_[id / 64] = 0;
  }
  marked_.clear();
  for (bool& canMatch : canMatch_) canMatch = false;
  terms_.clear();
  termWords_.clear();
}

bool EntryMasks::Reserve(std::size_t vocabularyEnd, std::size_t entries, std::uint64_t byteLimit) {
  const std::size_t groups = (entries + 63) / 64;
  if (vocabularyEnd * groups * sizeof(std::uint64_t) > byteLimit) return false;
  if (groups != groups_ || bits_.size() < vocabularyEnd * groups)
    bits_.assign(vocabularyEnd * groups, 0);
  if (carriers_.size() * 64 < vocabularyEnd) carriers_.assign(vocabularyEnd / 64 + 1, 0);
  groups_ = groups;
  listBits_.assign(kLists * groups_, 0);
  return true;
}

void EntryMasks::MarkEntry(const Vocabulary& vocabulary, int list, const Text& word,
                           std::size_t entry, bool newTerm) {
  const std::size_t group = entry / 64;
  const std::uint64_t bit = std::uint64_t{1} << (entry % 64);
  listBits_[static_cast<std::size_t>(list) * groups_ + group] |= bit;
  const auto mark = [&](WordId id) {
    std::uint64_t& bits = bits_[id * groups_ + group];
    if (bits == 0) marked_.push_back(id);
    carriers_[id / 64] |= std::uint64_t{1} << (id % 64);
    bits |= bit;
    canMatch_[list] = true;
    if (newTerm) termWords_.push_back(id);
  };
  if (word.size() == 1) mark(ByteAt(word, 0));
  vocabulary.ForEachWordContaining(word, mark);
}

bool EntryMasks::Build(const Vocabulary& vocabulary, const Text* const (&texts)[kLists],
                       std::uint64_t byteLimit) {
  Clear();
  WordList lists[kLists];
  std::size_t entries = 0;
  for (int l = 0; l < kLists; ++l) {
    lists[l].SplitWords(*texts[l]);
    entries += static_cast<std::size_t>(lists[l].WordCount());
  }
  if (!Reserve(vocabulary.End(), entries, byteLimit)) return false;
  std::size_t entry = 0;
  for (int l = 0; l < kLists; ++l) {
    std::unordered_map<Text, std::size_t> termOf;
    for (Count w = 0; w < lists[l].WordCount(); ++w, ++entry) {
      const Text& word = lists[l].Word(w);
      const auto [term, isNew] = termOf.try_emplace(word, terms_.size());
      if (isNew) terms_.push_back(Term{l, 0, termWords_.size(), termWords_.size()});
      ++terms_[term->second].repeats;
      MarkEntry(vocabulary, l, word, entry, isNew);
      if (isNew) terms_.back().wordsEnd = termWords_.size();
    }
  }
  return true;
}
