// The BIOS keyboard (int 16h) and the short waits of the DOS build. Used by the screen console.
#pragma once

#include <cstdint>

#include "runtime/edited_line.h"

// The keys of the line read from the BIOS; a Ctrl+Break seen while waiting comes as the key Break.
class DosKeyboard : public KeySource {
 public:
  bool TakeKey(Key& key, const Text& line) override;
  void AwaitKeys(const Text& line) override;
};

// The next key as the BIOS gives it, the character in the low byte and the scan code in the high
// byte; 0 for Ctrl+Break, whether the BIOS stored that key or the break watch saw the break while
// waiting.
std::uint16_t ReadKey();
void EmptyKeyBuffer();
// About the given number of BIOS clock ticks (18.2 a second).
void WaitTicks(int ticks);
