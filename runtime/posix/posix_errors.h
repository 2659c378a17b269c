// How the OS's error numbers become the program's run-time errors.
#pragma once

#include "runtime/run_error.h"

// For a failed open; creating says whether the call would have created the file.
RunError OpenError(int osError, bool creating);
// For a failed read, write, sync or other call on an open file.
RunError TransferError(int osError);
