// The keyboard of a terminal on standard input: the line read in raw mode, with the key decoder
// feeding the line editor and a terminal screen showing the line; the key prompt's one key.
// Bytes that arrive after Enter wait in the buffer for the next read, as typed-ahead keys do.
#pragma once

#include <cstddef>

#include "runtime/line_editor.h"
#include "runtime/posix/key_decoder.h"
#include "runtime/posix/terminal_mode.h"
#include "runtime/posix/terminal_screen.h"
#include "runtime/run_error.h"

class TerminalKeyboard : public ConsoleKeyboard {
 public:
  // display shows the typing: standard output's screen, or the terminal itself when standard
  // output is redirected.
  TerminalKeyboard(int fd, TerminalCharset& charset, TerminalScreen& display);

  Text ReadLine(ConsoleScreen& output) override;
  bool IsConsole() const override { return true; }
  void EmptyBuffer() override;
  void WaitForAnyKey() override;
  void Restore() override { mode_.Restore(); }
  void Retake() override { mode_.Reapply(); }

 private:
  enum class Wake { Progress, Signal, Ended };

  bool TakeBufferedKey(Key& key);
  Wake AwaitBytes();
  void OnSignal();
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
};
