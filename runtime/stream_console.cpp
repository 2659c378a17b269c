// Redirected standard input and output. CR and LF never occur inside a UTF-8 sequence, so a line is
// cut from the raw bytes first and converted to code page 866 whole.
#include "runtime/stream_console.h"

#include "runtime/cp866.h"
#include "runtime/stops.h"

namespace {
// Enough raw bytes for 255 characters of up to four bytes each; the rest of a longer line is
// refused.
constexpr std::size_t kMaxRawLine = 4 * (kMaxLineLength + 1);
}  // namespace

void StreamScreen::Write(const Text& bytes) {
  if (bytes.empty()) return;
  const RunError error = streams_.WriteOutput(bytes.data(), bytes.size());
  if (error != RunError::None) StopWithError(error);
}

void StreamScreen::ShowText(const Text& text) {
  Write(charset_ == Charset::Utf8 ? Cp866ToUtf8(text) : text);
}

void StreamScreen::EndLine() { Write("\r\n"); }

// A break or a termination is acted on between reads, also while bytes keep coming that end no
// line.
bool StreamKeyboard::NextRawByte(unsigned& byte) {
  if (start_ == end_) {
    CheckBreak();
    std::size_t got = 0;
    const RunError error = streams_.ReadInput(buffer_, sizeof buffer_, got);
    if (error != RunError::None) StopWithError(error);
    if (got == 0) return false;
    start_ = 0;
    end_ = got;
  }
  byte = static_cast<unsigned char>(buffer_[start_++]);
  return true;
}

Text StreamKeyboard::ReadRawLine() {
  Text raw;
  unsigned byte = 0;
  for (;;) {
    if (!NextRawByte(byte)) StopWithError(RunError::InputPastEndOfFile);
    const bool lineFeedAfterCr = skipLineFeed_ && byte == '\n';
    skipLineFeed_ = byte == '\r';
    if (lineFeedAfterCr) continue;
    if (byte == '\r' || byte == '\n') return raw;
    // NUL bytes are dropped, as the line reader drops them from the files.
    if (byte != '\0' && raw.size() < kMaxRawLine) raw.push_back(static_cast<char>(byte));
  }
}

Text StreamKeyboard::ReadLine(ConsoleScreen& output) {
  const Text raw = ReadRawLine();
  Text line = charset_ == Charset::Utf8 ? Utf8ToCp866(raw) : raw;
  if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
  output.ShowText(line);
  return line;
}
