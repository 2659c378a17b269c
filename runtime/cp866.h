// Conversion between code page 866 bytes, Unicode code points and UTF-8.
// The console layer uses it to show texts on a UTF-8 terminal and to take typed
// UTF-8 input back into code page 866; everything else stays in code page 866.
#pragma once

#include "runtime/text.h"

// Unicode code point of a code page 866 byte. Bytes 0x00-0x7F map to themselves.
char32_t Cp866ToUnicode(unsigned char byte);

// The code page 866 byte for a code point; false when it has no form there
// (code points 0x00-0x7F map to themselves).
bool UnicodeToCp866(char32_t codePoint, unsigned char& byte);

// The byte of a character typed at a keyboard: UnicodeToCp866, and also ⌂ for 0x7F, whose own key
// is Backspace, so that the byte can be typed as it is shown.
bool TypedCharacterToCp866(char32_t codePoint, unsigned char& byte);

// What the PC text screen shows for the byte: the classic symbols for the
// control bytes 0x01-0x1F and 0x7F, a blank for 0x00, and Cp866ToUnicode for
// every other byte. Never yields a control character, so the result is safe to
// send to a terminal.
char32_t Cp866Glyph(unsigned char byte);

// Appends the UTF-8 encoding of a code point. Surrogates and values above
// U+10FFFF have no encoding and are written as U+FFFD.
void AppendUtf8(Text& out, char32_t codePoint);

// Incremental UTF-8 decoder for byte streams: feed one byte at a time.
//
// The lead byte fixes the length of a sequence (0xC0-0xDF two bytes, 0xE0-0xEF
// three, 0xF0-0xF7 four); its continuation bytes 0x80-0xBF are collected and
// the sequence is checked once complete. Each malformed sequence gives exactly
// one Invalid, and the decoder is reset after it:
//   - a complete but overlong sequence, a surrogate or a value above U+10FFFF;
//   - a continuation byte outside a sequence, or a byte 0xF8-0xFF;
//   - a sequence broken off by a byte that is not a continuation byte. That
//     byte belongs to what follows, so it is NOT consumed: Reprocess() is true
//     and the caller feeds the same byte again.
// A stream that ends while Pending() is true ends in a truncated sequence.
class Utf8Decoder {
 public:
  enum class Result { NeedMore, CodePoint, Invalid };

  // Sets codePoint only when the result is CodePoint.
  Result Feed(unsigned char byte, char32_t& codePoint);

  // Inside an unfinished sequence.
  bool Pending() const;

  // The last Feed returned Invalid without consuming its byte.
  bool Reprocess() const;

 private:
  Result Start(unsigned char byte, char32_t& codePoint);
  Result Continue(unsigned char byte, char32_t& codePoint);
  Result Finish(char32_t& codePoint);
  Result Fail(bool reprocess);

  char32_t value_ = 0;
  int length_ = 0;     // bytes in the current sequence
  int remaining_ = 0;  // continuation bytes still expected
  bool reprocess_ = false;
};

// cp866 bytes to UTF-8; bytes below 0x80 are copied unchanged, control bytes
// included, so text bound for the screen goes through Cp866Glyph instead.
Text Cp866ToUtf8(const Text& cp866);

// UTF-8 to cp866. A character without a cp866 form, and each invalid or
// truncated byte sequence, becomes one '?'.
Text Utf8ToCp866(const Text& utf8);
