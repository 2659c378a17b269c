// The import decoder: line ends, code page 866 bytes and refused characters with their places,
// whether a file arrives in one block or byte by byte.
#include "memory_tool/import_decoder.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

class Collected : public ImportLines {
 public:
  void Line(const Text& line) override { lines.push_back(line); }
  void Refused(const RefusedCharacter& refused) override {
    places.push_back(std::to_string(refused.line) + ":" + std::to_string(refused.column));
  }
  List<Text> lines;
  List<Text> places;
};

struct Case {
  const char* name;
  SourceEncoding encoding;
  Text input;
  List<Text> lines;
  List<Text> refusedAt;
};

// In the broken sequence, the z ends the pending 0xD0, which is refused at column 1, and is then
// fed again as column 2. Columns count source characters, not written bytes: the ellipsis writes
// three bytes but takes column 3 alone, the emoji writes nothing and takes 4, so the character
// after it is refused at 1:5.
const Case kCases[] = {
    {"CR LF, CR and LF", SourceEncoding::Utf8, "a\r\nb\rc\nd", {"a", "b", "c", "d"}, {}},
    {"empty lines stay", SourceEncoding::Utf8, "\n\r\n\r", {"", "", ""}, {}},
    {"byte order mark", SourceEncoding::Utf8, "\xEF\xBB\xBFhi\n", {"hi"}, {}},
    {"Cyrillic to code page 866",
     SourceEncoding::Utf8,
     "\xD0\x81\xD1\x91 \xE2\x96\x91\n",
     {"\xF0\xF1 \xB0"},
     {}},
    {"a character without a form",
     SourceEncoding::Utf8,
     "ok\nx\xE2\x82\xAC\n",
     {"ok", "x"},
     {"2:2"}},
    {"broken sequence then a letter", SourceEncoding::Utf8, "\xD0z\n", {"z"}, {"1:1"}},
    {"truncated at the end", SourceEncoding::Utf8, "ab\xE2\x96", {"ab"}, {"1:3"}},
    {"NUL", SourceEncoding::Utf8, "a\0b"s, {"ab"}, {"1:2"}},
    {"end mark before the end", SourceEncoding::Utf8, "a\x1A\nb\n", {"a", "b"}, {"1:2"}},
    {"final end mark", SourceEncoding::Cp866, "\x8F\xE0\r\n\x1A", {"\x8F\xE0"}, {}},
    {"plain forms count as the characters they stand for",
     SourceEncoding::Utf8,
     "\xE2\x80\x9C"
     "a\xE2\x80\xA6\xF0\x9F\x98\x80\xE4\xB8\xAD\n",
     {"\"a..."},
     {"1:5"}},
};

Collected Decode(const Case& c, std::size_t blockSize) {
  Collected collected;
  ImportDecoder decoder(c.encoding, false, collected);
  for (std::size_t i = 0; i < c.input.size(); i += blockSize)
    decoder.Feed(c.input.data() + i, std::min(blockSize, c.input.size() - i));
  decoder.Finish();
  return collected;
}

TEST(ImportDecoder, SplitsLinesAndRefusesWhatTheMemoryCannotHold) {
  for (const Case& c : kCases) {
    // Blocks of one byte split multi-byte sequences and CR LF between calls of Feed, so the
    // pending state has to carry over; 1000 exceeds the length of every input, so the text goes in
    // at once.
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{1000}}) {
      const Collected collected = Decode(c, blockSize);
      EXPECT_EQ(collected.lines, c.lines) << c.name << ", blocks of " << blockSize;
      EXPECT_EQ(collected.places, c.refusedAt) << c.name << ", blocks of " << blockSize;
    }
  }
}

TEST(ImportDecoder, ReplacesRefusedCharactersWithQuestionMarks) {
  Collected collected;
  ImportDecoder decoder(SourceEncoding::Utf8, true, collected);
  // The s suffix keeps the bytes after the NUL, where a plain literal would be cut. The euro sign,
  // the lone 0xFF and the NUL give one '?' each; nothing follows the last 0x1A, so Finish drops it
  // without a mark.
  const Text input = "a\xE2\x82\xAC\xFF\0b\x1A"s;
  decoder.Feed(input.data(), input.size());
  decoder.Finish();
  EXPECT_EQ(collected.lines, List<Text>{"a???b"});
  EXPECT_TRUE(collected.places.empty());
}

}  // namespace
