// The line reading rules, as a table of file contents and the lines they read as.
#include "runtime/line_reader.h"

#include <gtest/gtest.h>

namespace {

// Hands out the text a few bytes at a time, so that rules across buffer refills are exercised too.
class TextSource : public ByteSource {
 public:
  TextSource(Text text, std::size_t chunk) : text_(std::move(text)), chunk_(chunk) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override {
    std::size_t count = std::min({capacity, chunk_, text_.size() - offset_});
    text_.copy(buffer, count, offset_);
    offset_ += count;
    return count;
  }

 private:
  Text text_;
  std::size_t chunk_;
  std::size_t offset_ = 0;
};

List<Text> ReadAll(const Text& contents, std::size_t chunk) {
  TextSource source(contents, chunk);
  LineReader reader(source);
  List<Text> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  return lines;
}

struct Case {
  Text contents;
  List<Text> lines;
};

TEST(LineReader, ReadsLinesByTheLineEndRules) {
  const Case cases[] = {
      {"A\r\nB", {"A", "B"}},
      {"A\nB\r\n", {"A\nB"}},
      {"A\n\rB\r\n", {"A\n\rB"}},
      {"A\r\rB", {"A", "", "B"}},
      {"A\r\n\x1A"
       "rest",
       {"A"}},
      {"", {}},
      {"\x1A"
       "A\r\n",
       {}},
      {"A\rB\r", {"A", "B"}},
      {"A\n\n\rB\rC", {"A\n\n\rB", "C"}},
      {"A\n\r\rB", {"A\n\r", "B"}},
      {Text("\0H\0i\0\r\n", 7), {"Hi"}},
      {Text("A\r\n\0", 5), {"A", ""}},
      {Text("A\r\0\nB", 5), {"A", "\nB"}},  // a NUL is skipped, yet it stands between the bytes
      {Text("A\n\0\rB", 5), {"A\n", "B"}},
      {"\r\n\r\n", {"", ""}},
      {"tail without end", {"tail without end"}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{4096}}) {
      EXPECT_EQ(ReadAll(c.contents, chunk), c.lines)
          << "contents: " << c.contents << " chunk " << chunk;
    }
  }
}

TEST(LineReader, ReadsAVeryLongLineWhole) {
  const Text longLine(300000, 'x');
  EXPECT_EQ(ReadAll(longLine + "\r\nnext", 70000), (List<Text>{longLine, "next"}));
}

}  // namespace
