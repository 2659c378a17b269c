// User lines and the command-line name, kept to one line each and free of end marks.
#include "conversation/typed_line.h"

#include "runtime/console.h"

namespace {

template <class Unwanted>
Text Blanked(const Text& text, Unwanted unwanted) {
  Text cleaned = text;
  for (char& byte : cleaned) {
    if (unwanted(byte)) byte = ' ';
  }
  return cleaned;
}

}  // namespace

Text WithoutEndMarks(const Text& text) {
  return Blanked(text, [](char byte) { return byte == '\x1A'; });
}

Text NameFromCommandLine(const Text& tail) {
  return Blanked(tail, [](char byte) { return byte == '\x1A' || byte == '\r' || byte == '\n'; });
}

Text AsTypedLine(const Text& text) {
  Text line;
  for (const char byte : text) {
    if (byte != '\0' && line.size() < kMaxLineLength) line.push_back(byte);
  }
  return WithoutEndMarks(line);
}

Text ReadTypedLine(const Text& prompt) { return WithoutEndMarks(ReadKeyboardLine(prompt)); }
