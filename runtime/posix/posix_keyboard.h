// The keyboard of a terminal on standard input: the line read in raw mode, with the key decoder
// feeding the line editor and a terminal screen showing the line; the key prompt's one key.
// Bytes that arrive after Enter wait in the buffer for the next read, as typed-ahead keys do.
// After a resize the terminal is asked where the cursor is, so that the line is drawn again in the
// rows where the terminal has put it.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/line_editor.h"
#include "runtime/line_history.h"
#include "runtime/posix/key_decoder.h"
#include "runtime/posix/posix_screen.h"
#include "runtime/posix/terminal_mode.h"
#include "runtime/run_error.h"
#include "buffer_sizes.h"

class TerminalKeyboard : public ConsoleKeyboard {
 public:
  // display shows the typing: standard output's screen, or the terminal itself when standard
  // output is redirected.
  TerminalKeyboard(int fd, TerminalCharset& charset, TerminalScreen& display);

  Text ReadLine(ConsoleScreen& output) override;
  bool IsConsole() const override { return true; }
  void EmptyBuffer() override;
  void WaitForAnyKey() override;
  void Remember(const Text& line) override { history_.Add(line); }
  void Restore() override { mode_.Restore(); }
  void Retake() override { mode_.Reapply(); }

 private:
  enum class Wake { Progress, Signal, Ended, Quiet };

  bool TakeBufferedKey(Key& key);
  Wake AwaitBytes(int milliseconds);
  Wake AwaitKeyBytes();
  void OnSignal(const LineEditor& editor);
  void Quit(const LineEditor& editor);
  void Show(LineEditor& editor);
  std::optional<CursorReport> AskCursorPlace(const LineEditor& editor);
  void Edit(LineEditor& editor);

  int fd_;
  TerminalMode mode_;
  KeyDecoder decoder_;
  TerminalScreen& display_;
  unsigned char buffer_[256];
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  RunError readError_ = RunError::None;
  unsigned seenContinues_;
  LineHistory history_{kHistoryLines};
  bool cursorAnswers_ = true;  // until a question goes unanswered
};
