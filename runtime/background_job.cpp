// The background thread and its hand-over: the work's results become visible to the program's
// thread through the mutex once WaitFor has seen the work done.
#include "runtime/background_job.h"

#include <chrono>
#include <new>
#include <system_error>

#include "runtime/spare_memory.h"

void BackgroundJob::Run(const Work& work) {
  try {
    work(*this);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
}

void BackgroundJob::Start(Work work, bool concurrent) {
  Stop();
  stopRequested_ = false;
  outOfMemory_ = false;
  done_ = false;
  if (concurrent) {
    try {
      thread_ = std::thread([this, work] {
        MarkSideThread();
        Run(work);
        const std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
        finished_.notify_all();
      });
      return;
    } catch (const std::system_error&) {
      // No thread to be had (a limit on threads or on address space): the work runs at once.
    }
  }
  const SpareMemory spare;
  Run(work);
  done_ = true;
}

bool BackgroundJob::WaitFor(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return finished_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this] { return done_; });
}

void BackgroundJob::Stop() {
  stopRequested_ = true;
  if (thread_.joinable()) thread_.join();
}
