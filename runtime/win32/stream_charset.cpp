// The character set of redirected streams: the console's code page first, then the locale
// variables the way a POSIX C library reads them (the first one set wins).
#include "runtime/win32/stream_charset.h"

#include <string_view>

namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

bool NamesUtf8(std::string_view locale) {
  Text lower;
  for (const char c : locale)
    lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  return lower.find("utf-8") != Text::npos || lower.find("utf8") != Text::npos;
}

}  // namespace

Charset StreamCharset(unsigned consoleOutputCodePage, const char* lcAll, const char* lcCtype,
                      const char* lang) {
  if (consoleOutputCodePage == kUtf8CodePage) return Charset::Utf8;
  for (const char* locale : {lcAll, lcCtype, lang}) {
    if (IsSet(locale)) return NamesUtf8(locale) ? Charset::Utf8 : Charset::Cp866;
  }
  return Charset::Cp866;
}
