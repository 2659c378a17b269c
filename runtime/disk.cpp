// The installed disk.
#include "runtime/disk.h"

namespace {
Disk* installed = nullptr;
}

RunError Disk::Stamp(FileId file, FileStamp& stamp) {
  stamp = FileStamp();
  return Size(file, stamp.size);
}

void InstallDisk(Disk& disk) { installed = &disk; }
Disk& TheDisk() { return *installed; }
