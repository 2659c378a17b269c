// The thin platform layer beneath the services: one implementation per platform folder, picked by
// CMake. Nothing above runtime/ calls it; the runtime start installs what it provides.
#pragma once

#include <cstddef>
#include <cstdint>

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
// The console that fits the standard streams as they were found at start, made on the first call.
Console& OpenConsole();
Disk& OpenDisk();
ClockReading ReadClock();
void Exit(int status);
// How much working memory the machine can still give the program, so that a cache that would not
// fit is never built; the hosted platforms only.
std::uint64_t AvailableMemoryBytes();
// How many cores the program may run on, as its affinity allows (taskset, a container's cpuset);
// 0 when the platform cannot tell. The hosted platforms only.
std::size_t UsableCores();

}  // namespace platform
