// The physical memory that Windows reports as available.
#include <windows.h>

#include "runtime/memory_size.h"

std::uint64_t AvailableMemoryBytes() {
  MEMORYSTATUSEX status {};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}
