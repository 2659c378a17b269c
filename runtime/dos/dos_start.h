// What the start-up code and the interrupt handlers of dos_start.cpp share with the platform layer.
// Only runtime/dos/ includes it.
#pragma once

#include <cstdint>

extern "C" {
// Raised by the Ctrl+Break (int 1Bh) and Ctrl+C (int 23h) handlers.
extern volatile std::uint8_t dos_break_hit;
// The error code in DI of the last critical-error call (int 24h), whose call was failed.
extern volatile std::uint16_t dos_critical_code;
// SP as DOS set it: the top of the program's segment.
extern std::uint16_t dos_stack_top;
// The end of the image and its zeroed data, where the heap begins.
extern char heap_start[];
// The program segment prefix, at offset 0 of the segment.
extern const std::uint8_t dos_psp[256];

void dos_on_break();
void dos_on_critical_error();
}
