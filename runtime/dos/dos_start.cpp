// The program's first instructions in the .COM image: a clean register state and stack, the zeroed
// data, the static constructors, then main (with no arguments: the platform reads the command
// tail). Also the interrupt handlers the platform installs, which only note what happened for the
// program's own thread to act on.
#include "dos_start.h"

#include "dos_heap.h"
#include "runtime/platform.h"

extern "C" {
volatile std::uint8_t dos_break_hit = 0;
volatile std::uint16_t dos_critical_code = 0;
std::uint16_t dos_stack_top = 0;

using Constructor = void (*)();
extern Constructor init_array_start[];
extern Constructor init_array_end[];
void dos_run_constructors();
[[noreturn]] void dos_end(int status);
}

// The compiled code addresses memory with 32-bit registers, so their upper halves must be zero;
// DOS gives the program the whole segment and sets SP to its top. Calls pass their first arguments
// in EAX and EDX (-mregparm, toolchain.cmake): main gets argc 0 and no argv, dos_end main's status.
asm(R"(
  .section .text.dos_start,"ax",@progbits
  .globl dos_start
dos_start:
  cli
  movzwl %sp, %esp
  sti
  xorl %ebp, %ebp
  cld
  movw $bss_start, %di
  movw $bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  movw %sp, dos_stack_top
  calll dos_run_constructors
  xorl %eax, %eax
  xorl %edx, %edx
  calll main
  calll dos_end

  .text
  .globl dos_on_break
dos_on_break:
  movb $1, %cs:dos_break_hit
  iretw

  .globl dos_on_critical_error
dos_on_critical_error:
  movw %di, %cs:dos_critical_code
  movb $3, %al
  iretw
)");

// The constructors of static objects already allocate, so the heap comes first.
void dos_run_constructors() {
  if (!StartHeap()) dos_end(255);
  for (Constructor* constructor = init_array_start; constructor != init_array_end; ++constructor)
    (*constructor)();
}

// main never returns, as the program ends through its own services; this is only the safe way out.
void dos_end(int status) {
  platform::Exit(status);
  for (;;) {
  }
}
