// The console when standard input or standard output is a terminal. Each side is chosen apart: a
// terminal side is the terminal screen or keyboard, the other side the redirected stream's.
// The platform opens it once at start.
#pragma once

#include "runtime/console.h"
#include "runtime/stream_console.h"

// localeCharset: the charset of the streams, Utf8 exactly when the locale's codeset is UTF-8.
Console& OpenTerminalConsole(StandardStreams& streams, Charset localeCharset);
