// The stops, written once over the installed console and the channel table, so that every platform
// closes the files, restores the console and shows the key prompt the same way.
#include "runtime/stops.h"

#include <atomic>

#include "runtime/channels.h"
#include "runtime/console.h"

namespace {

constexpr int kErrorStatus = 255;
constexpr char kModuleName[] = "MELLORK ";

std::atomic<bool> breakFlag{false};
std::atomic<int> pendingStatus{0};  // 0: no termination asked for
std::atomic<bool> suspendFlag{false};
Terminator terminator = nullptr;
StopHook stopHook = nullptr;
bool stopping = false;

Text Hex4(unsigned value) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  Text hex;
  for (int shift = 12; shift >= 0; shift -= 4) hex.push_back(kDigits[(value >> shift) & 0xF]);
  return hex;
}

// The process ends here; the state is cleared first so that a test's hook leaves no stop behind.
[[noreturn]] void Terminate(int status) {
  stopping = false;
  breakFlag.store(false);
  pendingStatus.store(0);
  suspendFlag.store(false);
  for (;;) terminator(status);
}

// Closing and restoring must happen once, even when a failure inside a stop raises another stop.
[[noreturn]] void FinishStop(int status, bool keyPrompt) {
  CloseAllChannels();
  Console& console = TheConsole();
  if (keyPrompt && console.UserAtConsole()) {
    console.EndLine();
    console.ShowText("Hit any key to return to system");
    console.WaitForAnyKey();
    console.EndLine();
  }
  console.Restore();
  Terminate(status);
}

// A stop raised while another stop runs only finishes that one.
bool EnterStop(int status) {
  if (!stopping) {
    stopping = true;
    return true;
  }
  CloseAllChannels();
  TheConsole().Restore();
  Terminate(status);
}

// The hook is taken back first, so that its own end goes the plain way.
void HandOver(const StopReason& reason) {
  const StopHook hook = stopHook;
  stopHook = nullptr;
  if (hook) hook(reason);
}

}  // namespace

Text ErrorReport(RunError error) {
  const unsigned number = static_cast<unsigned>(error);
  return Text(ErrorMessage(error)) + " in line 0 of module " + kModuleName + " at address " +
         Hex4(0x1000) + ":" + Hex4(number);
}

void InstallTerminator(Terminator newTerminator) { terminator = newTerminator; }
void InstallStopHook(StopHook hook) { stopHook = hook; }

void RequestBreak() { breakFlag.store(true); }

// The first termination signal decides the status. Only loads and stores: the DOS build's 386 has
// no atomic exchange for the compiler to use.
void RequestStatusStop(int status) {
  if (pendingStatus.load() == 0) pendingStatus.store(status);
}

void RequestSuspend() { suspendFlag.store(true); }
bool BreakRequested() { return breakFlag.load(); }
bool StatusStopRequested() { return pendingStatus.load() != 0; }
bool StopUnderway() { return stopping; }

// A stop that has begun finishes its own way; the requests that come later are left.
void CheckBreak() {
  if (stopping) return;
  if (StatusStopRequested()) StopWithStatus(pendingStatus.load());
  if (BreakRequested()) StopWithBreak();
  if (suspendFlag.load()) {
    suspendFlag.store(false);
    TheConsole().Suspend();
  }
}

void EndProgram() {
  EnterStop(0);
  const RunError failure = CloseAllChannels();
  if (failure != RunError::None) {
    stopping = false;
    StopWithError(failure);
  }
  TheConsole().Restore();
  Terminate(0);
}

void StopWithError(RunError error) {
  EnterStop(kErrorStatus);
  HandOver(StopReason{error, false, kErrorStatus});
  Console& console = TheConsole();
  console.EndLine();
  console.ShowText(ErrorReport(error));
  console.EndLine();
  FinishStop(kErrorStatus, true);
}

void StopWithBreak() {
  EnterStop(0);
  HandOver(StopReason{RunError::None, true, 0});
  Console& console = TheConsole();
  console.EmptyKeyboardBuffer();
  console.ShowText("*Break*");
  FinishStop(0, true);
}

void StopWithStatus(int status) {
  EnterStop(status);
  HandOver(StopReason{RunError::None, false, status});
  FinishStop(status, false);
}
