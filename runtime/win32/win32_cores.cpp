// The processors in the process's affinity mask (of its processor group).
#include <windows.h>

#include <bit>

#include "runtime/platform.h"

std::size_t platform::UsableCores() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 0;
  return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process)));
}
