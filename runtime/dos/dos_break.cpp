// Interrupt vectors through DOS (35h get, 25h set) and the break checking state (33h).
#include "dos_break.h"

#include <cstdint>

#include "dos_calls.h"
#include "dos_start.h"

namespace {

constexpr std::uint8_t kCtrlBreak = 0x1B;
constexpr std::uint8_t kCtrlC = 0x23;
constexpr std::uint8_t kCriticalError = 0x24;
constexpr std::uint16_t kGetBreakChecking = 0x3300;
constexpr std::uint16_t kSetBreakChecking = 0x3301;

struct FarAddress {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// Holds a real address only while takenOver is true.
FarAddress savedCtrlBreak;
std::uint16_t savedBreakChecking = 0;
bool takenOver = false;

FarAddress GetVector(std::uint8_t vector) {
  FarAddress address;
  // DOS returns the vector in ES:BX, so ES is saved around the call and its new value copied out
  // before it is restored.
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %0\n\tpopw %%es"
               : "=&r"(address.segment), "=b"(address.offset)
               : "a"(static_cast<std::uint16_t>(0x3500 | vector))
               : "memory");
  return address;
}

void SetVector(std::uint8_t vector, FarAddress address) {
  // DOS takes the new address in DS:DX. DS points to the handler's segment only during the call,
  // then addresses the program's data again.
  asm volatile("pushw %%ds\n\tmovw %w0, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "r"(address.segment), "a"(static_cast<std::uint16_t>(0x2500 | vector)),
                 "d"(address.offset)
               : "memory");
}

// The segment is the current CS, so the handler must lie in the program's own code segment.
FarAddress OwnHandler(void (*handler)()) {
  FarAddress address;
  asm("movw %%cs, %0" : "=r"(address.segment));
  address.offset = Offset(reinterpret_cast<const void*>(handler));
  return address;
}

std::uint16_t SetBreakChecking(std::uint16_t state) {
  DosRegisters registers;
  registers.ax = kSetBreakChecking;
  registers.dx = state;
  CallDos(registers);
  return registers.dx;
}

}  // namespace

void TakeOverInterrupts() {
  DosRegisters registers;
  registers.ax = kGetBreakChecking;
  CallDos(registers);
  // DOS reports the state in DL alone; the mask drops DH.
  savedBreakChecking = registers.dx & 0xFF;
  SetBreakChecking(0);
  // Must be read before the next line replaces it.
  savedCtrlBreak = GetVector(kCtrlBreak);
  SetVector(kCtrlBreak, OwnHandler(dos_on_break));
  SetVector(kCtrlC, OwnHandler(dos_on_break));
  SetVector(kCriticalError, OwnHandler(dos_on_critical_error));
  takenOver = true;
}

void GiveBackInterrupts() {
  // Without a takeover the saved vector is still 0:0, and installing that would send Ctrl+Break to
  // no handler. Clearing the flag makes a second call do nothing.
  if (!takenOver) return;
  takenOver = false;
  SetVector(kCtrlBreak, savedCtrlBreak);
  SetBreakChecking(savedBreakChecking);
}
