// The memory the kernel reports as available for new work: free pages and the page cache it can
// drop. Without /proc, half of the physical memory stands in. An address-space limit (ulimit -v)
// caps it at what the limit leaves beside what the process has mapped already.
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

#include "runtime/platform.h"

namespace {

std::uint64_t KernelAvailableBytes() {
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
  return pages > 0 && pageSize > 0
             ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) / 2
             : 0;
}

// What the process has mapped, from the first figure of /proc/self/statm; 0 where it is unknown.
std::uint64_t MappedBytes() {
  unsigned long long pages = 0;
  if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  const long pageSize = sysconf(_SC_PAGESIZE);
  return pageSize > 0 ? pages * static_cast<std::uint64_t>(pageSize) : 0;
}

std::uint64_t AddressSpaceLeft() {
  struct rlimit limit {};
  const std::uint64_t unlimited = ~std::uint64_t{0};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return unlimited;
  const std::uint64_t mapped = MappedBytes();
  return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

}  // namespace

std::uint64_t platform::AvailableMemoryBytes() {
  const std::uint64_t kernel = KernelAvailableBytes();
  const std::uint64_t left = AddressSpaceLeft();
  return kernel < left ? kernel : left;
}
