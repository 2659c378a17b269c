// The SIGBUS handler puts a private page of words of 1 in place of the page that faulted, within a
// guarded mapping, and lets the reading go on; a fault anywhere else gets the action there was
// before. It only reads atomics and makes system calls that are safe in a handler.
#include "runtime/posix/mapping_guard.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMostGuarded = 16;
constexpr std::uint32_t kFiller = 1;

struct Guarded {
  std::atomic<std::uintptr_t> start{0};
  std::atomic<std::size_t> length{0};
};

Guarded guarded[kMostGuarded];
std::atomic<std::uint64_t> faults{0};
std::uintptr_t pageSize = 4096;
struct sigaction before {};

bool Replaced(std::uintptr_t at) {
  for (const Guarded& mapping : guarded) {
    const std::uintptr_t start = mapping.start.load();
    if (start == 0 || at < start || at - start >= mapping.length.load()) continue;
    void* const page = reinterpret_cast<void*>(at & ~(pageSize - 1));
    const int flags = MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS;
    if (mmap(page, pageSize, PROT_READ | PROT_WRITE, flags, -1, 0) == MAP_FAILED) return false;
    auto* const words = static_cast<std::uint32_t*>(page);
    for (std::size_t i = 0; i < pageSize / sizeof kFiller; ++i) words[i] = kFiller;
    mprotect(page, pageSize, PROT_READ);
    faults.fetch_add(1);
    return true;
  }
  return false;
}

void OnBusError(int signal, siginfo_t* info, void*) {
  if (Replaced(reinterpret_cast<std::uintptr_t>(info->si_addr))) return;
  // Returning lets the faulting instruction meet the earlier action.
  sigaction(signal, &before, nullptr);
}

void Install() {
  pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &before);
}

}  // namespace

bool GuardMapping(const void* start, std::size_t length) {
  static std::once_flag installed;
  std::call_once(installed, Install);
  static std::mutex lock;
  const std::lock_guard<std::mutex> held(lock);
  for (Guarded& mapping : guarded) {
    if (mapping.start.load() != 0) continue;
    mapping.length.store(length);
    mapping.start.store(reinterpret_cast<std::uintptr_t>(start));
    return true;
  }
  return false;
}

void UnguardMapping(const void* start) {
  for (Guarded& mapping : guarded) {
    if (mapping.start.load() == reinterpret_cast<std::uintptr_t>(start)) mapping.start.store(0);
  }
}

std::uint64_t GuardedFaults() { return faults.load(); }
