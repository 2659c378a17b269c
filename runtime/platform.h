// The thin platform layer beneath the services: one implementation per platform folder, picked by
// CMake. Nothing above runtime/ calls it; the runtime start installs what it provides.
#pragma once

#include "runtime/clock.h"
#include "runtime/console.h"
#include "runtime/disk.h"
#include "runtime/text.h"

namespace platform {

// Takes over what the program needs before its first step: the standard descriptors, the break
// and other signals, the locale.
void Start(int argc, char** argv);
// The arguments after the program's name, joined by single blanks, in code page 866.
Text Arguments();
// The console that fits the standard streams as they were found at start.
Console& TheConsole();
Disk& TheDisk();
ClockReading ReadClock();
void Exit(int status);

}  // namespace platform
