// The terminal screen. The cursor's column is followed from what was written, one column per
// glyph, so that the line editor knows where its line starts and wraps.
#include "runtime/posix/posix_screen.h"

#include <algorithm>
#include <sys/ioctl.h>

#include "runtime/posix/posix_break.h"
#include "runtime/posix/posix_streams.h"
#include "runtime/stops.h"

namespace {

constexpr int kDefaultWidth = 80;

int TerminalWidth(int fd) {
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) == -1 || size.ws_col == 0) return kDefaultWidth;
  return size.ws_col;
}

// The text palette counts blue, green, red; SGR counts red, green, blue. The background is black.
Text ColourSequence(int foreground) {
  constexpr int kSgrOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int base = (foreground & 8) != 0 ? 90 : 30;
  return "\x1b[0;" + std::to_string(base + kSgrOrder[foreground & 7]) + ";40m";
}

}  // namespace

TerminalScreen::TerminalScreen(int fd, const TerminalCharset& charset, TerminalKind kind)
    : fd_(fd),
      charset_(charset),
      kind_(kind),
      ansiView_(charset, kind.rewraps),
      dumbView_(charset),
      view_(kind.cursorControl ? static_cast<LineView&>(ansiView_) : dumbView_),
      width_(TerminalWidth(fd)),
      seenContinues_(ContinueCount()),
      seenResizes_(ResizeCount()) {}

// After a stop the shell has written its own lines and left the cursor at the start of a row.
void TerminalScreen::Notice() {
  if (ContinueCount() != seenContinues_) {
    seenContinues_ = ContinueCount();
    column_ = 0;
    editMoved_ = true;
  }
  if (ResizeCount() != seenResizes_) {
    seenResizes_ = ResizeCount();
    width_ = TerminalWidth(fd_);
    column_ = std::min(column_, width_);
    editResized_ = true;
  }
}

bool TerminalScreen::EditOutdated() const {
  return ContinueCount() != seenContinues_ || ResizeCount() != seenResizes_ || editMoved_ ||
         editResized_;
}

bool TerminalScreen::WantsCursorPlace() const {
  return kind_.cursorControl && (ResizeCount() != seenResizes_ || editResized_);
}

void TerminalScreen::AskCursorPlace() { Write("\x1b[6n"); }

void TerminalScreen::Write(const Text& bytes) {
  Text out;
  if (colourDue_ && !bytes.empty()) {
    out = ColourSequence(color_);
    colourDue_ = false;
    coloured_ = true;
  }
  out += bytes;
  if (out.empty()) return;
  const RunError error = WriteAll(fd_, out.data(), out.size());
  if (error == RunError::None) return;
  CheckBreak();  // a hangup ends the program through its signal
  StopWithError(error);
}

int TerminalScreen::Advance(int column, std::size_t glyphs) const {
  if (glyphs == 0) return column;
  const std::size_t from = column == width_ ? 0 : static_cast<std::size_t>(column);
  return static_cast<int>((from + glyphs - 1) % static_cast<std::size_t>(width_)) + 1;
}

void TerminalScreen::SetTextColor(int foreground) {
  color_ = foreground & 15;
  colourDue_ = kind_.colours;
}

void TerminalScreen::ClearScreen() {
  Notice();
  if (!kind_.cursorControl) return;
  Write("\x1b[H\x1b[2J");
  column_ = 0;
}

void TerminalScreen::ShowText(const Text& text) {
  Notice();
  Write(ScreenBytes(charset_, text));
  column_ = Advance(column_, text.size());
}

void TerminalScreen::EndLine() {
  Notice();
  Write("\r\n");
  column_ = 0;
}

// Inside a stop nothing more can be reported, so a failure is left alone.
void TerminalScreen::Restore() {
  if (!coloured_) return;
  const Text reset = "\x1b[0m";
  WriteAll(fd_, reset.data(), reset.size());
  coloured_ = false;
  colourDue_ = kind_.colours;
}

void TerminalScreen::BeginEdit() {
  Notice();
  editMoved_ = false;
  editResized_ = false;
  if (kind_.cursorControl && column_ == width_) {
    Write("\r\n");
    column_ = 0;
  }
  view_.Begin(column_, width_);
}

void TerminalScreen::ShowEdit(const Text& line, std::size_t cursor, int beeps,
                              std::optional<CursorReport> place) {
  Notice();
  Text out;
  if (editMoved_) {
    out += '\r';
    view_.Begin(0, width_);
  } else if (editResized_) {
    out += view_.Resize(width_, place);
  }
  editMoved_ = false;
  editResized_ = false;
  out += view_.Refresh(line, cursor);
  out.append(static_cast<std::size_t>(beeps), '\a');
  Write(out);
}

void TerminalScreen::FinishEdit(const Text& line) {
  Notice();
  if (editMoved_ || editResized_) ShowEdit(line, line.size(), 0, std::nullopt);
  Write(view_.Finish(line));
  column_ = Advance(view_.Start(), line.size());
}
