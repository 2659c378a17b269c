// Waiting for a file lock that another process holds: in short steps, so that a break or a
// termination asked for meanwhile ends the program at once rather than when the lock comes free.
// Used by the platform disks of the hosted builds; DOS has no locks to wait for.
#pragma once

#include "runtime/run_error.h"

// Between two tries: the program's own thread acts on a pending stop (which does not return),
// a helper thread only waits; then a short pause.
void PauseBeforeNextLockTry();

// tryLock(taken) takes the lock if it is free at once; returns its first failure.
template <class TryLock>
RunError WaitForLock(TryLock tryLock) {
  for (;;) {
    bool taken = false;
    const RunError error = tryLock(taken);
    if (error != RunError::None || taken) return error;
    PauseBeforeNextLockTry();
  }
}
