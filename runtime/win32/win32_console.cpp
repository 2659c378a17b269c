// Choosing the sides of the Win32 console.
#include "runtime/win32/win32_console.h"

#include <memory>

#include "runtime/win32/win32_keyboard.h"
#include "runtime/win32/win32_screen.h"

namespace {

// Where typing is shown when standard output is redirected: the console's own screen buffer.
HANDLE OpenConsoleScreen() {
  return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// console: the screen where standard output is the console, null otherwise.
ConsoleScreen& OpenScreen(StandardStreams& streams, Charset streamCharset,
                          Win32ConsoleScreen*& console) {
  static std::unique_ptr<Win32ConsoleScreen> screen;
  static std::unique_ptr<StreamScreen> streamScreen;
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsConsoleHandle(output)) {
    screen = std::make_unique<Win32ConsoleScreen>(output);
    console = screen.get();
    return *screen;
  }
  streamScreen = std::make_unique<StreamScreen>(streams, streamCharset);
  return *streamScreen;
}

// Without a screen to show the typing on, the console's own line input reads and echoes it.
ConsoleKeyboard& OpenKeyboard(StandardStreams& streams, Charset streamCharset,
                              Win32ConsoleScreen* console) {
  static std::unique_ptr<Win32ConsoleScreen> typingDisplay;
  static std::unique_ptr<ConsoleKeyboard> keyboard;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  Win32ConsoleScreen* display = console;
  if (IsConsoleHandle(input) && display == nullptr) {
    const HANDLE own = OpenConsoleScreen();
    if (IsConsoleHandle(own)) {
      typingDisplay = std::make_unique<Win32ConsoleScreen>(own);
      display = typingDisplay.get();
    }
  }
  if (IsConsoleHandle(input) && display != nullptr) {
    keyboard = std::make_unique<Win32ConsoleKeyboard>(input, *display);
  } else {
    keyboard = std::make_unique<StreamKeyboard>(streams, streamCharset);
  }
  return *keyboard;
}

}  // namespace

bool IsConsoleHandle(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

Console& OpenWin32Console(StandardStreams& streams, Charset streamCharset) {
  Win32ConsoleScreen* screen = nullptr;
  ConsoleScreen& shown = OpenScreen(streams, streamCharset, screen);
  ConsoleKeyboard& keyboard = OpenKeyboard(streams, streamCharset, screen);
  static PairedConsole console(shown, keyboard);
  return console;
}
