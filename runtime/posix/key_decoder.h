// Turns the bytes a terminal sends into the keys of the line editor: typed characters in the
// terminal's charset, control bytes, and the escape sequences of xterm, VT220, rxvt, the Linux
// console and tmux, Esc before a key for Alt with that key, and the terminal's report of where its
// cursor is. Used by the terminal keyboard; the timing of a lone Esc is the caller's.
#pragma once

#include <deque>
#include <optional>

#include "runtime/keys.h"
#include "runtime/posix/cursor_report.h"
#include "runtime/posix/terminal_charset.h"

class KeyDecoder {
 public:
  explicit KeyDecoder(TerminalCharset& charset) : charset_(charset) {}

  void Feed(unsigned char byte);
  // Nothing came within the escape timeout: a lone Esc was typed by hand, and what came after an
  // Esc at once was one key with Alt.
  void TimeOut();
  // Inside an escape sequence, whose rest a terminal sends at once.
  bool Pending() const { return state_ != State::Ground; }
  bool TakeKey(Key& key);
  // The last report that came since the last call; it is no key.
  std::optional<CursorReport> TakeCursorReport();
  void Reset();

 private:
  enum class State { Ground, Escape, Sequence, AltCharacter };

  void Ground(unsigned char byte);
  void Control(unsigned char byte, bool afterCarriageReturn);
  void Character(unsigned char byte);
  void EndBrokenCharacter();
  void AfterEscape(unsigned char byte);
  void AltCharacter(unsigned char byte);
  void InSequence(unsigned char byte);
  void FinishSequence(unsigned char final);
  void Emit(KeyName name, unsigned char byte = 0) { keys_.push_back(Key{name, byte}); }

  TerminalCharset& charset_;
  State state_ = State::Ground;
  Text sequence_;     // the bytes after the Esc: '[' or 'O', then parameters
  bool alt_ = false;  // Esc came twice: the key or sequence after it is one with Alt
  bool afterCarriageReturn_ = false;
  std::deque<Key> keys_;
  std::optional<CursorReport> report_;
};
