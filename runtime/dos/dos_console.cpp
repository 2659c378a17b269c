// The screen console. The keyboard read takes the BIOS keys and draws its line in video memory.
#include "dos_console.h"

#include "runtime/stops.h"

namespace {

constexpr int kPauseTicks = 9;  // half a second

}  // namespace

RunError ScreenEchoStreams::ReadInput(char* buffer, std::size_t capacity, std::size_t& got) {
  return input_.ReadInput(buffer, capacity, got);
}

// The stream rules end every line they echo with CR LF.
RunError ScreenEchoStreams::WriteOutput(const char* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (data[i] == '\n')
      screen_.NewLine();
    else if (data[i] != '\r')
      screen_.Show(static_cast<std::uint8_t>(data[i]));
  }
  screen_.PlaceCursor();
  return RunError::None;
}

DosScreenConsole::DosScreenConsole(bool keyboardInput) : keyboardInput_(keyboardInput) {
  screen_.Start();
}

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
  const EditedLine edited = ReadEditedLine(keyboard_, lineView_, history_);
  if (edited.broken) StopWithBreak();
  EndLine();
  return edited.line;
}

// Lines taken from redirected input are not typed again.
void DosScreenConsole::RememberTypedLine(const Text& line) {
  if (keyboardInput_) history_.Add(line);
}

void DosScreenConsole::EmptyKeyboardBuffer() { EmptyKeyBuffer(); }

void DosScreenConsole::WaitForAnyKey() {
  WaitTicks(kPauseTicks);
  EmptyKeyBuffer();
  ReadKey();
}
