// The command-line tail: the program's name skipped as Windows delimits it, the rest kept raw.
#include "runtime/win32/command_line.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct TailCase {
  std::wstring line;
  std::wstring tail;
};

TEST(CommandLine, SkipsTheProgramsNameAndTheBlanksAfterIt) {
  const TailCase cases[] = {
      {L"mellork", L""},
      {L"mellork.exe bob", L"bob"},
      {L"C:\\chat\\mellork.exe  \t  bob smith  ", L"bob smith  "},
      {L"\"C:\\my chat\\mellork.exe\"   bob", L"bob"},
      {L"\"C:\\my chat\\mellork.exe\"", L""},
      {L"\"mellork\"bob", L"bob"},
      {L"\"unclosed name bob", L""},
      {L"mellork \"bob smith\" \"x\"", L"\"bob smith\" \"x\""},
      {L"", L""},
  };
  for (const TailCase& c : cases)
    EXPECT_EQ(std::wstring(CommandLineTail(c.line)), c.tail) << c.line;
}

}  // namespace
