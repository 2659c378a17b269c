// Installs the fakes behind the run-time services for one test. The program's end becomes an
// exception that carries the exit status, so a test can run a stop or a whole conversation.
#pragma once

#include "testing/memory_disk.h"
#include "testing/script_console.h"

struct ProgramEnded {
  int status;
};

class TestRuntime {
 public:
  TestRuntime();
  ~TestRuntime();
  MemoryDisk disk;
  ScriptConsole console;
};

// Runs the body and returns the exit status it ended the program with; -1 when it returned.
template <class Body>
int ExitStatusOf(Body body) {
  try {
    body();
  } catch (const ProgramEnded& ended) {
    return ended.status;
  }
  return -1;
}
