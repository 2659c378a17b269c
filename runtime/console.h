// The console services: coloured text output and the keyboard line read.
// The conversation code calls the free functions; main installs the platform's console, tests a
// fake.
#pragma once

#include <cstddef>

#include "runtime/text.h"

enum TextColor { kGreen = 2, kLightGrey = 7, kBrightWhite = 15 };

// The longest line the keyboard read returns.
constexpr std::size_t kMaxLineLength = 255;

class Console {
 public:
  virtual ~Console() = default;
  virtual void SetTextColor(int foreground) = 0;
  virtual void ClearScreen() = 0;
  // Writes the text at the cursor; a line end is requested separately so that each side can form
  // it.
  virtual void ShowText(const Text& text) = 0;
  virtual void EndLine() = 0;
  // Shows the prompt, reads one line of at most 255 bytes as edited, and ends the line on screen.
  virtual Text ReadKeyboardLine(const Text& prompt) = 0;
  // A line the user said, for Up and Down in later reads; consoles without a line editor drop it.
  virtual void RememberTypedLine(const Text&) {}

  // What the stops need.
  virtual bool UserAtConsole() const = 0;  // standard input and output are both the console
  virtual void EmptyKeyboardBuffer() = 0;
  virtual void WaitForAnyKey() = 0;  // the pause, an emptied buffer, then one key, not shown
  virtual void Restore() = 0;        // gives back what was taken over at start

  // The user put the program aside: the console is given back until the program goes on, then
  // taken over again. Only consoles on a terminal with job control have anything to do.
  virtual void Suspend() {}
};

void InstallConsole(Console& console);
Console& TheConsole();

void SetTextColor(int foreground);
void ClearScreen();
void ShowText(const Text& text);
void ShowLine(const Text& text);
Text ReadKeyboardLine(const Text& prompt);
void RememberTypedLine(const Text& line);
