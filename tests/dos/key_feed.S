# KEYFEED.COM, a test tool that types for the test: it reads the keys of D:\KEYS.BIN, BIOS key
# words (character in the low byte, scan code in the high byte), stays resident, and from the timer
# tick (int 1Ch) puts them into the BIOS keyboard buffer whenever that buffer is empty, as many as
# it takes; then a blank now and then, for "Hit any key". The word 0 is Ctrl+Break as the BIOS
# raises it, int 1Bh (without the key 0000 that the BIOS also stores, so that only the break watch
# can see it), raised once the keys before it have all been taken.
  .code16
  .globl _start
_start:
  movw $0x3D00, %ax
  movw $name, %dx
  int $0x21
  jc 2f
  movw %ax, %bx
  movb $0x3F, %ah
  movw $keys_capacity, %cx
  movw $keys, %dx
  int $0x21
  jc 1f
  addw $keys, %ax
  movw %ax, end
1:
  movb $0x3E, %ah
  int $0x21
2:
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
  movb $0x01, %ah
  int $0x16
  jnz done
  movw next, %si
  cmpw end, %si
  jae blank
  cmpw $0, (%si)
  jne typing
  addw $2, %si
  movw %si, next
  int $0x1B
  jmp done
typing:
  movw (%si), %cx
  jcxz done
  movb $0x05, %ah
  int $0x16
  testb %al, %al
  jnz done
  addw $2, %si
  movw %si, next
  cmpw end, %si
  jb typing
  jmp done
blank:
  incb blanks
  cmpb $18, blanks
  jb done
  movb $0, blanks
  movw $0x3920, %cx
  movb $0x05, %ah
  int $0x16
done:
  popw %ds
  popw %si
  popw %cx
  popw %ax
  ljmp *%cs:old_tick

name:
  .asciz "D:\\KEYS.BIN"
old_tick:
  .word 0, 0
next:
  .word keys
end:
  .word keys
blanks:
  .byte 0
  .set keys_capacity, 2048
keys:
  .fill keys_capacity
resident_end:
