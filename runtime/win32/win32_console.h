// The console when standard input or standard output is a Win32 console. Each side is chosen
// apart: a console side is the console screen or keyboard, the other side the redirected stream's.
// The Win32 platform opens it once at start.
#pragma once

#include <windows.h>

#include "runtime/stream_console.h"

bool IsConsoleHandle(HANDLE handle);
Console& OpenWin32Console(StandardStreams& streams, Charset streamCharset);
