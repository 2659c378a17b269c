// Word splitting and match counting, with the rules for one-byte words and words inside words.
#include "reply/word_list.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* words;
  const char* line;
  Count count;
};

TEST(WordList, CountsTheWordsFoundInALine) {
  // Each word of the list counts at most once, however often the line has it: LIKE LIKE LIKE gives
  // 1, while three NO entries all match inside NOTHING and give 3. "YES I" gives 0 because no
  // space follows the I. The empty word is searched as two adjacent spaces, which no line here
  // has.
  const Case cases[] = {
      {"I LIKE CATS", "DO YOU LIKE CATS", 2},
      {"I LIKE CATS", "I LIKE DOGS", 1},
      {"I LIKE CATS", "SO I THINK", 1},
      {"I LIKE CATS", "THAT IS IT", 0},
      {"I LIKE CATS", "BOBCATS ARE WILD", 1},
      {"I LIKE CATS", "YES I", 0},
      {"I LIKE CATS", "I", 0},
      {"I LIKE CATS", "LIKE LIKE LIKE", 1},
      {"NO NO NO", "I SAID NO", 3},
      {"NO NO NO", "NOTHING", 3},
      {"NO NO NO", "NO", 3},
      {"", "ANY LINE AT ALL", 0},
      {"", "", 0},
      {"HI", "", 0},
      {"\x9F \x8B\x9E\x81\x8B\x9E \x97\x80\x89", "\x80 \x9F \x8B\x9E\x81\x8B\x9E \x8A\x8E\x94\x85",
       2},
      {"\x9F \x8B\x9E\x81\x8B\x9E \x97\x80\x89", "\x9F \x92\x8E\x86\x85", 0},
  };
  // One list serves all cases, so words left from an earlier split would raise later counts.
  WordList list;
  for (const Case& c : cases) {
    list.SplitWords(c.words);
    EXPECT_EQ(list.CountMatches(c.line), c.count) << c.words << " in " << c.line;
  }
}

TEST(WordList, ASplitLeavesNothingOfThePreviousOne) {
  WordList list;
  list.SplitWords("I LIKE CATS");
  list.SplitWords("YES");
  ASSERT_EQ(list.WordCount(), 1);
  EXPECT_EQ(list.Word(0), "YES");
  list.SplitWords("");
  ASSERT_EQ(list.WordCount(), 1);
  EXPECT_EQ(list.Word(0), "");
}

TEST(WordList, HoldsAnyNumberOfWords) {
  Text text = "W";
  for (int i = 0; i < 99; ++i) text += " W";
  WordList list;
  list.SplitWords(text);
  EXPECT_EQ(list.WordCount(), 100);
  // The pattern " W " occurs once in the line, but each of the 100 equal words finds it.
  EXPECT_EQ(list.CountMatches("A W B"), 100);
}

}  // namespace
