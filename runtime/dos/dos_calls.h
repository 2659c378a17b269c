// The DOS function call (int 21h) with the registers the platform layer uses, and the break flag of
// the interrupt handlers passed on to the runtime. Only runtime/dos/ includes it.
#pragma once

#include <cstdint>

struct DosRegisters {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
};

// Calls DOS with DS addressing the program's own segment. False when DOS reports a failure (carry
// set); ax then holds the DOS error code.
bool CallDos(DosRegisters& registers);

// The offset of an address in the program's segment, for DX and the like.
std::uint16_t Offset(const void* address);

// A break noted by the interrupt handlers becomes the runtime's break request.
void PassOnBreak();
