// The break watch and the critical-error handler of the DOS build: the handlers of dos_start.cpp go
// in at start and DOS's own come back at the end. Used by dos_platform.cpp.
#pragma once

// Ctrl+Break (int 1Bh) and Ctrl+C (int 23h) only raise the break flag, DOS's own break checking is
// switched off, and a critical error (int 24h) fails the call instead of asking the user.
void TakeOverInterrupts();
// Puts back the Ctrl+Break vector and DOS's break checking; DOS itself restores 23h and 24h.
void GiveBackInterrupts();
