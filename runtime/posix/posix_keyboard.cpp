// The terminal keyboard. A wait ends for bytes, for the escape timeout, or for a signal; after a
// signal the pending break, termination or suspension is acted on, and the line is drawn again
// when the terminal was resized or the program went on after a stop. A termination ends the row of
// the typed line first, so that the shell's prompt starts on a row of its own.
#include "runtime/posix/posix_keyboard.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "runtime/posix/posix_break.h"
#include "runtime/posix/posix_errors.h"
#include "runtime/stops.h"

namespace {

// A terminal sends a key's sequence at once; a slower Esc was typed by hand.
constexpr int kEscapeTimeoutMs = 100;
constexpr long kKeyPromptPauseNs = 500'000'000;
// A terminal answers at once; an answer that comes later is read as no key.
constexpr int kCursorAnswerTimeoutMs = 300;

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

// Reads into the empty buffer what comes within the time (-1: however long it takes).
TerminalKeyboard::Wake TerminalKeyboard::AwaitBytes(int milliseconds) {
  pollfd entry{fd_, POLLIN, 0};
  const int ready = poll(&entry, 1, milliseconds);
  if (ready == 0) return Wake::Quiet;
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

TerminalKeyboard::Wake TerminalKeyboard::AwaitKeyBytes() {
  const Wake wake = AwaitBytes(decoder_.Pending() ? kEscapeTimeoutMs : -1);
  if (wake != Wake::Quiet) return wake;
  decoder_.TimeOut();
  return Wake::Progress;
}

// A stop by SIGSTOP passes the suspension by; the settings may have been changed meanwhile.
void TerminalKeyboard::OnSignal(const Text& line) {
  if (StatusStopRequested()) {
    display_.FinishEdit(line);
    display_.EndLine();
  }
  CheckBreak();
  if (ContinueCount() == seenContinues_) return;
  seenContinues_ = ContinueCount();
  mode_.Reapply();
}

// Ctrl+\ does at the prompt what the terminal's quit signal does elsewhere.
void TerminalKeyboard::Quit(const Text& line) {
  raise(SIGQUIT);
  OnSignal(line);
}

// The keys that come while the answer is awaited wait in the decoder for the editor. A resize
// while waiting makes the answer out of date, so the question is asked again.
std::optional<CursorReport> TerminalKeyboard::AskCursorPlace(const Text& line) {
  using Clock = std::chrono::steady_clock;
  using std::chrono::milliseconds;
  decoder_.TakeCursorReport();  // a late answer to an earlier question says nothing now
  const unsigned resizes = ResizeCount();
  display_.AskCursorPlace();
  const Clock::time_point deadline = Clock::now() + milliseconds(kCursorAnswerTimeoutMs);
  for (;;) {
    while (start_ < end_) {
      decoder_.Feed(buffer_[start_++]);
      const std::optional<CursorReport> place = decoder_.TakeCursorReport();
      if (place && ResizeCount() != resizes) return AskCursorPlace(line);
      if (place) return place;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    const Wake wake = left > 0 ? AwaitBytes(static_cast<int>(left)) : Wake::Quiet;
    if (wake == Wake::Ended) return std::nullopt;
    if (wake == Wake::Quiet) break;
    if (wake == Wake::Signal) OnSignal(line);
  }
  cursorAnswers_ = false;
  return std::nullopt;
}

void TerminalKeyboard::ShowEdit(const Text& line, std::size_t cursor, int beeps) {
  const std::optional<CursorReport> place =
      cursorAnswers_ && display_.WantsCursorPlace() ? AskCursorPlace(line) : std::nullopt;
  display_.ShowEdit(line, cursor, beeps, place);
}

bool TerminalKeyboard::TakeKey(Key& key, const Text& line) {
  if (!TakeBufferedKey(key)) return false;
  if (key.name == KeyName::Quit) Quit(line);
  return true;
}

void TerminalKeyboard::AwaitKeys(const Text& line) {
  const Wake wake = AwaitKeyBytes();
  if (wake == Wake::Signal) OnSignal(line);
  if (wake == Wake::Ended) {
    CheckBreak();  // a hangup ends the program through its signal
    StopWithError(readError_);
  }
}

Text TerminalKeyboard::ReadLine(ConsoleScreen& output) {
  mode_.EnterReadMode();
  const EditedLine edited = ReadEditedLine(*this, *this, history_);
  HandOverTypedLine(display_, output, edited.line, edited.broken);
  mode_.EnterProgramMode();
  return edited.line;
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
    const Wake wake = AwaitKeyBytes();
    if (wake == Wake::Ended || (wake == Wake::Signal && StatusStopRequested())) return;
  }
  EmptyBuffer();  // the rest of the key's bytes do not reach the shell
}
