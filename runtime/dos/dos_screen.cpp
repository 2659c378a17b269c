// BIOS video services (int 10h: 0Fh mode, 03h and 02h cursor, 06h scroll) and the BIOS data area
// for the screen size and the page. Video memory is reached through FS, which the compiled code
// never uses; it is loaded before every write, as a resident program may change it meanwhile.
#include "dos_screen.h"

#include "dos_calls.h"

namespace {

constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kPageStart = 0x4E;
constexpr std::uint16_t kLastRow = 0x84;  // rows minus one, kept by EGA and later adapters
constexpr std::uint8_t kMonochromeMode = 7;

struct VideoRegisters {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
};

// Some BIOSes lose BP in the scroll function, so it is kept around every call.
void CallVideo(VideoRegisters& registers) {
  asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx)
               :
               : "memory", "esi", "edi");
}

std::uint16_t PeekBiosData(std::uint16_t offset, bool word) {
  std::uint16_t value = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(value)
               : "r"(kBiosData), "r"(offset)
               : "memory");
  return word ? value : value & 0xFF;
}

std::uint16_t Pack(int high, int low) {
  return static_cast<std::uint16_t>((high & 0xFF) << 8 | (low & 0xFF));
}

}  // namespace

void DosScreen::Start() {
  VideoRegisters mode;
  mode.ax = 0x0F00;
  CallVideo(mode);
  if ((mode.ax & 0xFF) == kMonochromeMode) videoSegment_ = 0xB000;
  columns_ = mode.ax >> 8;
  page_ = static_cast<std::uint8_t>(mode.bx >> 8);
  pageOffset_ = PeekBiosData(kPageStart, true);
  const int lastRow = PeekBiosData(kLastRow, false);
  rows_ = lastRow > 0 ? lastRow + 1 : 25;
  VideoRegisters cursor;
  cursor.ax = 0x0300;
  cursor.bx = Pack(page_, 0);
  CallVideo(cursor);
  row_ = cursor.dx >> 8;
  column_ = cursor.dx & 0xFF;
}

void DosScreen::WriteCell(int row, int column, std::uint8_t byte) {
  const std::uint32_t offset =
      pageOffset_ + 2u * static_cast<std::uint32_t>(row * columns_ + column);
  const std::uint16_t cell = Pack(attribute_, byte);
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
               :
               : "r"(videoSegment_), "r"(cell), "r"(offset)
               : "memory");
}

void DosScreen::Scroll(int lines, int lastRow) {
  VideoRegisters scroll;
  scroll.ax = Pack(0x06, lines);
  scroll.bx = Pack(attribute_, 0);
  scroll.cx = 0;
  scroll.dx = Pack(lastRow, columns_ - 1);
  CallVideo(scroll);
}

void DosScreen::Clear() {
  Scroll(0, rows_ - 1);
  row_ = 0;
  column_ = 0;
  PlaceCursor();
}

void DosScreen::Show(std::uint8_t byte) {
  if (column_ == columns_) NewLine();
  WriteCell(row_, column_, byte);
  ++column_;
}

void DosScreen::NewLine() {
  column_ = 0;
  if (row_ + 1 < rows_) {
    ++row_;
    return;
  }
  Scroll(1, rows_ - 1);
}

void DosScreen::PlaceCursor() {
  VideoRegisters cursor;
  cursor.ax = 0x0200;
  cursor.bx = Pack(page_, 0);
  cursor.dx = Pack(row_, column_ < columns_ ? column_ : columns_ - 1);
  CallVideo(cursor);
}

void Beep() {
  DosRegisters registers;
  registers.ax = 0x0600;
  registers.dx = 0x07;
  CallDos(registers);
}
