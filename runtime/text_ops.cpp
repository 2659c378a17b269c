// Text operations shared by the conversation code and the command-line tail.
#include "runtime/text_ops.h"

Text TrimLeft(const Text& text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  // In a text of blanks only, start reaches size(), where substr gives an empty text.
  return text.substr(start);
}

Text TrimRight(const Text& text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

Text UpcaseLatin(const Text& text) {
  Text upper = text;
  for (char& byte : upper) {
    if (byte >= 'a' && byte <= 'z') byte = static_cast<char>(byte - 'a' + 'A');
  }
  return upper;
}

bool ContainsText(const Text& text, const Text& pattern) {
  // An empty pattern is found at 0 even in an empty text, so emptiness is tested first.
  return !text.empty() && text.find(pattern) != Text::npos;
}
