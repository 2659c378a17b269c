// Normalisation works on raw bytes and upper-cases only at the end, so a small letter next to its
// own capital is kept twice ("Hh" gives "HH"); the reply selection relies on exactly that.
#include "reply/normalise.h"

namespace {

// Bytes below 0x30 and 0x3B to 0x3F separate words; the colon and everything from 0x40 up do not.
bool IsSeparator(unsigned byte) { return byte < 0x30 || (byte >= 0x3B && byte <= 0x3F); }

}  // namespace

unsigned UpcaseChar(unsigned byte) {
  if (byte >= 0x61 && byte <= 0x7A) return byte - 0x20;  // Latin a-z
  if (byte >= 0xA0 && byte <= 0xAF) return byte - 0x20;  // Cyrillic а-п
  if (byte >= 0xE0 && byte <= 0xEF) return byte - 0x50;  // Cyrillic р-я
  if (byte == 0xF0 || byte == 0xF1) return 0x85;         // Ё and ё become Е
  return byte;
}

Text& UpcaseText(Text& text) {
  for (char& byte : text) byte = static_cast<char>(UpcaseChar(static_cast<unsigned char>(byte)));
  return text;
}

Text NormalizeText(const Text& text) {
  Text result;
  result.reserve(text.size());
  unsigned prevChar = ' ';
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned byte = ByteAt(text, i);
    if (IsSeparator(byte)) byte = ' ';
    if (byte == prevChar) continue;
    prevChar = byte;
    result.push_back(static_cast<char>(byte));
  }
  if (!result.empty() && result.back() == ' ') result.pop_back();
  return UpcaseText(result);
}
