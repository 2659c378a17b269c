// The signal handlers and the counts they keep.
#include "runtime/posix/posix_break.h"

#include <atomic>
#include <csignal>

#include "runtime/stops.h"

namespace {

constexpr int kSignalStatusBase = 128;  // the shells' status for a process ended by a signal

std::atomic<unsigned> continues{0};
std::atomic<unsigned> resizes{0};
// The handlers set these and the runtime's flags, which is only safe while no lock is involved.
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
              std::atomic<unsigned>::is_always_lock_free);

void OnBreak(int) { RequestBreak(); }
void OnTermination(int signal) { RequestStatusStop(kSignalStatusBase + signal); }
void OnSuspend(int) { RequestSuspend(); }
void OnContinue(int) { continues.fetch_add(1); }
void OnResize(int) { resizes.fetch_add(1); }

void Catch(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

}  // namespace

void TakeOverSignals() {
  Catch(SIGINT, OnBreak);
  Catch(SIGTERM, OnTermination);
  Catch(SIGHUP, OnTermination);
  Catch(SIGQUIT, OnTermination);
  // A closed pipe or the file size limit becomes a failed write, reported as an error stop.
  Catch(SIGPIPE, SIG_IGN);
  Catch(SIGXFSZ, SIG_IGN);
}

void WatchTerminalSignals() {
  Catch(SIGTSTP, OnSuspend);
  Catch(SIGCONT, OnContinue);
  Catch(SIGWINCH, OnResize);
}

unsigned ContinueCount() { return continues.load(); }
unsigned ResizeCount() { return resizes.load(); }

void StopUntilContinued() {
  Catch(SIGTSTP, SIG_DFL);
  raise(SIGTSTP);
  Catch(SIGTSTP, OnSuspend);
}
