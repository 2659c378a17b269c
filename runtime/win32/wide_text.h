// Code page 866 texts and the UTF-16 of the Win32 wide calls, both ways: file names going out, the
// command line coming in. Used by the Win32 platform layer only.
#pragma once

#include <string>
#include <string_view>

#include "runtime/text.h"

std::wstring Cp866ToWide(const Text& text);
// A character without a code page 866 form, and a lone surrogate, becomes one '?'.
Text WideToCp866(std::wstring_view wide);
