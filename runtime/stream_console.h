// The console when standard input and output are files or pipes: input bytes are taken as if typed
// and each line is echoed after its prompt; output is plain text with CR LF line ends, no colours.
// Each side also pairs with a terminal on the other side.
#pragma once

#include <cstddef>

#include "buffer_sizes.h"
#include "runtime/paired_console.h"
#include "runtime/run_error.h"

// Which character set the standard streams carry: code page 866 itself, or UTF-8 from the locale.
enum class Charset { Cp866, Utf8 };

class StandardStreams {
 public:
  virtual ~StandardStreams() = default;
  // got is 0 when standard input has no byte left.
  virtual RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual RunError WriteOutput(const char* data, std::size_t length) = 0;
};

// Redirected output.
class StreamScreen : public ConsoleScreen {
 public:
  StreamScreen(StandardStreams& streams, Charset charset) : streams_(streams), charset_(charset) {}

  void SetTextColor(int) override {}
  void ClearScreen() override {}
  void ShowText(const Text& text) override;
  void EndLine() override;
  bool IsConsole() const override { return false; }

 private:
  void Write(const Text& bytes);

  StandardStreams& streams_;
  Charset charset_;
};

// Redirected input, taken as if typed.
class StreamKeyboard : public ConsoleKeyboard {
 public:
  StreamKeyboard(StandardStreams& streams, Charset charset)
      : streams_(streams), charset_(charset) {}

  Text ReadLine(ConsoleScreen& output) override;
  bool IsConsole() const override { return false; }

 private:
  bool NextRawByte(unsigned& byte);
  Text ReadRawLine();

  StandardStreams& streams_;
  Charset charset_;
  char buffer_[kStreamReadBufferSize];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool skipLineFeed_ = false;  // a LF right after a CR belongs to that line end
};

// Both sides redirected. The sides are members of a base so that they exist before the pairing.
struct StreamSides {
  StreamSides(StandardStreams& streams, Charset charset)
      : screen(streams, charset), keyboard(streams, charset) {}
  StreamScreen screen;
  StreamKeyboard keyboard;
};

class StreamConsole : private StreamSides, public PairedConsole {
 public:
  StreamConsole(StandardStreams& streams, Charset charset)
      : StreamSides(streams, charset), PairedConsole(screen, keyboard) {}
};
