// How mellork-memory ends: its exit statuses, and the failures it reports itself, by name of the
// file or the argument. The stops of the shared services (errors, Ctrl+C, the termination signals,
// memory running out) come here too, so the tool never ends with the chat program's report.
#pragma once

#include "runtime/run_error.h"
#include "runtime/text.h"

constexpr int kStatusFine = 0;
constexpr int kStatusFound = 1;   // check found something, replay found a changed answer
constexpr int kStatusFailed = 2;  // the command could not do its work
// Interrupted by Ctrl+C; a termination signal gives 128 + its number.
constexpr int kStatusBroken = 130;

// Work to undo when the tool ends in failure before it is done, such as an import half written.
class FailureUndo {
 public:
  virtual ~FailureUndo() = default;
  virtual void Undo() = 0;
};
// nullptr when there is nothing to undo any more.
void SetFailureUndo(FailureUndo* undo);
// What every failure and interruption message ends with while it is set ("nothing imported"
// during an import); the empty text for nothing.
void SetFailureNote(const Text& note);

// Puts the tool's own ending in place of the services' stops; main calls it once at start.
void TakeOverStops();
[[noreturn]] void ExitTool(int status);
// "mellork-memory: MESSAGE" on standard error, then the failure status.
[[noreturn]] void FailTool(const Text& message);
[[noreturn]] void FailOnFile(const Text& name, RunError error);
// A wrong command line: the message and a pointer to --help.
[[noreturn]] void FailUsage(const Text& message);
// Ends the tool once it was interrupted or its results could not be written; long loops call it
// at every step.
void StopIfInterrupted();
// "mellork-memory: MESSAGE" on standard error, and the command goes on.
void WarnTool(const Text& message);
