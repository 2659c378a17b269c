// The tools' output over the platform's two streams. Results are gathered into large writes, since
// an export can run to millions of lines. A failed write stops nothing here: the tool asks for the
// failure at its next step, so that it can end its own way and undo what it must.
#include "runtime/tool_output.h"

#include "runtime/cp866.h"
#include "runtime/stream_console.h"
#include "runtime/tool_platform.h"

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

Text results;
OutputFailure resultsFailure;
bool progressShown = false;  // a line rewritten in place stands on standard error

bool IsControl(unsigned byte) { return byte < 0x20 || byte == 0x7F; }

// Messages that cannot be written have nowhere else to go, so their failure is passed over.
void WriteMessageBytes(const Text& bytes) {
  bool readerGone = false;
  platform::WriteToolStream(platform::ToolStream::Messages, bytes.data(), bytes.size(), readerGone);
}

void AddResult(const Text& bytes) {
  results += bytes;
  if (results.size() >= kFlushSize) FlushResults();
}

// On a code page 866 terminal the symbols cannot be written, so control bytes become '?'.
Text ForTerminal(const Text& line, Charset charset) {
  Text shown;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(line[i]);
    if (charset == Charset::Utf8)
      AppendUtf8(shown, Cp866Glyph(byte));
    else
      shown.push_back(IsControl(byte) ? '?' : line[i]);
  }
  return shown;
}

Text WithoutControls(const Text& text) {
  Text shown = text;
  for (char& byte : shown) {
    if (IsControl(static_cast<unsigned char>(byte))) byte = '?';
  }
  return shown;
}

// The stops write through a console; for a tool it is standard error, with nothing to read.
class MessageStreams : public StandardStreams {
 public:
  RunError ReadInput(char*, std::size_t, std::size_t& got) override {
    got = 0;
    return RunError::None;
  }
  RunError WriteOutput(const char* data, std::size_t length) override {
    bool readerGone = false;
    return platform::WriteToolStream(platform::ToolStream::Messages, data, length, readerGone);
  }
};

}  // namespace

void WriteReportLine(const Text& line) {
  AddResult(ForTerminal(line, platform::TerminalCharset()) + "\n");
}

void WriteDataLine(const Text& line) {
  static const bool terminal = platform::IsTerminal(platform::ToolStream::Results);
  AddResult((terminal ? ForTerminal(line, Charset::Utf8) : Cp866ToUtf8(line)) + "\n");
}

void WriteMessageLine(const Text& line) {
  FlushResults();
  if (progressShown) WriteMessageInPlace("");
  WriteMessageBytes(WithoutControls(line) + "\n");
}

// The line is cleared to its end with the terminal's erase-in-line sequence.
void WriteMessageInPlace(const Text& line) {
  progressShown = !line.empty();
  Text rewritten = "\r";
  rewritten += WithoutControls(line);
  rewritten += "\x1b[K";
  WriteMessageBytes(rewritten);
}

bool MessagesAtTerminal() { return platform::IsTerminal(platform::ToolStream::Messages); }

// After the first failure the results are dropped.
void FlushResults() {
  if (!results.empty() && resultsFailure.error == RunError::None) {
    resultsFailure.error = platform::WriteToolStream(platform::ToolStream::Results, results.data(),
                                                     results.size(), resultsFailure.readerGone);
  }
  results.clear();
}

OutputFailure ResultsFailure() { return resultsFailure; }
void DiscardResults() { results.clear(); }

Text TextFromTerminal(const Text& typed) {
  return platform::TerminalCharset() == Charset::Utf8 ? Utf8ToCp866(typed) : typed;
}

Console& ToolConsole() {
  static MessageStreams streams;
  static StreamConsole console(streams, platform::TerminalCharset());
  return console;
}
