// The tool's own endings. A file error is told in plain words with the file's name; the run-time
// error numbers stay for the chat program. Whatever ends the tool, pending work is undone first.
#include "memory_tool/tool_exit.h"

#include "runtime/stops.h"
#include "runtime/tool_output.h"
#include "runtime/tool_platform.h"

namespace {

const Text kProgram = "mellork-memory: ";
// Given back when memory runs out, so that the stop can still undo and say why.
constexpr std::size_t kStopReserve = 64 * 1024;

FailureUndo* pendingUndo = nullptr;
Text failureNote;
char* stopReserve = nullptr;

Text Describe(RunError error) {
  switch (error) {
    case RunError::FileNotFound:
      return "no such file";
    case RunError::PathNotFound:
      return "no such folder";
    case RunError::PathFileAccessError:
      return "not a regular file, or not accessible";
    case RunError::PermissionDenied:
      return "permission denied";
    case RunError::OutOfStringSpace:
      return "out of memory";
    default:
      return ErrorMessage(error);
  }
}

Text WithNote(const Text& message) {
  return failureNote.empty() ? message : message + "; " + failureNote;
}

void UndoPending() {
  FailureUndo* undo = pendingUndo;
  pendingUndo = nullptr;
  if (undo) undo->Undo();
}

void OnStop(const StopReason& reason) {
  if (reason.error == RunError::OutOfStringSpace) {
    delete[] stopReserve;
    stopReserve = nullptr;
  }
  if (reason.error != RunError::None) FailTool(Describe(reason.error));
  // A signal may have come while a reader kept the results waiting; they would wait again.
  DiscardResults();
  WarnTool(WithNote("interrupted"));
  ExitTool(reason.broken ? kStatusBroken : reason.status);
}

}  // namespace

void SetFailureUndo(FailureUndo* undo) { pendingUndo = undo; }
void SetFailureNote(const Text& note) { failureNote = note; }

void TakeOverStops() {
  stopReserve = new char[kStopReserve];
  InstallStopHook(OnStop);
}

// A reader that left early ends the tool quietly; any other failure of the results fails it.
void ExitTool(int status) {
  InstallStopHook(nullptr);
  // First, since the results may keep the tool waiting for a reader.
  if (status != kStatusFine) UndoPending();
  FlushResults();
  const OutputFailure output = ResultsFailure();
  if (output.readerGone) {
    status = platform::ClosedPipeStatus();
  } else if (output.error != RunError::None) {
    WarnTool(WithNote("standard output: " + Describe(output.error)));
    status = kStatusFailed;
  }
  if (status != kStatusFine) UndoPending();
  if (status == kStatusFine) EndProgram();
  StopWithStatus(status);
}

void FailTool(const Text& message) {
  WarnTool(WithNote(message));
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
  if (ResultsFailure().error != RunError::None) ExitTool(kStatusFailed);
  CheckBreak();
}
