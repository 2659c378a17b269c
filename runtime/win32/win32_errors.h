// How the Win32 error codes (GetLastError) become the program's run-time errors, with the same
// numbers as on POSIX. Used by the Win32 disk and standard streams.
#pragma once

#include "runtime/run_error.h"

// For a failed open; creating says whether the call would have created the file.
RunError OpenError(unsigned long win32Error, bool creating);
// For a failed read, write, flush, lock or other call on an open handle.
RunError TransferError(unsigned long win32Error);
