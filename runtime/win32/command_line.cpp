// Skipping the program's name as Windows itself delimits it: a quoted name ends at the next quote,
// a bare one at the first blank or tab. The rest is kept raw, quotes and trailing blanks included.
#include "runtime/win32/command_line.h"

namespace {
bool IsBlank(wchar_t unit) { return unit == L' ' || unit == L'\t'; }

std::size_t NameLength(std::wstring_view line) {
  if (!line.empty() && line.front() == L'"') {
    const std::size_t closing = line.find(L'"', 1);
    return closing == std::wstring_view::npos ? line.size() : closing + 1;
  }
  std::size_t length = 0;
  while (length < line.size() && !IsBlank(line[length])) ++length;
  return length;
}
}  // namespace

std::wstring_view CommandLineTail(std::wstring_view commandLine) {
  std::size_t start = NameLength(commandLine);
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  return commandLine.substr(start);
}
