// The text screen of the DOS build: cells written straight into video memory with the colour
// attribute, the cursor and scrolling through the BIOS video services. Used by the screen console.
#pragma once

#include <cstdint>

class DosScreen {
 public:
  // Takes the text mode, the screen size and the cursor as the program finds them.
  void Start();
  void SetColor(int foreground) { attribute_ = static_cast<std::uint8_t>(foreground & 0x0F); }
  // Blanks the screen in the current colour; the cursor goes to the top left corner.
  void Clear();
  // Every byte is shown as the glyph the screen has for it, control bytes included; a text that
  // reaches the right edge goes on in the next row.
  void Show(std::uint8_t byte);
  // The cursor goes to the start of the next row; on the last row the screen scrolls up.
  void NewLine();
  // Puts the visible cursor where the next byte goes.
  void PlaceCursor();

  // For the line being edited, which places its glyphs and the cursor itself.
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  void MoveTo(int row, int column) {
    row_ = row;
    column_ = column;
  }
  void WriteCell(int row, int column, std::uint8_t byte);
  // The whole screen moves up; the rows below come blank.
  void ScrollUp(int lines) { Scroll(lines, rows_ - 1); }

 private:
  void Scroll(int lines, int lastRow);

  std::uint16_t videoSegment_ = 0xB800;
  std::uint16_t pageOffset_ = 0;
  std::uint8_t page_ = 0;
  int rows_ = 25;
  int columns_ = 80;
  int row_ = 0;
  int column_ = 0;  // columns_ when the row is full and the next byte goes to the next row
  std::uint8_t attribute_ = 7;
};

// DOS direct console output of the bell byte, which leaves the screen as it is.
void Beep();
