// Starting the run-time services: the platform is taken over and its console, disk and clock
// are installed behind the services. main calls it before the conversation's first step.
#pragma once

#include "runtime/console.h"

void StartRuntime(int argc, char** argv);
// The same start with another console in place of the platform's, for programs that hold no
// dialogue; the console is asked for once the platform has been taken over.
void StartRuntimeWithConsole(int argc, char** argv, Console& (*console)());
