# SCRDUMP.COM, a test tool: writes the 80x25 colour text screen (4000 bytes of character and
# attribute pairs) and then the cursor's column and row to D:\SCREEN.BIN. Assembled by the harness.
  .code16
  .globl _start
_start:
  movw $0x0300, %ax
  xorw %bx, %bx
  int $0x10
  movw %dx, cursor
  movw $0x3C00, %ax
  xorw %cx, %cx
  movw $name, %dx
  int $0x21
  movw %ax, %bx
  pushw %ds
  movw $0xB800, %ax
  movw %ax, %ds
  xorw %dx, %dx
  movw $4000, %cx
  movw $0x4000, %ax
  int $0x21
  popw %ds
  movw $cursor, %dx
  movw $2, %cx
  movw $0x4000, %ax
  int $0x21
  movw $0x3E00, %ax
  int $0x21
  movw $0x4C00, %ax
  int $0x21
cursor:
  .word 0
name:
  .asciz "D:\\SCREEN.BIN"
