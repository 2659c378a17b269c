// UTF-16 conversion over the code page 866 table. Every character of code page 866 lies in the
// Basic Multilingual Plane, so one UTF-16 unit per byte suffices going out.
#include "runtime/win32/wide_text.h"

#include "runtime/cp866.h"

namespace {
bool IsHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

std::wstring Cp866ToWide(const Text& text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    wide.push_back(static_cast<wchar_t>(Cp866ToUnicode(ByteAt(text, i))));
  }
  return wide;
}

Text WideToCp866(std::wstring_view wide) {
  Text text;
  text.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    // A surrogate pair is one character beyond the plane, which code page 866 lacks.
    if (IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) ++i;
    unsigned char byte = '?';
    if (!UnicodeToCp866(static_cast<char32_t>(wide[i]), byte)) byte = '?';
    text.push_back(static_cast<char>(byte));
  }
  return text;
}
