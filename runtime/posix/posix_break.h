// The signals the program takes over. Ctrl+C (SIGINT) is the break key; SIGTERM, SIGHUP and
// SIGQUIT end the program like a break, without its report. On a terminal, Ctrl+Z outside a read
// asks for a suspension, and SIGCONT and SIGWINCH are counted so that the screen and the keyboard
// each notice every one. The handlers only set flags and restart no system call, so a waiting read
// wakes up to act on them.
#pragma once

void TakeOverSignals();
void WatchTerminalSignals();

unsigned ContinueCount();
unsigned ResizeCount();
// Stops the process as Ctrl+Z does by default; returns once it is continued.
void StopUntilContinued();
