// The Win32 platform: the standard handles, the console or the redirected streams, the break
// keys, the system's error boxes, the command line, the clock and exit.
#include <windows.h>

#include <cstdlib>

#include "runtime/platform.h"
#include "runtime/stream_console.h"
#include "runtime/win32/command_line.h"
#include "runtime/win32/stream_charset.h"
#include "runtime/win32/wide_text.h"
#include "runtime/win32/win32_break.h"
#include "runtime/win32/win32_console.h"
#include "runtime/win32/win32_disk.h"
#include "runtime/win32/win32_streams.h"

namespace {

Charset streamCharset = Charset::Cp866;
Text arguments;

Charset ChooseStreamCharset() {
  return StreamCharset(GetConsoleOutputCP(), std::getenv("LC_ALL"), std::getenv("LC_CTYPE"),
                       std::getenv("LANG"));
}

}  // namespace

namespace platform {

// The arguments come from the raw command line rather than argv, so quotes and blanks stay as
// typed.
void Start(int, char**) {
  // A drive that is not ready becomes an error stop instead of a system message box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  WatchBreakKeys();
  streamCharset = ChooseStreamCharset();
  arguments = WideToCp866(CommandLineTail(GetCommandLineW()));
}

Text Arguments() { return arguments; }

Console& OpenConsole() {
  static Win32Streams streams;
  if (IsConsoleHandle(GetStdHandle(STD_INPUT_HANDLE)) ||
      IsConsoleHandle(GetStdHandle(STD_OUTPUT_HANDLE))) {
    static Console& console = OpenWin32Console(streams, streamCharset);
    return console;
  }
  static StreamConsole console(streams, streamCharset);
  return console;
}

Disk& OpenDisk() {
  static Win32Disk disk;
  return disk;
}

ClockReading ReadClock() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  ClockReading reading;
  reading.year = now.wYear;
  reading.month = now.wMonth;
  reading.day = now.wDay;
  reading.hour = now.wHour;
  reading.minute = now.wMinute;
  reading.second = now.wSecond;
  reading.hundredths = now.wMilliseconds / 10;
  return reading;
}

void Exit(int status) { ExitProcess(static_cast<UINT>(status)); }

}  // namespace platform
