// The scripted console.
#include "testing/script_console.h"

#include "runtime/stops.h"

void ScriptConsole::ShowText(const Text& text) {
  screen += text;
  shown.emplace_back(color_, text);
}

Text ScriptConsole::ReadKeyboardLine(const Text& prompt) {
  ShowText(prompt);
  // The prompt is already recorded when an empty script stops the run; otherwise the typed line is
  // echoed after it.
  if (typedLines.empty()) StopWithError(RunError::InputPastEndOfFile);
  const Text line = typedLines.front();
  typedLines.pop_front();
  ShowText(line);
  EndLine();
  return line;
}
