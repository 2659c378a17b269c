// The runtime start, shared by every platform.
#include "runtime/runtime_start.h"

#include <new>

#include "runtime/command_tail.h"
#include "runtime/platform.h"
#include "runtime/stops.h"

namespace {
// A text that cannot be stored ends the program as the original's full string space did.
void OutOfStringSpace() { StopWithError(RunError::OutOfStringSpace); }
}  // namespace

void StartRuntime(int argc, char** argv) {
  StartRuntimeWithConsole(argc, argv, platform::OpenConsole);
}

void StartRuntimeWithConsole(int argc, char** argv, Console& (*console)()) {
  platform::Start(argc, argv);
  InstallTerminator(platform::Exit);
  InstallDisk(platform::OpenDisk());
  InstallClock(platform::ReadClock);
  InstallConsole(console());
  SetCommandArguments(platform::Arguments());
  std::set_new_handler(OutOfStringSpace);
}
