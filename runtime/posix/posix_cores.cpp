// The cores in the process's affinity mask, where the system keeps one.
#ifdef __linux__
#include <sched.h>
#endif

#include "runtime/platform.h"

std::size_t platform::UsableCores() {
#ifdef __linux__
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) {
    return static_cast<std::size_t>(CPU_COUNT(&cores));
  }
#endif
  return 0;
}
