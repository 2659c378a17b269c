// How the line being edited is drawn on the terminal: the bytes that bring the screen from what it
// shows to the line and cursor now. Used by the terminal screen; pure, so that its tests can run
// the bytes through a model terminal. Every byte of the line is one glyph of one column.
#pragma once

#include <cstddef>
#include <optional>

#include "runtime/posix/cursor_report.h"
#include "runtime/posix/terminal_charset.h"

class LineView {
 public:
  explicit LineView(const TerminalCharset& charset) : charset_(charset) {}
  virtual ~LineView() = default;

  // The line starts empty at this column of the cursor's row, 0 <= column < width.
  virtual void Begin(int column, int width) = 0;
  // The terminal is now this wide; the next Refresh draws the line anew. place, when the terminal
  // said it, is where the resize has left the cursor.
  virtual Text Resize(int width, std::optional<CursorReport> place) = 0;
  virtual Text Refresh(const Text& line, std::size_t cursor) = 0;
  // Leaves the cursor after the line, as showing the line as text would have left it.
  virtual Text Finish(const Text& line) = 0;
  int Start() const { return start_; }

 protected:
  Text Glyphs(const Text& cp866) const { return ScreenBytes(charset_, cp866); }
  int start_ = 0;

 private:
  const TerminalCharset& charset_;
};

// An xterm-like terminal: the line wraps at the right edge, the cursor moves by control sequences,
// and a row filled to its last column waits to wrap until the next glyph.
class AnsiLineView : public LineView {
 public:
  // rewraps: the guess of which way the terminal goes on a resize, until a resize tells.
  explicit AnsiLineView(const TerminalCharset& charset, bool rewraps = true)
      : LineView(charset), rewraps_(rewraps) {}
  void Begin(int column, int width) override;
  Text Resize(int width, std::optional<CursorReport> place) override;
  Text Refresh(const Text& line, std::size_t cursor) override;
  Text Finish(const Text& line) override;

 private:
  Text MoveTo(int row, int column);
  bool Rewrapped(int width, const CursorReport& place);
  int CursorOffset() const { return offset_ + row_ * width_ + column_ - start_; }
  int width_ = 80;
  int offset_ = 0;  // the line's first column as counted from the start of its row before any wrap
  bool rewraps_;
  int row_ = 0;  // the cursor, in rows below the line's first row
  int column_ = 0;
};

// TERM=dumb: no control sequences; the cursor goes back by backspaces and forward by printing the
// line again, and the line is taken to be on one row.
class DumbLineView : public LineView {
 public:
  using LineView::LineView;
  void Begin(int column, int width) override;
  Text Resize(int width, std::optional<CursorReport> place) override;
  Text Refresh(const Text& line, std::size_t cursor) override;
  Text Finish(const Text& line) override;

 private:
  Text shown_;
  std::size_t cursor_ = 0;
};
