// The console when standard output is the screen: texts in colour in video memory; lines typed at
// the BIOS keyboard, or taken from redirected standard input by the shared stream rules and shown
// on the screen. Picked by dos_platform.cpp.
#pragma once

#include "buffer_sizes.h"
#include "dos_keyboard.h"
#include "dos_line_view.h"
#include "dos_screen.h"
#include "dos_streams.h"
#include "runtime/console.h"
#include "runtime/line_history.h"
#include "runtime/stream_console.h"

// Standard input as DOS handle 0, with what the stream rules echo going to the screen.
class ScreenEchoStreams : public StandardStreams {
 public:
  explicit ScreenEchoStreams(DosScreen& screen) : screen_(screen) {}
  RunError ReadInput(char* buffer, std::size_t capacity, std::size_t& got) override;
  RunError WriteOutput(const char* data, std::size_t length) override;

 private:
  DosStreams input_;
  DosScreen& screen_;
};

class DosScreenConsole : public Console {
 public:
  explicit DosScreenConsole(bool keyboardInput);

  void SetTextColor(int foreground) override { screen_.SetColor(foreground); }
  void ClearScreen() override { screen_.Clear(); }
  void ShowText(const Text& text) override;
  void EndLine() override;
  Text ReadKeyboardLine(const Text& prompt) override;
  void RememberTypedLine(const Text& line) override;

  bool UserAtConsole() const override { return keyboardInput_; }
  void EmptyKeyboardBuffer() override;
  void WaitForAnyKey() override;
  void Restore() override {}

 private:
  DosScreen screen_;
  DosKeyboard keyboard_;
  DosLineView lineView_{screen_};
  bool keyboardInput_;
  ScreenEchoStreams echoStreams_{screen_};
  StreamConsole redirectedInput_{echoStreams_, Charset::Cp866};
  LineHistory history_{kHistoryLines};
};
