// The Win32 error table. Both disk-full codes become "Disk full"; a refused, shared or locked file
// reads as "Permission denied", as a read-only or locked file does on POSIX.
#include "runtime/win32/win32_errors.h"

#include <windows.h>

namespace {

RunError CommonError(unsigned long win32Error) {
  switch (win32Error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return RunError::DiskFull;
    case ERROR_TOO_MANY_OPEN_FILES:
      return RunError::TooManyFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return RunError::PermissionDenied;
    case ERROR_NOT_READY:
      return RunError::DiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND:
      return RunError::DiskMediaError;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return RunError::OutOfStringSpace;
    default:
      return RunError::None;
  }
}

}  // namespace

RunError OpenError(unsigned long win32Error, bool creating) {
  switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
      return creating ? RunError::PathNotFound : RunError::FileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
      return RunError::PathNotFound;
    default:
      break;
  }
  const RunError common = CommonError(win32Error);
  return common != RunError::None ? common : RunError::PathFileAccessError;
}

RunError TransferError(unsigned long win32Error) {
  const RunError common = CommonError(win32Error);
  return common != RunError::None ? common : RunError::DeviceIoError;
}
