// Tests of the code page 866 tables, the screen glyphs and the UTF-8
// encoder/decoder that the console layer relies on.
#include "runtime/cp866.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Lies above 0x10FFFF, so it cannot be mistaken for a decoded code point.
constexpr char32_t kInvalid = 0xFFFFFFFF;  // marks an Invalid in decode results

// Decodes a whole byte string, feeding a byte again when the decoder asks.
std::vector<char32_t> Decode(const Text& bytes) {
  std::vector<char32_t> decoded;
  Utf8Decoder decoder;
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t codePoint = 0;
    const auto result = decoder.Feed(static_cast<unsigned char>(bytes[i]), codePoint);
    // Without this step a byte that breaks a sequence would be lost, and the cases that expect it
    // after kInvalid would fail.
    if (!decoder.Reprocess()) ++i;
    if (result == Utf8Decoder::Result::CodePoint) decoded.push_back(codePoint);
    if (result == Utf8Decoder::Result::Invalid) decoded.push_back(kInvalid);
  }
  // Input that stops in the middle of a sequence fails here, so each case must end with its last
  // sequence completed or rejected.
  EXPECT_FALSE(decoder.Pending());
  return decoded;
}

TEST(Cp866Table, EveryByteRoundTripsThroughUnicode) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    unsigned char back = 0;
    // This also shows that the table has no duplicates: the search returns the first match, so a
    // repeated code point would come back as the lower byte.
    ASSERT_TRUE(UnicodeToCp866(Cp866ToUnicode(byte), back)) << b;
    EXPECT_EQ(back, byte) << b;
  }
}

TEST(Cp866Table, SpotChecksAcrossTheRanges) {
  // Mostly the first and last bytes of each table block, where a missing or extra entry would
  // shift the values. 0xF9 and 0xFA are two similar dots that are easily swapped.
  const struct {
    unsigned char byte;
    char32_t codePoint;
  } cases[] = {
      {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x0410}, {0x9F, 0x042F}, {0xA0, 0x0430},
      {0xAF, 0x043F}, {0xB0, 0x2591}, {0xC5, 0x253C}, {0xDB, 0x2588}, {0xDF, 0x2580},
      {0xE0, 0x0440}, {0xEF, 0x044F}, {0xF0, 0x0401}, {0xF1, 0x0451}, {0xF9, 0x2219},
      {0xFA, 0x00B7}, {0xFC, 0x2116}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp866ToUnicode(c.byte), c.codePoint) << int{c.byte};
  }
}

TEST(Cp866Table, CodePointsWithoutACp866Form) {
  // 0x0080 and 0x00FF are code points here, not bytes: 0x0080 is the first value to reach the
  // table search. 0x0402 falls in a gap between listed Cyrillic letters.
  for (const char32_t codePoint : {0x0080, 0x00FF, 0x0402, 0x20AC, 0x1F600}) {
    unsigned char byte = 0;
    EXPECT_FALSE(UnicodeToCp866(codePoint, byte)) << unsigned{codePoint};
  }
}

TEST(Cp866Glyph, ControlBytesShowAsSymbols) {
  const struct {
    unsigned char byte;
    char32_t glyph;
  } cases[] = {
      {0x00, 0x0020}, {0x01, 0x263A}, {0x07, 0x2022}, {0x0A, 0x25D9},
      {0x0D, 0x266A}, {0x1B, 0x2190}, {0x1F, 0x25BC}, {0x7F, 0x2302},
      {0x20, 0x0020}, {0x41, 0x0041}, {0x80, 0x0410}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp866Glyph(c.byte), c.glyph) << int{c.byte};
  }
}

TEST(Cp866Glyph, NoByteReachesTheTerminalAsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    const char32_t glyph = Cp866Glyph(static_cast<unsigned char>(b));
    // The range 0x7F-0x9F is excluded too, as it holds DEL and the C1 controls. Byte 0xFF passes
    // with 0xA0, just above it.
    EXPECT_TRUE(glyph >= 0x20 && (glyph < 0x7F || glyph > 0x9F)) << b;
  }
}

TEST(Utf8Decoder, DecodesValidAndRejectsMalformedSequences) {
  // Some literals are split because a hex escape takes in every hex digit that follows, and A and
  // B are hex digits. The overlong four-byte case spells 0x20AC, which needs only three bytes.
  const struct {
    const char* name;
    Text bytes;
    std::vector<char32_t> expected;
  } cases[] = {
      {"one byte", "A", {0x41}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE2\x82\xAC", {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
      {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
      {"overlong two bytes", "\xC0\xAF", {kInvalid}},
      {"overlong three bytes", "\xE0\x80\xAF", {kInvalid}},
      {"overlong four bytes", "\xF0\x82\x82\xAC", {kInvalid}},
      {"surrogate", "\xED\xA0\x80", {kInvalid}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", {kInvalid}},
      {"stray continuation",
       "A\x80"
       "B",
       {0x41, kInvalid, 0x42}},
      {"byte never used", "\xFF", {kInvalid}},
      {"truncated, ASCII kept",
       "\xE2\x82"
       "A",
       {kInvalid, 0x41}},
      {"truncated by a lead byte", "\xC3\xC3\xA9", {kInvalid, 0xE9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.expected) << c.name;
  }
}

TEST(Utf8Decoder, BrokenSequenceHandsItsLastByteBack) {
  Utf8Decoder decoder;
  char32_t codePoint = 0;
  EXPECT_EQ(decoder.Feed(0xE2, codePoint), Utf8Decoder::Result::NeedMore);
  EXPECT_TRUE(decoder.Pending());
  // The 'A' ends the sequence that 0xE2 opened but is not used up, so the same byte is fed again
  // below and then decodes normally.
  EXPECT_EQ(decoder.Feed('A', codePoint), Utf8Decoder::Result::Invalid);
  EXPECT_TRUE(decoder.Reprocess());
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(decoder.Feed('A', codePoint), Utf8Decoder::Result::CodePoint);
  EXPECT_FALSE(decoder.Reprocess());
  EXPECT_EQ(codePoint, U'A');
}

TEST(Utf8Conversion, EveryCp866ByteSurvivesTheTripThroughUtf8) {
  Text all;
  // Control bytes survive because the conversion uses Cp866ToUnicode. Through Cp866Glyph, 0x01
  // would become 0x263A and return as '?'.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToCp866(Cp866ToUtf8(all)), all);
}

TEST(Utf8Conversion, EncodesEachLength) {
  // The values sit on both sides of each length change: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
  // 0x10000.
  const struct {
    char32_t codePoint;
    Text utf8;
  } cases[] = {
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},    // surrogate: U+FFFD
      {0x110000, "\xEF\xBF\xBD"},  // beyond Unicode: U+FFFD
  };
  for (const auto& c : cases) {
    // A new Text for each case, since AppendUtf8 adds to what is already there.
    Text out;
    AppendUtf8(out, c.codePoint);
    EXPECT_EQ(out, c.utf8) << unsigned{c.codePoint};
  }
}

TEST(Utf8Conversion, UnmappableAndBrokenInputBecomesQuestionMarks) {
  EXPECT_EQ(Utf8ToCp866("Привет, ёлка! €"), "\x8F\xE0\xA8\xA2\xA5\xE2, \xF1\xAB\xAA\xA0! ?");
  // The overlong pair C0 AF gives one '?', and the two bytes left over at the end give one more,
  // not two.
  EXPECT_EQ(Utf8ToCp866("\xC0\xAF"
                        "A\xE2\x82"),
            "?A?");
}

}  // namespace
