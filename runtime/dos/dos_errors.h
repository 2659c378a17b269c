// How DOS error codes become the program's run-time errors. Only runtime/dos/ includes it.
#pragma once

#include <cstdint>

#include "runtime/run_error.h"

// For a failed open or create.
RunError OpenError(std::uint16_t dosError);
// For a failed read, write, seek, commit or close.
RunError TransferError(std::uint16_t dosError);
