// The handler for failed allocations wraps the one that the runtime start installs (the error
// stop), and is put in front of it when the first spare work begins, whichever thread that is on.
#include "runtime/spare_memory.h"

#include <atomic>
#include <mutex>
#include <new>

#include "runtime/platform.h"
#include "runtime/stops.h"

namespace {

thread_local bool sideThread = false;
thread_local int spareDepth = 0;
std::atomic<std::new_handler> programHandler{nullptr};
std::mutex installing;

bool MayDoWithout() { return sideThread || (spareDepth > 0 && !StopUnderway()); }

void SpareAwareHandler() { OutOfMemoryHere(); }

void InstallHandler() {
  const std::lock_guard<std::mutex> lock(installing);
  const std::new_handler current = std::get_new_handler();
  if (current == SpareAwareHandler) return;
  programHandler.store(current);
  std::set_new_handler(SpareAwareHandler);
}

}  // namespace

SpareMemory::SpareMemory() {
  InstallHandler();
  ++spareDepth;
}

SpareMemory::~SpareMemory() { --spareDepth; }

void MarkSideThread() {
  InstallHandler();
  sideThread = true;
}

// The program's handler does not return; without one, failing is all that is left.
void OutOfMemoryHere() {
  const std::new_handler handler = programHandler.load();
  if (MayDoWithout() || handler == nullptr) throw std::bad_alloc();
  handler();
  throw std::bad_alloc();
}

std::uint64_t FreeMemoryBytes() { return platform::AvailableMemoryBytes(); }
