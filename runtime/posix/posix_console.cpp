// Choosing the sides of the terminal console, and putting the program aside on Ctrl+Z.
#include "runtime/posix/posix_console.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "runtime/posix/posix_break.h"
#include "runtime/posix/posix_keyboard.h"
#include "runtime/posix/posix_screen.h"

namespace {

class TerminalConsole : public PairedConsole {
 public:
  using PairedConsole::PairedConsole;

  void Suspend() override {
    Restore();
    StopUntilContinued();
    Retake();
  }
};

bool StartsWith(const char* text, const char* start) {
  return std::strncmp(text, start, std::strlen(start)) == 0;
}

// Most terminals wrap their rows again on a resize; the Linux console and xterm itself (which
// names its version, unless a multiplexer runs inside it) cut them.
bool LikelyToRewrap(const char* term) {
  if (StartsWith(term, "linux")) return false;
  const bool multiplexer = StartsWith(term, "screen") || StartsWith(term, "tmux");
  return multiplexer || std::getenv("XTERM_VERSION") == nullptr;
}

// Without TERM, or with TERM=dumb, nothing says that the terminal understands control sequences.
TerminalKind KindFromEnvironment() {
  const char* term = std::getenv("TERM");
  const bool dumb = term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0;
  const char* noColor = std::getenv("NO_COLOR");
  const bool colourRefused = noColor != nullptr && *noColor != '\0';
  return TerminalKind{!dumb && !colourRefused, !dumb, !dumb && LikelyToRewrap(term)};
}

// Where typing is shown when standard output is redirected: the terminal of standard input.
// Without a way to write there, the typing goes unseen, as a last resort.
int TypingDisplayFd() {
  const int flags = fcntl(STDIN_FILENO, F_GETFL);
  if (flags != -1 && (flags & O_ACCMODE) != O_RDONLY) return STDIN_FILENO;
  const char* name = ttyname(STDIN_FILENO);
  const int fd = name != nullptr ? open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
  return fd >= 0 ? fd : open("/dev/null", O_WRONLY | O_CLOEXEC);
}

// terminal: the screen where standard output is a terminal, null otherwise.
ConsoleScreen& OpenScreen(StandardStreams& streams, TerminalCharset& charset,
                          const TerminalKind& kind, Charset localeCharset,
                          TerminalScreen*& terminal) {
  static std::unique_ptr<TerminalScreen> screen;
  static std::unique_ptr<StreamScreen> streamScreen;
  if (isatty(STDOUT_FILENO)) {
    screen = std::make_unique<TerminalScreen>(STDOUT_FILENO, charset, kind);
    terminal = screen.get();
    return *screen;
  }
  streamScreen = std::make_unique<StreamScreen>(streams, localeCharset);
  return *streamScreen;
}

// Typing at a terminal is shown on the screen, or apart from a redirected output.
ConsoleKeyboard& OpenKeyboard(StandardStreams& streams, TerminalCharset& charset,
                              const TerminalKind& kind, Charset localeCharset,
                              TerminalScreen* terminal) {
  static std::unique_ptr<TerminalScreen> typingDisplay;
  static std::unique_ptr<ConsoleKeyboard> keyboard;
  if (!isatty(STDIN_FILENO)) {
    keyboard = std::make_unique<StreamKeyboard>(streams, localeCharset);
    return *keyboard;
  }
  TerminalScreen* display = terminal;
  if (display == nullptr) {
    // The typing is shown without colours, which belong to the redirected output.
    const TerminalKind plain{false, kind.cursorControl, kind.rewraps};
    typingDisplay = std::make_unique<TerminalScreen>(TypingDisplayFd(), charset, plain);
    display = typingDisplay.get();
  }
  keyboard = std::make_unique<TerminalKeyboard>(STDIN_FILENO, charset, *display);
  return *keyboard;
}

}  // namespace

Console& OpenTerminalConsole(StandardStreams& streams, Charset localeCharset) {
  static const std::unique_ptr<TerminalCharset> charset =
      TerminalCharsetFor(localeCharset == Charset::Utf8);
  static const TerminalKind kind = KindFromEnvironment();
  TerminalScreen* terminal = nullptr;
  ConsoleScreen& output = OpenScreen(streams, *charset, kind, localeCharset, terminal);
  ConsoleKeyboard& keyboard = OpenKeyboard(streams, *charset, kind, localeCharset, terminal);
  static TerminalConsole console(output, keyboard);
  WatchTerminalSignals();
  return console;
}
