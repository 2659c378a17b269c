// The character set of redirected streams: the console's code page, then the locale variables.
#include "runtime/win32/stream_charset.h"

#include <gtest/gtest.h>

namespace {

struct CharsetCase {
  unsigned codePage;
  const char* lcAll;
  // A null pointer is a variable that is absent and "" one that is set but empty; both are passed
  // over in favour of the next variable.
  const char* lcCtype;
  const char* lang;
  Charset charset;
};

TEST(StreamCharset, Utf8OnlyWhenTheConsoleOrTheLocaleAsksForIt) {
  // The first variable with a value decides even when it does not name UTF-8: with LC_ALL "C" and
  // LANG "ru_RU.UTF-8" the answer is Cp866, as LANG is not reached.
  const CharsetCase cases[] = {
      {0, nullptr, nullptr, nullptr, Charset::Cp866},
      {866, nullptr, nullptr, nullptr, Charset::Cp866},
      {437, "", "", "", Charset::Cp866},
      {65001, nullptr, nullptr, nullptr, Charset::Utf8},
      {65001, "C", nullptr, nullptr, Charset::Utf8},
      {0, "C.UTF-8", nullptr, nullptr, Charset::Utf8},
      {0, nullptr, nullptr, "en_US.utf8", Charset::Utf8},
      {0, "C", nullptr, "ru_RU.UTF-8", Charset::Cp866},
      {0, "", "ru_RU.UTF-8", "C", Charset::Utf8},
      {0, nullptr, "ru_RU.CP866", "en_US.UTF-8", Charset::Cp866},
  };
  for (const CharsetCase& c : cases) {
    // The message shows a null variable as "-", which tells it from an empty one.
    EXPECT_EQ(StreamCharset(c.codePage, c.lcAll, c.lcCtype, c.lang), c.charset)
        << c.codePage << " " << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-")
        << " " << (c.lang ? c.lang : "-");
  }
}

}  // namespace
