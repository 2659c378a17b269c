// The two ways to draw the line being edited. The xterm way redraws the whole line from its start
// each time, which is at most 255 glyphs and always right, also after a resize. The text before
// the line is taken to start its row.
#include "runtime/posix/posix_line_view.h"

#include <algorithm>

namespace {

Text Csi(int count, char final) { return "\x1b[" + std::to_string(count) + final; }

}  // namespace

void AnsiLineView::Begin(int column, int width) {
  start_ = column;
  offset_ = column;
  width_ = width;
  row_ = 0;
  column_ = column;
}

Text AnsiLineView::MoveTo(int row, int column) {
  Text out;
  if (row < row_) out += Csi(row_ - row, 'A');
  if (row > row_) out += Csi(row - row_, 'B');
  if (column != column_) {
    out += '\r';
    if (column > 0) out += Csi(column, 'C');
  }
  row_ = row;
  column_ = column;
  return out;
}

// A terminal that rewraps (tmux, VTE) wraps the row and the line again at the new width and takes
// the cursor along; one that cuts keeps the cursor's row and column, within the new width. The
// column it reports tells them apart; where it fits both, the last resize that told, or the guess,
// decides.
bool AnsiLineView::Rewrapped(int width, const CursorReport& place) {
  const int cursor = CursorOffset();
  const bool fitsRewrap = place.column - 1 == cursor % width && cursor / width <= place.row - 1;
  const bool fitsCut = place.column - 1 == std::min(column_, width - 1) && row_ <= place.row - 1;
  if (fitsRewrap != fitsCut) rewraps_ = fitsRewrap;
  return fitsRewrap && (rewraps_ || !fitsCut);
}

// After a rewrap the line's rows are the terminal's, and the next Refresh draws the line over
// itself. A terminal that does not rewrap keeps every row where it was and cuts what no longer
// fits; the line is drawn again from its first row. When the text before it no longer leaves room
// on that row, the line moves to the row below.
Text AnsiLineView::Resize(int width, std::optional<CursorReport> place) {
  if (place && Rewrapped(width, *place)) {
    const int cursor = CursorOffset();
    width_ = width;
    start_ = offset_ % width;
    row_ = cursor / width - offset_ / width;
    column_ = cursor % width;
    return Text();
  }
  Text out = row_ > 0 ? Csi(row_, 'A') : Text();
  out += '\r';
  row_ = 0;
  column_ = 0;
  width_ = width;
  if (start_ >= width_) {
    out += "\r\n";
    start_ = 0;
  }
  return out + MoveTo(0, start_);
}

// A line that ends exactly at the right edge leaves the cursor waiting to wrap, where erasing would
// take its last glyph; a blank wraps it to the row below as the text would, and CR goes back over
// the blank, which the erase takes. A line end instead would split the line for a terminal that
// rewraps.
Text AnsiLineView::Refresh(const Text& line, std::size_t cursor) {
  Text out = MoveTo(0, start_);
  out += Glyphs(line);
  const int end = start_ + static_cast<int>(line.size());
  if (!line.empty() && end % width_ == 0) out += " \r";
  row_ = end / width_;
  column_ = end % width_;
  out += "\x1b[J";
  const int at = start_ + static_cast<int>(cursor);
  return out + MoveTo(at / width_, at % width_);
}

// Plain text that ends at the right edge leaves the cursor waiting to wrap; drawing the last glyph
// again puts it there too, so that the line end or "*Break*" after the read lands as after text.
Text AnsiLineView::Finish(const Text& line) {
  const int end = start_ + static_cast<int>(line.size());
  if (line.empty() || end % width_ != 0) return MoveTo(end / width_, end % width_);
  Text out = MoveTo(end / width_ - 1, width_ - 1);
  return out + Glyphs(line.substr(line.size() - 1));
}

void DumbLineView::Begin(int column, int) {
  start_ = column;
  shown_.clear();
  cursor_ = 0;
}

Text DumbLineView::Resize(int, std::optional<CursorReport>) { return Text(); }

// Only what changed is printed again: back to the first difference, the rest of the line, blanks
// over what is left of a longer line, and back to the cursor.
Text DumbLineView::Refresh(const Text& line, std::size_t cursor) {
  std::size_t same = 0;
  while (same < line.size() && same < shown_.size() && line[same] == shown_[same]) ++same;
  Text out;
  if (cursor_ > same) {
    out.append(cursor_ - same, '\b');
  } else {
    out += Glyphs(line.substr(cursor_, same - cursor_));
  }
  out += Glyphs(line.substr(same));
  const std::size_t leftOver = shown_.size() > line.size() ? shown_.size() - line.size() : 0;
  out.append(leftOver, ' ');
  out.append(leftOver + line.size() - cursor, '\b');
  shown_ = line;
  cursor_ = cursor;
  return out;
}

Text DumbLineView::Finish(const Text& line) {
  const Text out = Glyphs(line.substr(cursor_));
  cursor_ = line.size();
  return out;
}
