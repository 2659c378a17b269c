// int 21h for the platform layer. Every call passes on a break seen meanwhile, so the program acts
// on Ctrl+Break at its next step, as it does on the other platforms.
#include "dos_calls.h"

#include "dos_start.h"
#include "runtime/stops.h"

// The "memory" clobber: DOS reads and writes the buffers that DX points to.
bool CallDos(DosRegisters& registers) {
  bool failed;
  asm volatile("int $0x21"
               : "+a"(registers.ax), "+b"(registers.bx), "+c"(registers.cx), "+d"(registers.dx),
                 "=@ccc"(failed)
               :
               : "memory");
  PassOnBreak();
  return !failed;
}

std::uint16_t Offset(const void* address) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(address));
}

void PassOnBreak() {
  if (dos_break_hit == 0) return;
  dos_break_hit = 0;
  RequestBreak();
}
