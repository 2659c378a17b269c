// Fuzzes the line reader against a plain model of the line rules, read from the whole file at once,
// while the reader gets the bytes in small pieces and is asked whether it is at the end once or
// twice before each line, which must consume nothing.
#include "fuzz/fuzz_check.h"
#include "runtime/line_reader.h"

namespace {

class PieceSource : public ByteSource {
 public:
  PieceSource(const Text& text, std::size_t piece) : text_(text), piece_(piece) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override {
    std::size_t count = text_.size() - offset_;
    if (count > piece_) count = piece_;
    if (count > capacity) count = capacity;
    text_.copy(buffer, count, offset_);
    offset_ += count;
    return count;
  }

 private:
  const Text& text_;
  std::size_t piece_;
  std::size_t offset_ = 0;
};

// The readable contents end at the first 0x1A. A CR ends a line unless the byte before it in the
// file is a LF of the same line; a LF right after the CR belongs to the line end; NULs are dropped.
List<Text> ModelLines(const Text& file) {
  const Text readable = file.substr(0, file.find('\x1A'));
  List<Text> lines;
  std::size_t next = 0;
  while (next < readable.size()) {
    const std::size_t lineStart = next;
    Text line;
    while (next < readable.size()) {
      const char byte = readable[next++];
      const bool afterLineFeed = next - 1 > lineStart && readable[next - 2] == '\n';
      if (byte == '\r' && !afterLineFeed) {
        if (next < readable.size() && readable[next] == '\n') ++next;
        break;
      }
      if (byte != '\0') line.push_back(byte);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  const std::size_t piece = input.Byte() % 64 + 1;
  unsigned askTwice = input.Byte();
  const Text file = input.Rest();
  PieceSource source(file, piece);
  LineReader reader(source);
  List<Text> lines;
  for (;;) {
    const bool atEnd = reader.AtEnd();
    Require((askTwice & 1) == 0 || reader.AtEnd() == atEnd, "asking for the end consumes nothing");
    askTwice = askTwice >> 1 | (askTwice & 1) << 7;
    if (atEnd) break;
    lines.push_back(reader.ReadLine());
  }
  Require(lines == ModelLines(file), "the lines of the model");
  return 0;
}
