// The line read and the restore of a paired console.
#include "runtime/paired_console.h"

Text PairedConsole::ReadKeyboardLine(const Text& prompt) {
  screen_.ShowText(prompt);
  const Text line = keyboard_.ReadLine(screen_);
  screen_.EndLine();
  return line;
}

void PairedConsole::Restore() {
  screen_.Restore();
  keyboard_.Restore();
}
