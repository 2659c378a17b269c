// Ctrl+C and Ctrl+Break through the console control handler, at any time. The handler raises the
// runtime's break flag and signals an event, so that the console keyboard's wait wakes up for it.
// The Win32 platform start installs it; the console keyboard waits on the event.
#pragma once

#include <windows.h>

void WatchBreakKeys();
// Signalled by each break; reset by whoever waits on it.
HANDLE BreakEvent();
