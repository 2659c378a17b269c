// The line read and the restore of a paired console.
#include "runtime/paired_console.h"

#include "runtime/stops.h"

void HandOverTypedLine(ConsoleScreen& display, ConsoleScreen& output, const Text& line,
                       bool broken) {
  // When both are one object, the typed line already stands there and would be shown twice.
  if (&output != &display) {
    display.EndLine();
    output.ShowText(line);
  }
  if (broken) StopWithBreak();
}

Text PairedConsole::ReadKeyboardLine(const Text& prompt) {
  screen_.ShowText(prompt);
  const Text line = keyboard_.ReadLine(screen_);
  // ReadLine leaves the row open, so it is ended here, for typed and redirected input alike.
  screen_.EndLine();
  return line;
}

void PairedConsole::Restore() {
  screen_.Restore();
  keyboard_.Restore();
}
