// Normalisation: the worked examples, byte for byte, and the properties the word matching needs.
#include "reply/normalise.h"

#include <gtest/gtest.h>

namespace {

// Both strings become Text from plain C strings, so a case cannot hold a NUL byte: it would end
// the text there.
struct Case {
  const char* text;
  const char* normalised;
};

// Cyrillic texts are written as code page 866 bytes.
const Case kCases[] = {
    {"Hello, world!!", "HELO WORLD"},
    {"  ...Ok?? 100% ;-) ", "OK 10"},
    {"ok: 12:30 [x] (y)", "OK: 12:30 [X] Y"},
    {"x=1<2>3", "X 1 2 3"},
    {"aaAA", "AA"},
    {"\x8F\xE0\xA8\xA2\xA5\xE2, \xF1\xAB\xAA\xA0!", "\x8F\x90\x88\x82\x85\x92 \x85\x8B\x8A\x80"},
    {"\x8A\xAE\xE8\xAA\xA0 \xE3\xE8\xAB\xA0... \x80\xA0\xA0!",
     "\x8A\x8E\x98\x8A\x80 \x93\x98\x8B\x80 \x80\x80"},
    {"\xF0\xF1", "\x85\x85"},
    {"", ""},
    {"  ?! ....", ""},
    {"hh", "H"},
    {"Hh", "HH"},
    {"HeLLo", "HELO"},
    {"HelLo", "HELLO"},
    {"BOOKKEEPER 1000", "BOKEPER 10"},
    {"one\ttwo", "ONE TWO"},
    {"MAIL: MAIL", "MAIL: MAIL"},
    {"\x7F\xB0\xDF\xF2\xFF", "\x7F\xB0\xDF\xF2\xFF"},
    {"HH", "H"},
};

TEST(NormalizeText, GivesTheNormalisedForm) {
  for (const Case& c : kCases) EXPECT_EQ(NormalizeText(c.text), c.normalised) << "text: " << c.text;
}

// The second text starts with the byte the first one ended on. If the previous byte outlived a
// call, "cat" would lose its c and give "AT".
TEST(NormalizeText, StartsEveryCallAfresh) {
  EXPECT_EQ(NormalizeText("abc"), "ABC");
  EXPECT_EQ(NormalizeText("cat"), "CAT");
}

TEST(UpcaseChar, MapsEveryLetterRowAndLeavesTheRest) {
  // The counter is wider than a byte, so it can reach 256 and end the loop.
  for (unsigned byte = 0; byte < 256; ++byte) {
    unsigned expected = byte;
    if ((byte >= 0x61 && byte <= 0x7A) || (byte >= 0xA0 && byte <= 0xAF)) expected = byte - 0x20;
    // This row moves by 0x50 because the small letters lie in two runs and their capitals in one:
    // 0xAF gives 0x8F and 0xE0 gives 0x90.
    if (byte >= 0xE0 && byte <= 0xEF) expected = byte - 0x50;
    if (byte == 0xF0 || byte == 0xF1) expected = 0x85;
    EXPECT_EQ(UpcaseChar(byte), expected) << "byte " << byte;
  }
}

}  // namespace
