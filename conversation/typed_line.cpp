// Typed lines without end marks.
#include "conversation/typed_line.h"

#include "runtime/console.h"

Text ReadTypedLine(const Text& prompt) {
  Text line = ReadKeyboardLine(prompt);
  for (char& byte : line) {
    if (byte == '\x1A') byte = ' ';
  }
  return line;
}
