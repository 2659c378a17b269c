// The settings of the terminal on standard input: as found at start, the program's own between
// reads (no echo, so that keys typed ahead wait unseen for the next read, while Ctrl+C and Ctrl+Z
// still raise their signals), and raw during a read, where every key reaches the line editor.
#pragma once

#include <termios.h>

class TerminalMode {
 public:
  // Takes the settings as found and enters the program's own.
  explicit TerminalMode(int fd);

  void EnterProgramMode();
  void EnterReadMode();
  // The settings exactly as found.
  void Restore();
  // The program's current mode again, after the program was put aside and went on.
  void Reapply();

 private:
  enum class Mode { Found, Program, Read };
  void Apply(Mode mode);

  int fd_;
  termios found_{};
  Mode current_ = Mode::Found;
};
