// The console service calls, forwarded to the installed console. Each one is a step of the program,
// so a pending break is acted on before it.
#include "runtime/console.h"

#include "runtime/stops.h"

namespace {
Console* installed = nullptr;
}

void InstallConsole(Console& console) { installed = &console; }
Console& TheConsole() { return *installed; }

void SetTextColor(int foreground) {
  CheckBreak();
  installed->SetTextColor(foreground);
}

void ClearScreen() {
  CheckBreak();
  installed->ClearScreen();
}

void ShowText(const Text& text) {
  CheckBreak();
  installed->ShowText(text);
}

void ShowLine(const Text& text) {
  CheckBreak();
  installed->ShowText(text);
  installed->EndLine();
}

Text ReadKeyboardLine(const Text& prompt) {
  CheckBreak();
  return installed->ReadKeyboardLine(prompt);
}

void RememberTypedLine(const Text& line) { installed->RememberTypedLine(line); }
