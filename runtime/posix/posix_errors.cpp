// The errno table. Disk-full conditions of every kind become "Disk full", so that a quota or a
// file size limit reads to the user like the full disk it amounts to.
#include "runtime/posix/posix_errors.h"

#include <cerrno>

namespace {

RunError CommonError(int osError) {
  switch (osError) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return RunError::DiskFull;
    case EMFILE:
    case ENFILE:
      return RunError::TooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return RunError::PermissionDenied;
    case ENOMEM:
      return RunError::OutOfStringSpace;
    case EIO:
      return RunError::DeviceIoError;
    default:
      return RunError::None;
  }
}

}  // namespace

RunError OpenError(int osError, bool creating) {
  if (osError == ENOENT) return creating ? RunError::PathNotFound : RunError::FileNotFound;
  if (osError == ENOTDIR) return RunError::PathNotFound;
  const RunError common = CommonError(osError);
  return common != RunError::None ? common : RunError::PathFileAccessError;
}

RunError TransferError(int osError) {
  const RunError common = CommonError(osError);
  return common != RunError::None ? common : RunError::DeviceIoError;
}
