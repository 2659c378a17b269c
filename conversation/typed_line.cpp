// User lines without end marks.
#include "conversation/typed_line.h"

#include "runtime/console.h"

Text WithoutEndMarks(const Text& text) {
  Text cleaned = text;
  for (char& byte : cleaned) {
    if (byte == '\x1A') byte = ' ';
  }
  return cleaned;
}

Text ReadTypedLine(const Text& prompt) { return WithoutEndMarks(ReadKeyboardLine(prompt)); }
