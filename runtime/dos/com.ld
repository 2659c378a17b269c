/* The .COM image: DOS loads the file as it is at offset 0x100 of one segment, after the program
   segment prefix, and jumps to its first byte. Data and zeroed data follow the code; the heap runs
   from heap_start to below the stack at the top of the segment. Used by the DOS build's link. */
OUTPUT_FORMAT(binary)
ENTRY(dos_start)
EXTERN(dos_start)

SECTIONS {
  dos_psp = 0;
  . = 0x100;
  .text : { KEEP(*(.text.dos_start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
    init_array_start = .;
    KEEP(*(SORT(.init_array.*)))
    KEEP(*(.init_array))
    init_array_end = .;
  }
  .data : { *(.data .data.*) }
  .bss (NOLOAD) : {
    bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    bss_end = .;
  }
  heap_start = ALIGN(16);
  /DISCARD/ : { *(.eh_frame*) *(.fini_array*) *(.comment) *(.note*) }
}

ASSERT(heap_start <= 0xC000, "MELLORK.COM leaves less than 16 KB of its segment for the heap and the stack")
