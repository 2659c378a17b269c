// The console control handler.
#include "runtime/win32/win32_break.h"

#include "runtime/stops.h"

namespace {

// Runs on a thread of its own that the system starts for the event; it only raises the flag.
// Closing the window, logging off and shutting down keep the default, which ends the process:
// every line already written is on the disk by then.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  RequestBreak();
  SetEvent(BreakEvent());
  return TRUE;
}

}  // namespace

void WatchBreakKeys() {
  BreakEvent();  // made before the handler can need it
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

HANDLE BreakEvent() {
  static const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return event;
}
