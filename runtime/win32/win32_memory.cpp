// The physical memory that Windows reports as available, and no more than the process's own address
// space has free.
#include <windows.h>

#include "runtime/platform.h"

std::uint64_t platform::AvailableMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return status.ullAvailPhys < status.ullAvailVirtual ? status.ullAvailPhys
                                                      : status.ullAvailVirtual;
}
