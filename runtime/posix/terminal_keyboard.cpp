// The terminal keyboard. A wait ends for bytes, for the escape timeout, or for a signal; after a
// signal the pending break, termination or suspension is acted on, and the line is drawn again
// when the terminal was resized or the program went on after a stop.
#include "runtime/posix/terminal_keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "runtime/posix/errno_map.h"
#include "runtime/posix/posix_signals.h"
#include "runtime/stops.h"

namespace {

// A terminal sends a key's sequence at once; a slower Esc was typed by hand.
constexpr int kEscapeTimeoutMs = 100;
constexpr long kKeyPromptPauseNs = 500'000'000;

}  // namespace

TerminalKeyboard::TerminalKeyboard(int fd, TerminalCharset& charset, TerminalScreen& display)
    : fd_(fd), mode_(fd), decoder_(charset), display_(display), seenContinues_(ContinueCount()) {}

bool TerminalKeyboard::TakeBufferedKey(Key& key) {
  while (!decoder_.TakeKey(key)) {
    if (start_ == end_) return false;
    decoder_.Feed(buffer_[start_++]);
  }
  return true;
}

TerminalKeyboard::Wake TerminalKeyboard::AwaitBytes() {
  pollfd entry{fd_, POLLIN, 0};
  const int ready = poll(&entry, 1, decoder_.Pending() ? kEscapeTimeoutMs : -1);
  if (ready == 0) {
    decoder_.TimeOut();
    return Wake::Progress;
  }
  if (ready < 0) return errno == EINTR ? Wake::Signal : Wake::Progress;
  const ssize_t count = read(fd_, buffer_, sizeof buffer_);
  if (count > 0) {
    start_ = 0;
    end_ = static_cast<std::size_t>(count);
    return Wake::Progress;
  }
  if (count < 0 && errno == EINTR) return Wake::Signal;
  if (count < 0 && errno == EAGAIN) return Wake::Progress;
  readError_ = count == 0 ? RunError::InputPastEndOfFile : TransferError(errno);
  return Wake::Ended;
}

// A stop by SIGSTOP passes the suspension by; the settings may have been changed meanwhile.
void TerminalKeyboard::OnSignal() {
  CheckBreak();
  if (ContinueCount() == seenContinues_) return;
  seenContinues_ = ContinueCount();
  mode_.Reapply();
}

// Keys already typed are all taken before the line is drawn again, so typing ahead or pasting
// costs one refresh.
void TerminalKeyboard::Edit(LineEditor& editor) {
  bool changed = false;
  while (editor.Outcome() == LineEditor::State::Editing) {
    Key key;
    if (TakeBufferedKey(key)) {
      editor.Press(key);
      changed = true;
      continue;
    }
    if (changed || display_.EditOutdated()) display_.ShowEdit(editor.Line(), editor.Cursor(), editor.TakeBeeps());
    changed = false;
    const Wake wake = AwaitBytes();
    if (wake == Wake::Signal) OnSignal();
    if (wake == Wake::Ended) {
      CheckBreak();  // a hangup ends the program through its signal
      StopWithError(readError_);
    }
  }
  if (changed) display_.ShowEdit(editor.Line(), editor.Cursor(), editor.TakeBeeps());
}

Text TerminalKeyboard::ReadLine(ConsoleScreen& output) {
  mode_.EnterReadMode();
  display_.BeginEdit();
  LineEditor editor;
  Edit(editor);
  const Text line = editor.Line();
  display_.FinishEdit(line);
  HandOverTypedLine(display_, output, line, editor.Outcome() == LineEditor::State::Broken);
  mode_.EnterProgramMode();
  return line;
}

void TerminalKeyboard::EmptyBuffer() {
  tcflush(fd_, TCIFLUSH);
  start_ = 0;
  end_ = 0;
  decoder_.Reset();
}

// Inside a stop: a termination signal or a terminal that has gone ends the wait.
void TerminalKeyboard::WaitForAnyKey() {
  mode_.EnterReadMode();
  timespec pause{0, kKeyPromptPauseNs};
  while (nanosleep(&pause, &pause) == -1 && errno == EINTR && !StatusStopRequested()) {
  }
  if (StatusStopRequested()) return;
  EmptyBuffer();
  Key key;
  while (!TakeBufferedKey(key)) {
    const Wake wake = AwaitBytes();
    if (wake == Wake::Ended || (wake == Wake::Signal && StatusStopRequested())) return;
  }
  EmptyBuffer();  // the rest of the key's bytes do not reach the shell
}
