// The tool's own failure messages. A file error is told in plain words with the file's name; the
// run-time error numbers stay for the stops of the shared services.
#include "memory_tool/tool_exit.h"

#include "runtime/stops.h"
#include "runtime/tool_output.h"

namespace {

const Text kProgram = "mellork-memory: ";
FailureUndo* pendingUndo = nullptr;

Text Describe(RunError error) {
  switch (error) {
    case RunError::FileNotFound: return "no such file";
    case RunError::PathNotFound: return "no such folder";
    case RunError::PathFileAccessError: return "not a regular file, or not accessible";
    case RunError::PermissionDenied: return "permission denied";
    default: return ErrorMessage(error);
  }
}

}  // namespace

void SetFailureUndo(FailureUndo* undo) { pendingUndo = undo; }

void ExitTool(int status) {
  if (status != kStatusFine && pendingUndo) {
    FailureUndo* undo = pendingUndo;
    pendingUndo = nullptr;
    undo->Undo();
  }
  FlushResults();
  if (status == kStatusFine) EndProgram();
  StopWithStatus(status);
}

void FailTool(const Text& message) {
  WarnTool(message);
  ExitTool(kStatusFailed);
}

void FailOnFile(const Text& name, RunError error) { FailTool(name + ": " + Describe(error)); }

void FailUsage(const Text& message) {
  WarnTool(message);
  WriteMessageLine("Try 'mellork-memory --help' for more information.");
  ExitTool(kStatusFailed);
}

void WarnTool(const Text& message) { WriteMessageLine(kProgram + message); }

void StopIfInterrupted() {
  if (!BreakRequested()) return;
  WarnTool("interrupted");
  ExitTool(kStatusBroken);
}
