// The keys of the line read from the BIOS keyboard's key words (int 16h). Used by the DOS
// keyboard.
#pragma once

#include <cstdint>

#include "runtime/keys.h"

// The word holds the character in the low byte and the scan code in the high byte; 0 is Ctrl+Break.
Key KeyFromBios(std::uint16_t word);
