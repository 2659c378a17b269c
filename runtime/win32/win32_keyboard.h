// The keyboard of a Win32 console on standard input: the line read from key events, translated and
// fed to the line editor while a console screen shows the line; the key prompt's one key.
// Keys that arrive after Enter wait for the next read, as typed-ahead keys do.
#pragma once

#include <windows.h>

#include <deque>

#include "buffer_sizes.h"
#include "runtime/edited_line.h"
#include "runtime/line_history.h"
#include "runtime/win32/win32_screen.h"

class Win32ConsoleKeyboard : public ConsoleKeyboard, private KeySource {
 public:
  // display shows the typing: standard output's screen, or the console's own when standard
  // output is redirected. Takes the input mode as found.
  Win32ConsoleKeyboard(HANDLE input, Win32ConsoleScreen& display);

  Text ReadLine(ConsoleScreen& output) override;
  bool IsConsole() const override { return true; }
  void Remember(const Text& line) override { history_.Add(line); }
  void EmptyBuffer() override;
  void WaitForAnyKey() override;
  // The display too: when standard output is redirected, no one else gives its mode back.
  void Restore() override;

 private:
  bool TakeKey(Key& key, const Text& line) override;
  void AwaitKeys(const Text& line) override;
  // Waits for events, or for a break; false after a break.
  bool AwaitEvents();
  void TakeEvents();

  HANDLE input_;
  Win32ConsoleScreen& display_;
  DWORD foundMode_ = 0;
  DWORD programMode_ = 0;
  DWORD readMode_ = 0;
  std::deque<Key> keys_;
  LineHistory history_{kHistoryLines};
};
