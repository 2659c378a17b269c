// The console screen. The console wraps a full row at once, so a line being edited takes the
// cells from its start onwards, row after row; when writing it scrolled the buffer, its start has
// moved up by as many rows.
#include "runtime/win32/win32_screen.h"

#include <algorithm>

#include "runtime/cp866.h"
#include "runtime/stops.h"
#include "runtime/win32/win32_errors.h"

namespace {

constexpr WORD kForegroundBits = 0x0F;  // the background bits stay 0: black
constexpr DWORD kProgramOutputMode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
constexpr std::size_t kUnitsPerWrite = 4096;

// Every glyph is one UTF-16 unit: code page 866 lies in the Basic Multilingual Plane.
std::wstring Glyphs(const Text& cp866) {
  std::wstring units;
  units.reserve(cp866.size());
  for (std::size_t i = 0; i < cp866.size(); ++i)
    units.push_back(static_cast<wchar_t>(Cp866Glyph(ByteAt(cp866, i))));
  return units;
}

long long Linear(COORD at, SHORT width) { return static_cast<long long>(at.Y) * width + at.X; }

}  // namespace

Win32ConsoleScreen::Win32ConsoleScreen(HANDLE output) : output_(output) {
  GetConsoleMode(output_, &foundMode_);
  foundAttributes_ = Info().wAttributes;
  attributes_ = foundAttributes_;
  SetConsoleMode(output_, kProgramOutputMode);
}

CONSOLE_SCREEN_BUFFER_INFO Win32ConsoleScreen::Info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(output_, &info)) {
    info.dwSize = COORD{80, 25};
    info.wAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
  }
  if (info.dwSize.X <= 0) info.dwSize.X = 80;
  return info;
}

// A console that went away mid-run leaves nothing to show the error on, but the stop closes the
// files as every error stop does.
void Win32ConsoleScreen::Fail() { StopWithError(TransferError(GetLastError())); }

void Win32ConsoleScreen::Write(const std::wstring& units) {
  std::size_t done = 0;
  while (done < units.size()) {
    DWORD count = 0;
    const DWORD piece = static_cast<DWORD>(std::min(units.size() - done, kUnitsPerWrite));
    if (!WriteConsoleW(output_, units.data() + done, piece, &count, nullptr) || count == 0) Fail();
    done += count;
  }
}

void Win32ConsoleScreen::SetTextColor(int foreground) {
  attributes_ = static_cast<WORD>(foreground) & kForegroundBits;
  if (!SetConsoleTextAttribute(output_, attributes_)) Fail();
}

void Win32ConsoleScreen::ClearScreen() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  DWORD written = 0;
  const COORD origin{0, 0};
  if (!FillConsoleOutputCharacterW(output_, L' ', cells, origin, &written) ||
      !FillConsoleOutputAttribute(output_, attributes_, cells, origin, &written) ||
      !SetConsoleCursorPosition(output_, origin)) {
    Fail();
  }
}

void Win32ConsoleScreen::ShowText(const Text& text) { Write(Glyphs(text)); }

void Win32ConsoleScreen::EndLine() { Write(L"\r\n"); }

// Inside a stop nothing more can be reported, so a failure is left alone.
void Win32ConsoleScreen::Restore() {
  SetConsoleTextAttribute(output_, foundAttributes_);
  SetConsoleMode(output_, foundMode_);
}

void Win32ConsoleScreen::BeginEdit() {
  editStart_ = Info().dwCursorPosition;
  shownLength_ = 0;
}

// A cell past the buffer's end would be refused; the cursor then stays where the line left it.
void Win32ConsoleScreen::MoveToOffset(std::size_t offset, SHORT width) {
  const long long at = Linear(editStart_, width) + static_cast<long long>(offset);
  SetConsoleCursorPosition(output_,
                           COORD{static_cast<SHORT>(at % width), static_cast<SHORT>(at / width)});
}

// The line is written again from its start, which is at most 255 glyphs; what is left of a longer
// line before is blanked without moving the cursor.
void Win32ConsoleScreen::ShowEdit(const Text& line, std::size_t cursor, int beeps) {
  const SHORT width = Info().dwSize.X;
  if (!SetConsoleCursorPosition(output_, editStart_)) Fail();
  Write(Glyphs(line));
  const COORD end = Info().dwCursorPosition;
  const long long expectedEnd = Linear(editStart_, width) + static_cast<long long>(line.size());
  const long long scrolled = (expectedEnd - Linear(end, width)) / width;
  if (scrolled > 0)
    editStart_.Y = static_cast<SHORT>(editStart_.Y > scrolled ? editStart_.Y - scrolled : 0);
  if (shownLength_ > line.size()) {
    const DWORD leftOver = static_cast<DWORD>(shownLength_ - line.size());
    DWORD written = 0;
    FillConsoleOutputCharacterW(output_, L' ', leftOver, end, &written);
    FillConsoleOutputAttribute(output_, attributes_, leftOver, end, &written);
  }
  shownLength_ = line.size();
  MoveToOffset(cursor, width);
  if (beeps > 0) Write(std::wstring(static_cast<std::size_t>(beeps), L'\a'));
}

// Writing the line leaves the cursor after it, also where that cell is past the buffer's end.
void Win32ConsoleScreen::FinishEdit(const Text& line) { ShowEdit(line, line.size(), 0); }
