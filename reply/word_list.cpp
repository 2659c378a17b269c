// Word splitting and match counting.
#include "reply/word_list.h"

#include "runtime/text_ops.h"

void WordList::SplitWords(const Text& text) {
  words_.clear();
  patterns_.clear();
  words_.push_back(Text());
  for (const char byte : text) {
    if (byte == ' ')
      words_.push_back(Text());
    else
      words_.back().push_back(byte);
  }
  // A one-byte word such as "I" becomes " I ", so it is missed at either end of a line; an empty
  // word becomes two spaces.
  for (const Text& word : words_) patterns_.push_back(word.size() > 1 ? word : " " + word + " ");
}

Count WordList::CountMatches(const Text& line) const {
  Count count = 0;
  // A repeated word counts once per repetition.
  for (const Text& pattern : patterns_) {
    if (ContainsText(line, pattern)) ++count;
  }
  return count;
}
