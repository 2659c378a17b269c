// UTF-16 and code page 866: file names going out, the command line coming in.
#include "runtime/win32/wide_text.h"

#include <gtest/gtest.h>

namespace {

TEST(WideText, CodePage866RoundTrips) {
  Text every;
  for (int byte = 1; byte < 256; ++byte) every.push_back(static_cast<char>(byte));
  EXPECT_EQ(Cp866ToWide("\x8F\xE0\xA8\xA2\xA5\xE2 \xF0"), L"Привет Ё");
  EXPECT_EQ(WideToCp866(Cp866ToWide(every)), every);
}

TEST(WideText, CharactersWithoutACodePage866FormBecomeOneQuestionMarkEach) {
  EXPECT_EQ(WideToCp866(L"a\u20ACb"), "a?b");
  EXPECT_EQ(WideToCp866(L"a\U0001F600b"), "a?b");  // a surrogate pair
  EXPECT_EQ(WideToCp866(std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}), "a?b");
  EXPECT_EQ(WideToCp866(std::wstring{L'a', static_cast<wchar_t>(0xDC00)}), "a?");
}

}  // namespace
