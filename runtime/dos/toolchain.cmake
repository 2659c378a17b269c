# The compiler for the DOS build: Debian's g++ generating 16-bit real-mode code for the 386 and
# later, freestanding (no C or C++ library), linked by com.ld into a flat .COM image. Used by
# dos_program.cmake, which configures the DOS build with it. Every byte of code is a byte less for
# the heap in the one segment: a 4-byte stack alignment (all the 386 needs) and arguments in
# registers (dos_start.cpp calls in that convention) keep the code small.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_CXX_FLAGS_INIT "-m16 -march=i386 -ffreestanding -fno-exceptions -fno-rtti -fno-pic \
-fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector \
-ffunction-sections -fdata-sections -mpreferred-stack-boundary=2 -mregparm=3")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-nostdlib -static -Wl,--gc-sections -Wl,--build-id=none -Wl,-T,${CMAKE_CURRENT_LIST_DIR}/com.ld")
