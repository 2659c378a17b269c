// The screen console. The keyboard read feeds the BIOS keys to the shared line editor and draws
// its line after every key; the refused keys beep.
#include "dos_console.h"

#include "bios_keys.h"
#include "dos_keyboard.h"
#include "dos_line_view.h"
#include "runtime/line_editor.h"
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

// Lines taken from redirected input are not typed again.
void DosScreenConsole::RememberTypedLine(const Text& line) {
  if (keyboardInput_) history_.Add(line);
}

Text DosScreenConsole::ReadTypedLine() {
  LineEditor editor(history_);
  DosLineView view(screen_);
  while (editor.Outcome() == LineEditor::State::Editing) {
    view.Show(editor.Line(), editor.Cursor());
    editor.Press(KeyFromBios(ReadKey()));
    for (int beeps = editor.TakeBeeps(); beeps > 0; --beeps) Beep();
  }
  view.Finish(editor.Line());
  if (editor.Outcome() == LineEditor::State::Broken) StopWithBreak();
  return editor.Line();
}

void DosScreenConsole::EmptyKeyboardBuffer() { EmptyKeyBuffer(); }

void DosScreenConsole::WaitForAnyKey() {
  WaitTicks(kPauseTicks);
  EmptyKeyBuffer();
  ReadKey();
}
