// The background thread and its hand-over: the work's results become visible to the program's
// thread through the mutex once WaitFor has seen the work done.
#include "runtime/background_job.h"

#include <chrono>

void BackgroundJob::Start(Work work, bool concurrent) {
  Stop();
  stopRequested_ = false;
  done_ = false;
  if (!concurrent) {
    work(*this);
    done_ = true;
    return;
  }
  thread_ = std::thread([this, work = std::move(work)] {
    work(*this);
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    finished_.notify_all();
  });
}

bool BackgroundJob::WaitFor(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return finished_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return done_; });
}

void BackgroundJob::Stop() {
  stopRequested_ = true;
  if (thread_.joinable()) thread_.join();
}
