# KEYFEED.COM, a test tool that types for the test: it stays resident and, from the timer tick
# (int 1Ch), puts the keys of its command tail one by one into the BIOS keyboard buffer whenever
# that buffer is empty; then a blank now and then, for "Hit any key". In the tail, $ is Enter,
# # Backspace, ^ Ctrl+C, and @ is Ctrl+Break as the BIOS raises it, int 1Bh (without the key
# 0000 that the BIOS also stores, so that only the break watch can see it).
  .code16
  .globl _start
_start:
  movb 0x80, %cl
  xorb %ch, %ch
  movw $0x81, %si
  addw %si, %cx
  cmpb $0x20, (%si)
  jne 1f
  incw %si
1:
  movw %si, next
  movw %cx, end
  movw $0x351C, %ax
  int $0x21
  movw %bx, old_tick
  movw %es, old_tick + 2
  movw $0x251C, %ax
  movw $tick, %dx
  int $0x21
  movw $resident_end + 15, %dx
  shrw $4, %dx
  movw $0x3100, %ax
  int $0x21

tick:
  pushw %ax
  pushw %cx
  pushw %si
  pushw %ds
  pushw %cs
  popw %ds
  incb ticks
  cmpb $2, ticks
  jb done
  movb $0, ticks
  movb $0x01, %ah
  int $0x16
  jnz done
  movw next, %si
  cmpw end, %si
  jae blank
  lodsb
  movw %si, next
  movw $0x1C0D, %cx
  cmpb $0x24, %al
  je push
  movw $0x0E08, %cx
  cmpb $0x23, %al
  je push
  movw $0x2E03, %cx
  cmpb $0x5E, %al
  je push
  cmpb $0x40, %al
  jne character
  int $0x1B
  jmp done
character:
  xorb %ch, %ch
  movb %al, %cl
  jmp push
blank:
  incb blanks
  cmpb $9, blanks
  jb done
  movb $0, blanks
  movw $0x3920, %cx
push:
  movb $0x05, %ah
  int $0x16
done:
  popw %ds
  popw %si
  popw %cx
  popw %ax
  ljmp *%cs:old_tick

old_tick:
  .word 0, 0
next:
  .word 0
end:
  .word 0
ticks:
  .byte 0
blanks:
  .byte 0
resident_end:
