// The disk on Windows: regular files only, opened so that other programs may read and write them
// as on POSIX, locked with LockFileEx over the whole file.
#pragma once

#include "runtime/disk.h"

class Win32Disk : public Disk {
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
  RunError Stamp(FileId file, FileStamp& stamp) override;
  RunError Truncate(FileId file, std::uint64_t size) override;
  RunError Sync(FileId file) override;
  RunError LockExclusive(FileId file) override;
  RunError Unlock(FileId file) override;
  RunError Close(FileId file) override;
  RunError StillNamed(FileId file, const Text& name, bool& same) override;
  void PauseForOtherWriters() override;
};
