// A console made of two sides chosen apart: what is shown (a screen or redirected output) and what
// is typed (a keyboard or redirected input). The redirected console and the platforms' terminal
// consoles are built from these, so a terminal on one side and a file on the other just works.
#pragma once

#include "runtime/console.h"

class ConsoleScreen {
 public:
  virtual ~ConsoleScreen() = default;
  virtual void SetTextColor(int foreground) = 0;
  virtual void ClearScreen() = 0;
  virtual void ShowText(const Text& text) = 0;
  virtual void EndLine() = 0;
  virtual bool IsConsole() const = 0;
  virtual void Restore() {}
};

class ConsoleKeyboard {
 public:
  virtual ~ConsoleKeyboard() = default;
  // Reads one line of at most 255 bytes. When the typing was not seen on the output (redirected
  // input, or a keyboard whose output is redirected), the line is shown there as if typed; the
  // line end is the caller's.
  virtual Text ReadLine(ConsoleScreen& output) = 0;
  virtual bool IsConsole() const = 0;
  virtual void Remember(const Text&) {}
  virtual void EmptyBuffer() {}
  virtual void WaitForAnyKey() {}
  virtual void Restore() {}
  // Takes the keyboard over again after the program was put aside.
  virtual void Retake() {}
};

// What every keyboard does once its editor has the line: typing shown apart from a redirected
// output ends its row there, and the line goes to that output as redirected input's would, before
// "*Break*" too; then a line broken off by Ctrl+C ends the program with the break stop.
void HandOverTypedLine(ConsoleScreen& display, ConsoleScreen& output, const Text& line,
                       bool broken);

class PairedConsole : public Console {
 public:
  PairedConsole(ConsoleScreen& screen, ConsoleKeyboard& keyboard)
      : screen_(screen), keyboard_(keyboard) {}

  void SetTextColor(int foreground) override { screen_.SetTextColor(foreground); }
  void ClearScreen() override { screen_.ClearScreen(); }
  void ShowText(const Text& text) override { screen_.ShowText(text); }
  void EndLine() override { screen_.EndLine(); }
  Text ReadKeyboardLine(const Text& prompt) override;
  void RememberTypedLine(const Text& line) override { keyboard_.Remember(line); }

  bool UserAtConsole() const override { return screen_.IsConsole() && keyboard_.IsConsole(); }
  void EmptyKeyboardBuffer() override { keyboard_.EmptyBuffer(); }
  void WaitForAnyKey() override { keyboard_.WaitForAnyKey(); }
  void Restore() override;

 protected:
  void Retake() { keyboard_.Retake(); }

 private:
  ConsoleScreen& screen_;
  ConsoleKeyboard& keyboard_;
};
