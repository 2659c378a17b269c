// The disk on DOS: the DOS handle functions, one seek before each transfer. DOS runs one program
// at a time, so the locks of the disk interface have nothing to keep out.
#pragma once

#include "runtime/disk.h"

class DosDisk : public Disk {
 public:
  RunError OpenForReading(const Text& name, FileId& file) override;
  RunError OpenForUpdate(const Text& name, FileId& file) override;
  RunError ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                  std::size_t& got) override;
  RunError WriteAt(FileId file, std::uint64_t offset, const char* data,
                   std::size_t length) override;
  RunError Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                  std::size_t& written) override;
  RunError Size(FileId file, std::uint64_t& size) override;
  RunError Truncate(FileId file, std::uint64_t size) override;
  RunError Sync(FileId file) override;
  RunError LockExclusive(FileId) override { return RunError::None; }
  RunError Unlock(FileId) override { return RunError::None; }
  RunError Close(FileId file) override;
};
