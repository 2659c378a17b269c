// The conversion by iconv(3), in one call over the whole input; the output grows as needed.
#include <errno.h>
#include <iconv.h>

#include "runtime/charset_conversion.h"

namespace platform {

Conversion ConvertToUtf8(const Text& charset, std::string_view bytes, Text& utf8,
                         std::size_t& failedAt) {
  const iconv_t converter = iconv_open("UTF-8", charset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1)) return Conversion::UnknownCharset;
  utf8.assign(bytes.size() * 2 + 16, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::size_t written = 0;
  Conversion result = Conversion::Done;
  for (;;) {
    char* out = utf8.data() + written;
    std::size_t outLeft = utf8.size() - written;
    const std::size_t done = iconv(converter, inLeft > 0 ? &in : nullptr, &inLeft, &out, &outLeft);
    written = utf8.size() - outLeft;
    if (done != static_cast<std::size_t>(-1) && inLeft == 0) break;
    if (done == static_cast<std::size_t>(-1) && errno == E2BIG) {
      utf8.resize(utf8.size() * 2);
      continue;
    }
    // A sequence cut off by the end of the input is left out, as at the end of a sample.
    if (done == static_cast<std::size_t>(-1) && errno == EINVAL) break;
    if (done == static_cast<std::size_t>(-1)) {
      failedAt = bytes.size() - inLeft;
      result = Conversion::InvalidInput;
      break;
    }
  }
  iconv_close(converter);
  utf8.resize(written);
  return result;
}

}  // namespace platform
