// Keys are polled rather than waited for inside the BIOS, so that a Ctrl+Break noted by the
// interrupt handler is seen while the program waits; HLT idles until the next interrupt.
#include "dos_keyboard.h"

#include "bios_keys.h"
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

std::uint16_t TakeBiosWord() {
  std::uint16_t key = 0;
  asm volatile("int $0x16" : "=a"(key) : "a"(static_cast<std::uint16_t>(0x0000)) : "memory");
  return key;
}

std::uint16_t Ticks() {
  std::uint16_t ticks = 0;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %w0"
               : "=r"(ticks)
               : "r"(kBiosData), "r"(kTickCount)
               : "memory");
  return ticks;
}

void Idle() { asm volatile("sti\n\thlt" : : : "memory"); }

// The break comes as the key, so that the line read ends the way Ctrl+C ends it.
bool TakeWaitingWord(std::uint16_t& word) {
  if (KeyWaiting()) {
    word = TakeBiosWord();
    return true;
  }
  if (dos_break_hit == 0) return false;
  dos_break_hit = 0;
  word = kCtrlBreakKey;
  return true;
}

}  // namespace

bool DosKeyboard::TakeKey(Key& key, const Text&) {
  std::uint16_t word = 0;
  if (!TakeWaitingWord(word)) return false;
  key = KeyFromBios(word);
  return true;
}

void DosKeyboard::AwaitKeys(const Text&) {
  while (!KeyWaiting() && dos_break_hit == 0) Idle();
}

std::uint16_t ReadKey() {
  std::uint16_t word = 0;
  while (!TakeWaitingWord(word)) Idle();
  return word;
}

void EmptyKeyBuffer() {
  while (KeyWaiting()) TakeBiosWord();
}

void WaitTicks(int ticks) {
  const std::uint16_t start = Ticks();
  while (static_cast<std::uint16_t>(Ticks() - start) < ticks) {
    Idle();
    PassOnBreak();
  }
}
