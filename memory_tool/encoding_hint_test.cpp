// Files that are not UTF-8: the place of the first broken sequence, the conversion by the system,
// and the guess of the character set for the hint.
#include "memory_tool/encoding_hint.h"

#include <gtest/gtest.h>
#include <map>

#include "runtime/charset_conversion.h"

namespace {

// The system converts only to UTF-8, so the way back is built from its answer for every byte.
Text Encoded(const Text& utf8, const char* charset) {
  std::map<Text, char> bytes;
  // Only bytes from 0x80 up are asked for, since ASCII is copied as it stands below. A byte the
  // character set does not define gives no Done and so gets no entry.
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    Text decoded;
    std::size_t failedAt = 0;
    const Text one(1, static_cast<char>(byte));
    if (platform::ConvertToUtf8(charset, one, decoded, failedAt) == platform::Conversion::Done) {
      bytes.emplace(decoded, static_cast<char>(byte));
    }
  }
  Text encoded;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length of the character: the 0xD0 that starts "П" is below 0xE0, so
    // two bytes are taken.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const Text character = utf8.substr(i, length);
    // at() throws for a character the set lacks, so a text that cannot be encoded stops the test
    // instead of losing letters.
    encoded += length == 1 ? character.front() : bytes.at(character);
    i += length;
  }
  return encoded;
}

// Mostly small letters in words of three or more, as the guess needs; "ё" lies outside the run of
// the other small letters and is scored by a test of its own.
const Text kRussian = "Привет! Как дела? Хорошо, спасибо, а у тебя?\nНормально, пойдём гулять.\n";

TEST(EncodingHint, FirstInvalidUtf8IsFoundAtItsLineAndColumn) {
  EXPECT_EQ(FirstInvalidUtf8("ok\r\nабв\n"), std::nullopt);
  const struct {
    Text bytes;
    Count line, column;
  } cases[] = {
      {"ab\xFF", 1, 3},
      {"a\r\nб\rв\nгд\xD0x", 4, 3},
      {"abc\xD0", 1, 4},
      {"\xED\xA0\x80", 1, 1},
  };
  for (const auto& c : cases) {
    const std::optional<TextPlace> place = FirstInvalidUtf8(c.bytes);
    ASSERT_TRUE(place.has_value()) << c.bytes;
    EXPECT_EQ(place->line, c.line) << c.bytes;
    EXPECT_EQ(place->column, c.column) << c.bytes;
  }
}

TEST(EncodingHint, ConversionNamesTheFirstUndefinedByteAndUnknownCharsets) {
  Text utf8;
  std::size_t failedAt = 0;
  EXPECT_EQ(
      platform::ConvertToUtf8("windows-1251", Encoded(kRussian, "windows-1251"), utf8, failedAt),
      platform::Conversion::Done);
  EXPECT_EQ(utf8, kRussian);
  EXPECT_EQ(platform::ConvertToUtf8("windows-1251", "ab\x98", utf8, failedAt),
            platform::Conversion::InvalidInput);
  // A byte offset from 0: "a" and "b" were converted before it.
  EXPECT_EQ(failedAt, 2u);
  EXPECT_EQ(platform::ConvertToUtf8("no-such-charset", "ab", utf8, failedAt),
            platform::Conversion::UnknownCharset);
}

TEST(EncodingHint, TheCharsetTheTextIsInComesFirst) {
  for (const char* charset : {"windows-1251", "koi8-r", "cp866"}) {
    const List<Text> likely = LikelyCharsets(Encoded(kRussian, charset));
    ASSERT_FALSE(likely.empty()) << charset;
    EXPECT_EQ(likely.front(), charset);
  }
  // Each accented letter is a run of one, so none counts as part of a whole word and the Western
  // names come back unscored.
  EXPECT_EQ(LikelyCharsets("Caf\xE9 cr\xE8me, na\xEFve").front(), "windows-1252");
  const Text hint = CharsetHint(Encoded(kRussian, "koi8-r"));
  // Just the first name is compared, 12 characters of lead-in and 6 of name; which others follow
  // is left open.
  EXPECT_EQ(hint.substr(0, 18), "; it may be koi8-r");
  EXPECT_NE(hint.find("try --encoding koi8-r"), Text::npos);
}

}  // namespace
