// The bits of each entry follow the matching rule of the word list: an entry of two bytes or more
// is found in every word that holds it; an entry of one byte only in the one-byte word itself,
// which the index keeps only where it stands between two other words; an empty entry nowhere.
#include "conversation/entry_masks.h"

#include "conversation/word_list.h"

void EntryMasks::Clear() {
  for (const WordId id : withRow_) rowOf_[id] = 0;
  withRow_.clear();
  bits_.clear();
}

std::uint64_t* EntryMasks::RowFor(WordId id) {
  if (rowOf_[id] == 0) {
    rowOf_[id] = static_cast<std::uint32_t>(bits_.size() / groups_);
    withRow_.push_back(id);
    bits_.resize(bits_.size() + groups_, 0);
  }
  return bits_.data() + rowOf_[id] * groups_;
}

bool EntryMasks::Build(const Vocabulary& vocabulary, const Text* const (&texts)[kLists], std::uint64_t byteLimit) {
  Clear();
  WordList lists[kLists];
  std::size_t entries = 0;
  for (int l = 0; l < kLists; ++l) {
    lists[l].SplitWords(*texts[l]);
    entries += static_cast<std::size_t>(lists[l].WordCount());
  }
  groups_ = (entries + 63) / 64;
  rowOf_.resize(vocabulary.End(), 0);
  listBits_.assign(kLists * groups_, 0);
  bits_.assign(groups_, 0);
  std::size_t entry = 0;
  for (int l = 0; l < kLists; ++l) {
    canMatch_[l] = false;
    for (Count w = 0; w < lists[l].WordCount(); ++w, ++entry) {
      const std::size_t group = entry / 64;
      const std::uint64_t bit = std::uint64_t{1} << (entry % 64);
      listBits_[static_cast<std::size_t>(l) * groups_ + group] |= bit;
      bool overflow = false;
      const auto mark = [&](WordId id) {
        overflow = overflow || bits_.size() * sizeof(std::uint64_t) > byteLimit;
        if (overflow) return;
        RowFor(id)[group] |= bit;
        canMatch_[l] = true;
      };
      const Text& word = lists[l].Word(w);
      if (word.size() == 1) mark(ByteAt(word, 0));
      vocabulary.ForEachWordContaining(word, mark);
      if (overflow) {
        Clear();
        return false;
      }
    }
  }
  return true;
}
