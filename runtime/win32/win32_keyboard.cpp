// The console keyboard. Between reads Ctrl+C reaches the control handler, as a break at any time;
// during a read processed input is off, so that Ctrl+C is a key for the line editor, which puts
// the cursor at the end of the line. Ctrl+Break always goes to the handler; the read wakes for it
// and takes it as the same key.
#include "runtime/win32/win32_keyboard.h"

#include "runtime/stops.h"
#include "runtime/win32/console_keys.h"
#include "runtime/win32/win32_break.h"
#include "runtime/win32/win32_errors.h"

namespace {

constexpr DWORD kKeyPromptPauseMs = 500;
constexpr DWORD kCookedInput = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
constexpr DWORD kVirtualTerminalInput = 0x0200;  // arrows as sequences: not wanted here
constexpr DWORD kEventsPerRead = 64;

}  // namespace

Win32ConsoleKeyboard::Win32ConsoleKeyboard(HANDLE input, Win32ConsoleScreen& display)
    : input_(input), display_(display) {
  GetConsoleMode(input_, &foundMode_);
  programMode_ = foundMode_ | ENABLE_PROCESSED_INPUT;
  readMode_ = foundMode_ & ~(kCookedInput | kVirtualTerminalInput);
  SetConsoleMode(input_, programMode_);
}

// Each key event counts as often as the key repeated.
void Win32ConsoleKeyboard::TakeEvents() {
  INPUT_RECORD records[kEventsPerRead];
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, records, kEventsPerRead, &count))
    StopWithError(TransferError(GetLastError()));
  for (DWORD i = 0; i < count; ++i) {
    if (records[i].EventType != KEY_EVENT) continue;
    const KEY_EVENT_RECORD& event = records[i].Event.KeyEvent;
    const std::optional<Key> key = TranslateKeyEvent(event);
    if (!key) continue;
    const WORD repeats = event.wRepeatCount > 0 ? event.wRepeatCount : 1;
    keys_.insert(keys_.end(), repeats, *key);
  }
}

bool Win32ConsoleKeyboard::AwaitEvents() {
  const HANDLE waits[2] = {input_, BreakEvent()};
  const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  if (woken == WAIT_OBJECT_0 + 1) {
    ResetEvent(BreakEvent());
    return false;
  }
  if (woken != WAIT_OBJECT_0) StopWithError(TransferError(GetLastError()));
  TakeEvents();
  return true;
}

bool Win32ConsoleKeyboard::TakeKey(Key& key, const Text&) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

void Win32ConsoleKeyboard::AwaitKeys(const Text&) {
  if (!AwaitEvents()) keys_.push_back(Key{KeyName::Break});
}

Text Win32ConsoleKeyboard::ReadLine(ConsoleScreen& output) {
  SetConsoleMode(input_, readMode_);
  const EditedLine edited = ReadEditedLine(*this, display_, history_);
  HandOverTypedLine(display_, output, edited.line, edited.broken);
  SetConsoleMode(input_, programMode_);
  return edited.line;
}

void Win32ConsoleKeyboard::Restore() {
  SetConsoleMode(input_, foundMode_);
  display_.Restore();
}

void Win32ConsoleKeyboard::EmptyBuffer() {
  FlushConsoleInputBuffer(input_);
  keys_.clear();
}

// Inside a stop: a console that has gone ends the wait. Ctrl+C is a key here like any other.
void Win32ConsoleKeyboard::WaitForAnyKey() {
  SetConsoleMode(input_, readMode_);
  Sleep(kKeyPromptPauseMs);
  EmptyBuffer();
  for (;;) {
    if (WaitForSingleObject(input_, INFINITE) != WAIT_OBJECT_0) return;
    INPUT_RECORD record{};
    DWORD count = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &count)) return;
    if (record.EventType == KEY_EVENT && TranslateKeyEvent(record.Event.KeyEvent)) return;
  }
}
