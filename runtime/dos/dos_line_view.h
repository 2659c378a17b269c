// How the line being edited is drawn on the DOS text screen: its glyphs from where the prompt left
// the cursor, wrapping at the right edge, the screen scrolled when the line or the cursor goes past
// the last row, and the visible cursor where the editor has it. Used by the screen console.
#pragma once

#include <cstddef>

#include "dos_screen.h"
#include "runtime/edited_line.h"
#include "runtime/text.h"

class DosLineView : public EditDisplay {
 public:
  explicit DosLineView(DosScreen& screen) : screen_(screen) {}
  // The visible cursor goes where the first glyph will be.
  void BeginEdit() override;
  void ShowEdit(const Text& line, std::size_t cursor, int beeps) override;
  // Leaves the screen's cursor after the line, as showing the line as text would have left it.
  void FinishEdit(const Text& line) override;

 private:
  // Cells are counted from the first cell of the line's first row.
  void MakeRoomFor(int lastCell);
  void PutCell(int cell, std::uint8_t byte);

  DosScreen& screen_;
  int row_ = 0;     // the line's first row; it moves up as the screen scrolls
  int column_ = 0;  // where the line starts in that row; the full width when the prompt filled it
  int shown_ = 0;   // the glyphs drawn so far, blanked when the line gets shorter
};
