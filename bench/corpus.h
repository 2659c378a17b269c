// The benchmark's dialogue-like memories: runs of 20 to 400 lines between "---" lines, each run in
// English or in Russian (code page 866), words drawn by Zipf's law from a fixed seeded lexicon.
#pragma once

#include <cstdint>
#include <random>

#include "runtime/text.h"

class Corpus {
 public:
  explicit Corpus(std::uint32_t seed);

  // One utterance as a person would type it: a capital first letter, commas, an end sign.
  Text Line(bool russian);
  // Writes a memory of the given number of lines, CR LF ended, to the file.
  void WriteMemory(const Text& path, std::uint64_t lines);

  // The most frequent words of a language, as typed (small letters).
  List<Text> CommonWords(bool russian, std::size_t count) const;
  // The most frequent two-letter words of both languages together.
  List<Text> CommonTwoLetterWords(std::size_t count) const;
  // Words that no line of the memory holds, not even inside a longer word.
  Text LackingLine();

 private:
  struct Language {
    List<Text> words;  // by rank
    std::discrete_distribution<std::size_t> zipf;
  };
  Text Word(Language& language);

  std::mt19937 engine_;
  Language english_;
  Language russian_;
};
