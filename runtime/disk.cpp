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

// The bytes from start on are taken as this write's, as far as they got.
RunError Disk::Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                      std::size_t& written) {
  written = 0;
  const RunError error = Size(file, start);
  if (error != RunError::None) return error;
  written = length;
  return WriteAt(file, start, data, length);
}

RunError Disk::StillNamed(FileId, const Text&, bool& same) {
  same = true;
  return RunError::None;
}
