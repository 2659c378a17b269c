// The word list of a normalised text and the count of its words found in a normalised memory line.
// The list grows with the text, so texts of any number of words are counted whole.
#pragma once

#include "runtime/text.h"

class WordList {
 public:
  // Replaces the list by the words of a normalised text; the empty text gives one empty word.
  void SplitWords(const Text& text);
  // How many words of the list occur in the line: a word of two bytes or more anywhere, also
  // inside a longer word; a word of one byte, or an empty one, only between two spaces.
  Count CountMatches(const Text& line) const;

  Count WordCount() const { return static_cast<Count>(words_.size()); }
  const Text& Word(Count index) const { return words_[static_cast<std::size_t>(index)]; }

 private:
  List<Text> words_;
  List<Text> patterns_;  // what is searched for each word
};
