// The pause between lock tries.
#include "runtime/lock_wait.h"

#include <chrono>
#include <thread>

#include "runtime/stops.h"

namespace {

constexpr std::chrono::milliseconds kLockStep{10};

// Static initialisation runs on the thread that later runs main.
const std::thread::id programThread = std::this_thread::get_id();

}  // namespace

void PauseBeforeNextLockTry() {
  if (std::this_thread::get_id() == programThread) CheckBreak();
  std::this_thread::sleep_for(kLockStep);
}
