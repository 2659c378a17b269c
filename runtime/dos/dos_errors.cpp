// The DOS error table. The critical errors (a drive not ready, a bad sector) arrive either as their
// own codes 19 to 31 or, when the critical-error handler failed the call, as code 83 with the
// handler's code beside it; both name the same condition.
#include "dos_errors.h"

#include "dos_start.h"

namespace {

constexpr std::uint16_t kFirstCriticalError = 19;
constexpr std::uint16_t kLastCriticalError = 31;
constexpr std::uint16_t kFailedOnCriticalError = 83;

// The int 24h codes: 0 write-protected, 2 not ready, 4 to 11 the medium; the rest the device.
RunError CriticalError(std::uint16_t code) {
  if (code == 0) return RunError::PermissionDenied;
  if (code == 2) return RunError::DiskNotReady;
  if (code >= 4 && code <= 11 && code != 5 && code != 9) return RunError::DiskMediaError;
  return RunError::DeviceIoError;
}

RunError CommonError(std::uint16_t dosError) {
  switch (dosError) {
    case 2:
      return RunError::FileNotFound;
    case 3:
      return RunError::PathNotFound;
    case 4:
      return RunError::TooManyFiles;
    case 5:
      return RunError::PermissionDenied;
    case kFailedOnCriticalError:
      return CriticalError(dos_critical_code & 0xFF);
    default:
      break;
  }
  if (dosError >= kFirstCriticalError && dosError <= kLastCriticalError) {
    return CriticalError(dosError - kFirstCriticalError);
  }
  return RunError::None;
}

}  // namespace

RunError OpenError(std::uint16_t dosError) {
  const RunError common = CommonError(dosError);
  return common != RunError::None ? common : RunError::PathFileAccessError;
}

RunError TransferError(std::uint16_t dosError) {
  const RunError common = CommonError(dosError);
  return common != RunError::None ? common : RunError::DeviceIoError;
}
