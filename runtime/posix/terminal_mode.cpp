// The terminal modes. Only the input and local flags change; output processing stays as found,
// because the screen writes CR LF itself.
#include "runtime/posix/terminal_mode.h"

#include <cerrno>

namespace {

termios ProgramSettings(termios settings) {
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// Ctrl+C, Ctrl+Z, Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+O all become bytes, and Enter stays CR.
termios ReadSettings(termios settings) {
  settings = ProgramSettings(settings);
  settings.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
  settings.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  return settings;
}

}  // namespace

TerminalMode::TerminalMode(int fd) : fd_(fd) {
  tcgetattr(fd_, &found_);
  EnterProgramMode();
}

void TerminalMode::EnterProgramMode() {
  current_ = Mode::Program;
  Apply(current_);
}

void TerminalMode::EnterReadMode() {
  current_ = Mode::Read;
  Apply(current_);
}

void TerminalMode::Restore() { Apply(Mode::Found); }
void TerminalMode::Reapply() { Apply(current_); }

// Pending output is written first, and keys typed ahead are kept for whoever reads next.
void TerminalMode::Apply(Mode mode) {
  const termios settings = mode == Mode::Found     ? found_
                           : mode == Mode::Program ? ProgramSettings(found_)
                                                   : ReadSettings(found_);
  while (tcsetattr(fd_, TCSADRAIN, &settings) == -1 && errno == EINTR) {
  }
}
