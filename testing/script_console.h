// A console for unit tests: typed lines come from a script, and what is shown is recorded with
// the colour it was shown in.
#pragma once

#include <deque>

#include "runtime/console.h"

class ScriptConsole : public Console {
 public:
  std::deque<Text> typedLines;
  Text screen;                       // everything shown; a line end is "\n"
  List<std::pair<int, Text>> shown;  // each text shown, with its colour
  bool restored = false;

  void SetTextColor(int foreground) override { color_ = foreground; }
  void ClearScreen() override { screen += "<clear>"; }
  void ShowText(const Text& text) override;
  void EndLine() override { screen += "\n"; }
  // An empty script reads like redirected input that has ended.
  Text ReadKeyboardLine(const Text& prompt) override;
  bool UserAtConsole() const override { return false; }
  void EmptyKeyboardBuffer() override {}
  void WaitForAnyKey() override {}
  void Restore() override { restored = true; }

 private:
  int color_ = 7;
};
