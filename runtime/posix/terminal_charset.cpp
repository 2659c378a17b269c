// The terminal's character sets. glibc's wchar_t holds Unicode code points, which the locale
// conversion relies on.
#include "runtime/posix/terminal_charset.h"

#include <climits>

#ifndef __STDC_ISO_10646__
#error "wchar_t must hold Unicode code points"
#endif

void LocaleTerminalCharset::Encode(char32_t character, Text& out) const {
  char bytes[MB_LEN_MAX];
  // A fresh shift state for each call makes every character stand alone, so nothing carries over
  // from one to the next.
  std::mbstate_t state{};
  const std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(character), &state);
  // wcrtomb gives -1 for a character the locale cannot express; the '?' still fills one column,
  // which the screen's column count relies on.
  if (length == static_cast<std::size_t>(-1)) {
    out.push_back('?');
  } else {
    out.append(bytes, length);
  }
}

TerminalCharset::Result LocaleTerminalCharset::Decode(unsigned char byte, char32_t& character) {
  const char in = static_cast<char>(byte);
  wchar_t wide = 0;
  // Saved before the failure path, where Reset() clears pending_.
  const bool continuing = pending_;
  const std::size_t length = std::mbrtowc(&wide, &in, 1, &state_);
  reprocess_ = false;
  if (length == static_cast<std::size_t>(-2)) {
    pending_ = true;
    return Result::NeedMore;
  }
  if (length == static_cast<std::size_t>(-1)) {
    // A byte that breaks a sequence may begin the next character.
    Reset();
    // True only if earlier bytes were waiting: a lead byte gives NeedMore, then a byte that cannot
    // follow it gives Invalid and is to be fed again. A byte invalid by itself is dropped, or
    // feeding it again would never end.
    reprocess_ = continuing;
    return Result::Invalid;
  }
  pending_ = false;
  character = static_cast<char32_t>(wide);
  return Result::CodePoint;
}

void LocaleTerminalCharset::Reset() {
  state_ = std::mbstate_t{};
  pending_ = false;
}

std::unique_ptr<TerminalCharset> TerminalCharsetFor(bool utf8) {
  if (utf8) return std::make_unique<Utf8TerminalCharset>();
  return std::make_unique<LocaleTerminalCharset>();
}

Text ScreenBytes(const TerminalCharset& charset, const Text& cp866) {
  Text out;
  out.reserve(cp866.size());
  for (std::size_t i = 0; i < cp866.size(); ++i) charset.Encode(Cp866Glyph(ByteAt(cp866, i)), out);
  return out;
}
