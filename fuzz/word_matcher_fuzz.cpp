// Fuzzes the word list against a plain model: every space opens a new word; a word of two bytes or
// more is found anywhere in the line, a shorter one only with a space on either side. Texts come
// both as the fuzzer gives them and normalised, as the program gives them.
#include "fuzz/fuzz_check.h"
#include "reply/normalise.h"
#include "reply/word_list.h"

namespace {

List<Text> ModelWords(const Text& text) {
  List<Text> words(1);
  for (const char byte : text) {
    if (byte == ' ')
      words.emplace_back();
    else
      words.back().push_back(byte);
  }
  return words;
}

bool Occurs(const Text& pattern, const Text& line) {
  for (std::size_t start = 0; start + pattern.size() <= line.size(); ++start) {
    std::size_t same = 0;
    while (same < pattern.size() && line[start + same] == pattern[same]) ++same;
    if (same == pattern.size()) return true;
  }
  return false;
}

Count ModelMatches(const List<Text>& words, const Text& line) {
  Count count = 0;
  for (const Text& word : words)
    count += Occurs(word.size() > 1 ? word : " " + word + " ", line) ? 1 : 0;
  return count;
}

void Check(const Text& text, const Text& line) {
  WordList list;
  list.SplitWords(text);
  const List<Text> words = ModelWords(text);
  Require(list.WordCount() == static_cast<Count>(words.size()), "one word more than spaces");
  for (std::size_t i = 0; i < words.size(); ++i)
    Require(list.Word(static_cast<Count>(i)) == words[i], "the words in order");
  Require(list.CountMatches(line) == ModelMatches(words, line), "the count of the model");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const Text text = input.Bytes(input.Byte());
  const Text line = input.Rest();
  Check(text, line);
  Check(NormalizeText(text), NormalizeText(line));
  return 0;
}
