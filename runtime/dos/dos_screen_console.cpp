// The screen console. The keyboard read takes the bytes that a line may hold, Backspace, Enter and
// the break keys, and refuses the 256th byte with a beep.
#include "dos_screen_console.h"

#include "dos_keyboard.h"
#include "runtime/stops.h"

namespace {

constexpr std::uint16_t kCtrlBreakKey = 0x0000;
constexpr unsigned kCtrlC = 0x03;
constexpr unsigned kBackspace = 0x08;
constexpr unsigned kEnter = 0x0D;
constexpr int kPauseTicks = 9;  // half a second

// The bytes 32 to 255 and the control bytes that the line takes as characters.
bool IsLineByte(unsigned byte) {
  if (byte >= 32) return true;
  return byte == 1 || byte == 4 || byte == 15 || byte == 16 || byte == 17 || byte == 19 || (byte >= 22 && byte <= 26);
}

}  // namespace

RunError ScreenEchoStreams::ReadInput(char* buffer, std::size_t capacity, std::size_t& got) {
  return input_.ReadInput(buffer, capacity, got);
}

// The stream rules end every line they echo with CR LF.
RunError ScreenEchoStreams::WriteOutput(const char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (data[i] == '\n') screen_.NewLine();
    else if (data[i] != '\r') screen_.Show(static_cast<std::uint8_t>(data[i]));
  }
  screen_.PlaceCursor();
  return RunError::None;
}

DosScreenConsole::DosScreenConsole(bool keyboardInput) : keyboardInput_(keyboardInput) { screen_.Start(); }

void DosScreenConsole::ShowText(const Text& text) {
  for (const char byte : text) screen_.Show(static_cast<std::uint8_t>(byte));
  screen_.PlaceCursor();
}

void DosScreenConsole::EndLine() {
  screen_.NewLine();
  screen_.PlaceCursor();
}

Text DosScreenConsole::ReadKeyboardLine(const Text& prompt) {
  if (!keyboardInput_) return redirectedInput_.ReadKeyboardLine(prompt);
  ShowText(prompt);
  const Text line = ReadTypedLine();
  EndLine();
  return line;
}

Text DosScreenConsole::ReadTypedLine() {
  Text line;
  for (;;) {
    const std::uint16_t key = ReadKey();
    const unsigned byte = key & 0xFF;
    if (key == kCtrlBreakKey || byte == kCtrlC) StopWithBreak();
    if (byte == kEnter) return line;
    if (byte == kBackspace) {
      if (!line.empty()) {
        line.pop_back();
        screen_.EraseBack();
        screen_.PlaceCursor();
      }
    } else if (IsLineByte(byte)) {
      if (line.size() == kMaxLineLength) {
        Beep();
        continue;
      }
      line.push_back(static_cast<char>(byte));
      screen_.Show(static_cast<std::uint8_t>(byte));
      screen_.PlaceCursor();
    }
  }
}

void DosScreenConsole::EmptyKeyboardBuffer() { EmptyKeyBuffer(); }

void DosScreenConsole::WaitForAnyKey() {
  WaitTicks(kPauseTicks);
  EmptyKeyBuffer();
  ReadKey();
}
