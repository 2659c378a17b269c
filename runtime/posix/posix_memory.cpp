// The memory the kernel reports as available for new work: free pages and the page cache it can
// drop. Without /proc, half of the physical memory stands in.
#include <unistd.h>

#include <cstdio>

#include "runtime/memory_size.h"

std::uint64_t AvailableMemoryBytes() {
  std::uint64_t kilobytes = 0;
  if (std::FILE* info = std::fopen("/proc/meminfo", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, info)) {
      unsigned long long value = 0;
      if (std::sscanf(line, "MemAvailable: %llu kB", &value) == 1) kilobytes = value;
    }
    std::fclose(info);
  }
  if (kilobytes > 0) return kilobytes * 1024;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2 : 0;
}
