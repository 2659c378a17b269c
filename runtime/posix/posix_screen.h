// Output to a terminal: texts as glyphs in the terminal's charset, the colours as SGR sequences,
// the clear screen, and the line that the keyboard read is editing. Each change reaches the
// terminal in one write. Standard output uses it when it is a terminal; the keyboard also shows
// its typing on one when standard output is redirected.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/paired_console.h"
#include "runtime/posix/posix_line_view.h"
#include "runtime/posix/terminal_charset.h"

struct TerminalKind {
  bool colours;        // SGR colour sequences (not with NO_COLOR, nor on a dumb terminal)
  bool cursorControl;  // control sequences at all (not on a dumb terminal)
  bool rewraps;        // the terminal is likely to wrap its rows again when its width changes
};

class TerminalScreen : public ConsoleScreen {
 public:
  TerminalScreen(int fd, const TerminalCharset& charset, TerminalKind kind);

  void SetTextColor(int foreground) override;
  void ClearScreen() override;
  void ShowText(const Text& text) override;
  void EndLine() override;
  bool IsConsole() const override { return true; }
  // Resets the colours; a later output sends the current colour again.
  void Restore() override;

  // The line being edited starts at the cursor.
  void BeginEdit();
  // place: where the terminal says the cursor is, asked after a resize.
  void ShowEdit(const Text& line, std::size_t cursor, int beeps, std::optional<CursorReport> place);
  // The cursor goes after the line, where the line end or "*Break*" follows.
  void FinishEdit(const Text& line);
  // The terminal was resized, or the program went on after a stop, since the line was drawn.
  bool EditOutdated() const;
  // The line is to be drawn after a resize, where only the terminal knows where it has put it.
  bool WantsCursorPlace() const;
  void AskCursorPlace();

 private:
  void Notice();
  void Write(const Text& bytes);
  int Advance(int column, std::size_t glyphs) const;

  int fd_;
  const TerminalCharset& charset_;
  TerminalKind kind_;
  AnsiLineView ansiView_;
  DumbLineView dumbView_;
  LineView& view_;
  int color_ = 7;
  bool colourDue_ = false;  // the colour changed since it was last sent
  bool coloured_ = false;   // a colour was sent, so the terminal's own must come back at the end
  int width_;
  int column_ = 0;  // of the cursor; width_ when a full row waits to wrap
  unsigned seenContinues_;
  unsigned seenResizes_;
  bool editMoved_ = false;  // the program went on after a stop: the line goes on a fresh row
  bool editResized_ = false;
};
