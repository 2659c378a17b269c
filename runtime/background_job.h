// One piece of work beside the program's thread, such as indexing the memory while the user types.
// The work must not stop the program or touch the channels: it only computes, reads files through
// the probes, and returns early once StopRequested() turns true. Memory it cannot have ends it
// early too (see spare_memory.h), and where no thread can be had it runs at once instead.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundJob {
 public:
  using Work = std::function<void(const BackgroundJob& job)>;

  BackgroundJob() = default;
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;
  // An ending program asks the work to stop and waits for it, so no thread outlives the process
  // data.
  ~BackgroundJob() { Stop(); }

  // Starts the work on its own thread, or runs it to its end at once when concurrent is false.
  void Start(Work work, bool concurrent);
  // True once the work has returned; waits at most the given time for that.
  bool WaitFor(int milliseconds);
  // True when the work was ended by memory it could not have; asked once it has returned.
  bool RanOutOfMemory() const { return outOfMemory_; }
  // Asks the work to stop and waits until it has.
  void Stop();
  bool StopRequested() const { return stopRequested_.load(std::memory_order_relaxed); }

 private:
  void Run(const Work& work);

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable finished_;
  bool done_ = true;
  bool outOfMemory_ = false;  // written by the work's thread before done_
  std::atomic<bool> stopRequested_{false};
};
