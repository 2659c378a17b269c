// The keyboard of a terminal on standard input: the line read in raw mode, its keys decoded from
// the bytes and its line shown on a terminal screen; the key prompt's one key.
// Bytes that arrive after Enter wait in the buffer for the next read, as typed-ahead keys do.
// After a resize the terminal is asked where the cursor is, so that the line is drawn again in the
// rows where the terminal has put it.
#pragma once

#include <cstddef>
#include <optional>

#include "buffer_sizes.h"
#include "runtime/edited_line.h"
#include "runtime/line_history.h"
#include "runtime/posix/key_decoder.h"
#include "runtime/posix/posix_screen.h"
#include "runtime/posix/terminal_mode.h"
#include "runtime/run_error.h"

// The keyboard is the line read's display too: the screen draws the line, but after a resize the
// terminal is first asked where its cursor is, and the answer comes on the keyboard's input.
class TerminalKeyboard : public ConsoleKeyboard, private KeySource, private EditDisplay {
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

  bool TakeKey(Key& key, const Text& line) override;
  void AwaitKeys(const Text& line) override;
  void BeginEdit() override { display_.BeginEdit(); }
  void ShowEdit(const Text& line, std::size_t cursor, int beeps) override;
  void FinishEdit(const Text& line) override { display_.FinishEdit(line); }
  bool EditOutdated() const override { return display_.EditOutdated(); }

  bool TakeBufferedKey(Key& key);
  Wake AwaitBytes(int milliseconds);
  Wake AwaitKeyBytes();
  void OnSignal(const Text& line);
  void Quit(const Text& line);
  std::optional<CursorReport> AskCursorPlace(const Text& line);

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
