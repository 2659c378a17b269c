// Code page 866 tables, the UTF-8 encoder and the incremental UTF-8 decoder.
// Used by the console layer; plain arrays and Text only, so it also builds for
// targets without a full standard library.
#include "runtime/cp866.h"

#include <cstddef>

namespace {

// Code points of the bytes 0x80-0xFF; the lower half is ASCII.
constexpr char32_t kUpperHalf[128] = {
    // 0x80-0x9F: А..Я
    0x0410,
    0x0411,
    0x0412,
    0x0413,
    0x0414,
    0x0415,
    0x0416,
    0x0417,
    0x0418,
    0x0419,
    0x041A,
    0x041B,
    0x041C,
    0x041D,
    0x041E,
    0x041F,
    0x0420,
    0x0421,
    0x0422,
    0x0423,
    0x0424,
    0x0425,
    0x0426,
    0x0427,
    0x0428,
    0x0429,
    0x042A,
    0x042B,
    0x042C,
    0x042D,
    0x042E,
    0x042F,
    // 0xA0-0xAF: а..п
    0x0430,
    0x0431,
    0x0432,
    0x0433,
    0x0434,
    0x0435,
    0x0436,
    0x0437,
    0x0438,
    0x0439,
    0x043A,
    0x043B,
    0x043C,
    0x043D,
    0x043E,
    0x043F,
    // 0xB0-0xDF: shades, box drawing and blocks
    0x2591,
    0x2592,
    0x2593,
    0x2502,
    0x2524,
    0x2561,
    0x2562,
    0x2556,
    0x2555,
    0x2563,
    0x2551,
    0x2557,
    0x255D,
    0x255C,
    0x255B,
    0x2510,
    0x2514,
    0x2534,
    0x252C,
    0x251C,
    0x2500,
    0x253C,
    0x255E,
    0x255F,
    0x255A,
    0x2554,
    0x2569,
    0x2566,
    0x2560,
    0x2550,
    0x256C,
    0x2567,
    0x2568,
    0x2564,
    0x2565,
    0x2559,
    0x2558,
    0x2552,
    0x2553,
    0x256B,
    0x256A,
    0x2518,
    0x250C,
    0x2588,
    0x2584,
    0x258C,
    0x2590,
    0x2580,
    // 0xE0-0xEF: р..я
    0x0440,
    0x0441,
    0x0442,
    0x0443,
    0x0444,
    0x0445,
    0x0446,
    0x0447,
    0x0448,
    0x0449,
    0x044A,
    0x044B,
    0x044C,
    0x044D,
    0x044E,
    0x044F,
    // 0xF0-0xFF: Ё ё Є є Ї ї Ў ў ° ∙ · √ № ¤ ■ no-break space
    0x0401,
    0x0451,
    0x0404,
    0x0454,
    0x0407,
    0x0457,
    0x040E,
    0x045E,
    0x00B0,
    0x2219,
    0x00B7,
    0x221A,
    0x2116,
    0x00A4,
    0x25A0,
    0x00A0,
};

// Screen symbols of the control bytes 0x00-0x1F; 0x00 shows as a blank.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

constexpr unsigned char kDelete = 0x7F;
constexpr char32_t kDeleteGlyph = 0x2302;  // ⌂
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// Both ends count. AppendUtf8 and the decoder's Finish share this test, so neither direction lets
// a surrogate through.
bool IsSurrogate(char32_t codePoint) { return codePoint >= 0xD800 && codePoint <= 0xDFFF; }

// True for 0x80-0xBF, the bytes whose top two bits are 10.
bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Smallest code point that needs a sequence of the given length (2 to 4).
char32_t ShortestFormFloor(int length) {
  // Indexed by the length itself, so entries 0 and 1 are only fillers; Start sets lengths 2 to 4
  // and no others.
  constexpr char32_t kFloors[5] = {0, 0, 0x80, 0x800, 0x10000};
  return kFloors[length];
}

// Takes the six bits that start at shift and marks them with 0x80. For 0x20AC, shift 6 gives 0x82
// and shift 0 gives 0xAC.
unsigned char ContinuationByte(char32_t codePoint, int shift) {
  return static_cast<unsigned char>(0x80 | ((codePoint >> shift) & 0x3F));
}

// Stands for a character cp866 cannot hold and for a broken UTF-8 sequence.
constexpr unsigned char kUnknown = '?';

// The result is tested first because codePoint holds a decoded value only when it is CodePoint.
// NeedMore would also give '?', so the caller must filter it out.
unsigned char Cp866OrUnknown(Utf8Decoder::Result result, char32_t codePoint) {
  unsigned char byte = 0;
  if (result == Utf8Decoder::Result::CodePoint && UnicodeToCp866(codePoint, byte)) {
    return byte;
  }
  return kUnknown;
}

}  // namespace

char32_t Cp866ToUnicode(unsigned char byte) { return byte < 0x80 ? byte : kUpperHalf[byte - 0x80]; }

bool UnicodeToCp866(char32_t codePoint, unsigned char& byte) {
  if (codePoint < 0x80) {
    byte = static_cast<unsigned char>(codePoint);
    return true;
  }
  // A table index plus 0x80 is the byte: 0x0451 stands at index 0x71 and gives 0xF1. On a miss the
  // caller's byte is left untouched.
  for (std::size_t i = 0; i < 128; ++i) {
    if (kUpperHalf[i] == codePoint) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

bool TypedCharacterToCp866(char32_t codePoint, unsigned char& byte) {
  // The glyph is not in kUpperHalf, so the plain lookup would refuse it.
  if (codePoint != kDeleteGlyph) return UnicodeToCp866(codePoint, byte);
  byte = kDelete;
  return true;
}

char32_t Cp866Glyph(unsigned char byte) {
  // Both symbol cases come before Cp866ToUnicode, which would return control bytes and 0x7F
  // unchanged.
  if (byte < 0x20) return kControlGlyphs[byte];
  if (byte == kDelete) return kDeleteGlyph;
  return Cp866ToUnicode(byte);
}

void AppendUtf8(Text& out, char32_t codePoint) {
  // Replaced before the length is chosen, so the replacement takes the three-byte branch and goes
  // out as EF BF BD.
  if (IsSurrogate(codePoint) || codePoint > kLastCodePoint) {
    codePoint = kReplacement;
  }
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 0)));
  } else if (codePoint < 0x10000) {
    // The lead byte carries the bits left above the continuation bytes, highest first: 0x20AC
    // becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 6)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 0)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 12)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 6)));
    out.push_back(static_cast<char>(ContinuationByte(codePoint, 0)));
  }
}

Utf8Decoder::Result Utf8Decoder::Feed(unsigned char byte, char32_t& codePoint) {
  // Cleared on each call, so Reprocess() speaks of this byte only and a byte fed again is not held
  // back twice.
  reprocess_ = false;
  return Pending() ? Continue(byte, codePoint) : Start(byte, codePoint);
}

bool Utf8Decoder::Pending() const { return remaining_ > 0; }

bool Utf8Decoder::Reprocess() const { return reprocess_; }

Utf8Decoder::Result Utf8Decoder::Start(unsigned char byte, char32_t& codePoint) {
  if (byte < 0x80) {
    codePoint = byte;
    return Result::CodePoint;
  }
  // These bytes cannot begin a sequence. They count as consumed, since feeding one again would
  // fail the same way forever.
  if (byte < 0xC0 || byte >= 0xF8) return Fail(false);
  length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  remaining_ = length_ - 1;
  // The mask drops the length marker: 0x1F, 0x0F or 0x07 for two, three or four bytes. 0xE2 leaves
  // 2.
  value_ = static_cast<char32_t>(byte & (0x7F >> length_));
  return Result::NeedMore;
}

Utf8Decoder::Result Utf8Decoder::Continue(unsigned char byte, char32_t& codePoint) {
  // Tested before the value and the count change, as this byte is no part of the sequence.
  if (!IsContinuation(byte)) return Fail(true);
  value_ = (value_ << 6) | (byte & 0x3F);
  --remaining_;
  return Pending() ? Result::NeedMore : Finish(codePoint);
}

Utf8Decoder::Result Utf8Decoder::Finish(char32_t& codePoint) {
  // Only the complete value can be judged. C0 AF collects to 0x2F, below the floor of 0x80 for two
  // bytes, and is refused as overlong.
  if (value_ < ShortestFormFloor(length_) || IsSurrogate(value_) || value_ > kLastCodePoint) {
    return Fail(false);
  }
  codePoint = value_;
  return Result::CodePoint;
}

Utf8Decoder::Result Utf8Decoder::Fail(bool reprocess) {
  // Ends the sequence, so the next Feed goes to Start. The old value_ and length_ can stay,
  // because Start sets both before Continue reads them.
  remaining_ = 0;
  reprocess_ = reprocess;
  return Result::Invalid;
}

Text Cp866ToUtf8(const Text& cp866) {
  Text utf8;
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    AppendUtf8(utf8, Cp866ToUnicode(static_cast<unsigned char>(cp866[i])));
  }
  return utf8;
}

Text Utf8ToCp866(const Text& utf8) {
  Text cp866;
  Utf8Decoder decoder;
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t codePoint = 0;
    const auto result = decoder.Feed(static_cast<unsigned char>(utf8[i]), codePoint);
    // The loop still ends: a byte held back meets Start next time, and Start never asks for a byte
    // again.
    if (!decoder.Reprocess()) ++i;
    if (result != Utf8Decoder::Result::NeedMore) {
      cp866.push_back(static_cast<char>(Cp866OrUnknown(result, codePoint)));
    }
  }
  // The input ended inside a sequence that has produced nothing yet. However many of its bytes
  // were read, they become one '?'.
  if (decoder.Pending()) cp866.push_back(static_cast<char>(kUnknown));
  return cp866;
}
