// The installed disk.
#include "runtime/disk.h"

namespace {
Disk* installed = nullptr;
}

void InstallDisk(Disk& disk) { installed = &disk; }
Disk& TheDisk() { return *installed; }
