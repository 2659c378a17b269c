// The command-line tail on Windows, where a program gets its whole command line as one string.
// The Win32 platform start hands the tail to the command-tail service.
#pragma once

#include <string_view>

// The command line less the program's name (quoted or not) and the blanks after it.
std::wstring_view CommandLineTail(std::wstring_view commandLine);
