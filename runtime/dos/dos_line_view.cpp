// The line is redrawn whole after every key: at most 255 cells of video memory, so always right
// at no cost worth saving.
#include "dos_line_view.h"

void DosLineView::BeginEdit() {
  row_ = screen_.Row();
  column_ = screen_.Column();
  shown_ = 0;
  ShowEdit(Text(), 0, 0);
}

void DosLineView::MakeRoomFor(int lastCell) {
  const int overflow = row_ + lastCell / screen_.Columns() - (screen_.Rows() - 1);
  if (overflow <= 0) return;
  screen_.ScrollUp(overflow);
  row_ -= overflow;
}

void DosLineView::PutCell(int cell, std::uint8_t byte) {
  screen_.WriteCell(row_ + cell / screen_.Columns(), cell % screen_.Columns(), byte);
}

// The refused keys beep before the line is drawn. A cursor after a line that ends at the right edge
// stands at the start of the row below, where the next glyph would go.
void DosLineView::ShowEdit(const Text& line, std::size_t cursor, int beeps) {
  for (; beeps > 0; --beeps) Beep();
  const int length = static_cast<int>(line.size());
  const int cursorCell = column_ + static_cast<int>(cursor);
  const int lastGlyph = column_ + length - 1;
  MakeRoomFor(cursorCell > lastGlyph ? cursorCell : lastGlyph);
  for (int i = 0; i < length; ++i) PutCell(column_ + i, static_cast<std::uint8_t>(line[i]));
  for (int i = length; i < shown_; ++i) PutCell(column_ + i, ' ');
  shown_ = length;
  screen_.MoveTo(row_ + cursorCell / screen_.Columns(), cursorCell % screen_.Columns());
  screen_.PlaceCursor();
}

// Text that ends at the right edge leaves the screen's cursor waiting there to wrap.
void DosLineView::FinishEdit(const Text& line) {
  if (line.empty()) {
    screen_.MoveTo(row_, column_);
    return;
  }
  const int lastCell = column_ + static_cast<int>(line.size()) - 1;
  screen_.MoveTo(row_ + lastCell / screen_.Columns(), lastCell % screen_.Columns() + 1);
}
