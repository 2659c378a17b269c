// Messages of the run-time errors, as the error report shows them.
#include "runtime/run_error.h"

// The result is never null and points to a string literal, so callers must not free it. Without a
// default label, compilers that check enum switches can flag a new enumerator that has no message.
const char* ErrorMessage(RunError error) {
  switch (error) {
    case RunError::None:
      return "";
    case RunError::OutOfStringSpace:
      return "Out of string space";
    case RunError::FileNotFound:
      return "File not found";
    case RunError::DeviceIoError:
      return "Device I/O error";
    case RunError::DiskFull:
      return "Disk full";
    case RunError::InputPastEndOfFile:
      return "Input past end of file";
    case RunError::TooManyFiles:
      return "Too many files";
    case RunError::PermissionDenied:
      return "Permission denied";
    case RunError::DiskNotReady:
      return "Disk not ready";
    case RunError::DiskMediaError:
      return "Disk-media error";
    case RunError::PathFileAccessError:
      return "Path/File access error";
    case RunError::PathNotFound:
      return "Path not found";
  }
  // Reached only by a value outside the enumerators, such as 5 cast to RunError.
  return "";
}
