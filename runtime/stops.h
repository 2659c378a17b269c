// The ways the program ends: the normal end, the error stop and the break stop. Each closes every
// channel with its data written, gives the console back and ends the process; none returns.
// The break watch only raises a flag here; the services act on it at the program's next step.
#pragma once

#include "runtime/run_error.h"
#include "runtime/text.h"

[[noreturn]] void EndProgram();
[[noreturn]] void StopWithError(RunError error);
[[noreturn]] void StopWithBreak();
// Ends like a break, without "*Break*" and without the key prompt (termination signals).
[[noreturn]] void StopWithStatus(int status);

// The requests of the break watch and the other signals. Safe to call from a signal handler.
void RequestBreak();
// A termination signal: the program ends with StopWithStatus(status) at its next step.
void RequestStatusStop(int status);
// The user put the program aside: the console is suspended at the next step.
void RequestSuspend();
bool BreakRequested();
bool StatusStopRequested();
// True from the start of a stop until the process ends.
bool StopUnderway();
// Acts on what is pending: a termination, then a break, then a suspension. Called by the services
// at every step and by the keyboard read while it waits.
void CheckBreak();

// The report line of an error stop, without the line ends around it.
Text ErrorReport(RunError error);

// A program that tells its own stops (the tools) takes each one over before anything is shown:
// the hook learns what stopped the program and ends it itself, through StopWithStatus, which then
// only closes the channels and gives the console back. A failure inside the hook just finishes.
struct StopReason {
  RunError error = RunError::None;  // None for the break and for a termination signal
  bool broken = false;              // the break
  int status = 0;                   // what the stop would end with
};
using StopHook = void (*)(const StopReason& reason);
void InstallStopHook(StopHook hook);

// How the process finally ends; the platform's exit, or a test's hook. It must not return.
using Terminator = void (*)(int status);
void InstallTerminator(Terminator terminator);
