// Which character set redirected standard streams carry on Windows. The Win32 platform start
// decides it once from the console's output code page and the locale variables.
#pragma once

#include "runtime/stream_console.h"

constexpr unsigned kUtf8CodePage = 65001;

// UTF-8 when the console's output code page is UTF-8 (chcp 65001), or when the first set of
// LC_ALL, LC_CTYPE and LANG names UTF-8, as under wine or a POSIX-like shell; code page 866
// bytes unchanged otherwise. Absent variables are null or empty.
Charset StreamCharset(unsigned consoleOutputCodePage, const char* lcAll, const char* lcCtype,
                      const char* lang);
