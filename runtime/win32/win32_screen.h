// Output to a Win32 console screen buffer: texts as the PC glyphs through WriteConsoleW, the
// colours as console attributes on black, the clear screen, and the line that the keyboard read is
// editing. Standard output uses it when it is the console; the keyboard also shows its typing on
// the console's own screen when standard output is redirected.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "runtime/edited_line.h"
#include "runtime/paired_console.h"

class Win32ConsoleScreen : public ConsoleScreen, public EditDisplay {
 public:
  // Takes the mode and attributes as found, and writes with line wrapping, without sequences.
  explicit Win32ConsoleScreen(HANDLE output);

  void SetTextColor(int foreground) override;
  void ClearScreen() override;
  void ShowText(const Text& text) override;
  void EndLine() override;
  bool IsConsole() const override { return true; }
  // The mode and attributes as found.
  void Restore() override;

  void BeginEdit() override;
  void ShowEdit(const Text& line, std::size_t cursor, int beeps) override;
  void FinishEdit(const Text& line) override;

 private:
  CONSOLE_SCREEN_BUFFER_INFO Info() const;
  void Write(const std::wstring& units);
  void Fail();
  void MoveToOffset(std::size_t offset, SHORT width);

  HANDLE output_;
  DWORD foundMode_ = 0;
  WORD foundAttributes_ = 0;
  WORD attributes_;
  COORD editStart_{0, 0};
  std::size_t shownLength_ = 0;
};
