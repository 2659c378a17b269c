// Keys are polled rather than waited for inside the BIOS, so that a Ctrl+Break noted by the
// interrupt handler is seen while the program waits; HLT idles until the next interrupt.
#include "dos_keyboard.h"

#include "dos_calls.h"
#include "dos_start.h"

namespace {

constexpr std::uint16_t kBiosData = 0x40;
constexpr std::uint16_t kTickCount = 0x6C;
constexpr std::uint16_t kCtrlBreakKey = 0x0000;

bool KeyWaiting() {
  bool none;
  asm volatile("int $0x16" : "=@ccz"(none) : "a"(static_cast<std::uint16_t>(0x0100)) : "memory");
  return !none;
}

std::uint16_t TakeKey() {
  std::uint16_t key = 0;
  asm volatile("int $0x16" : "=a"(key) : "a"(static_cast<std::uint16_t>(0x0000)) : "memory");
  return key;
}

std::uint16_t Ticks() {
  std::uint16_t ticks = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0" : "=r"(ticks) : "r"(kBiosData), "r"(kTickCount) : "memory");
  return ticks;
}

void Idle() { asm volatile("sti\n\thlt" : : : "memory"); }

// The break comes as the key, so that the line read ends the way Ctrl+C ends it.
bool TakeBreakHit() {
  if (dos_break_hit == 0) return false;
  dos_break_hit = 0;
  return true;
}

}  // namespace

std::uint16_t ReadKey() {
  while (!KeyWaiting()) {
    Idle();
    if (TakeBreakHit()) return kCtrlBreakKey;
  }
  return TakeKey();
}

void EmptyKeyBuffer() {
  while (KeyWaiting()) TakeKey();
}

void WaitTicks(int ticks) {
  const std::uint16_t start = Ticks();
  while (static_cast<std::uint16_t>(Ticks() - start) < ticks) {
    Idle();
    PassOnBreak();
  }
}

void Beep() {
  DosRegisters registers;
  registers.ax = 0x0600;
  registers.dx = 0x07;
  CallDos(registers);
}
