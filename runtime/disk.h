// The thin file layer beneath the channels: every file system call of the program goes through the
// installed Disk, so tests can run on an in-memory disk or make any call fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/run_error.h"
#include "runtime/text.h"

using FileId = int;

// What tells one state of a file from another without reading it: which file it is, its size, and
// when its bytes and its state last changed, in nanoseconds. What a disk cannot tell is 0.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  bool SameFile(const FileStamp& other) const { return device == other.device && file == other.file; }
  bool operator==(const FileStamp& other) const = default;
};

class Disk {
 public:
  virtual ~Disk() = default;
  // Opens an existing regular file for reading, under a shared lock until it is closed.
  virtual RunError OpenForReading(const Text& name, FileId& file) = 0;
  // Opens a regular file for reading and writing, creating it empty when it is missing.
  virtual RunError OpenForUpdate(const Text& name, FileId& file) = 0;
  // Reads up to length bytes at offset; got is 0 at the physical end.
  virtual RunError ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                          std::size_t& got) = 0;
  // Writes all the bytes at offset, or fails.
  virtual RunError WriteAt(FileId file, std::uint64_t offset, const char* data, std::size_t length) = 0;
  virtual RunError Size(FileId file, std::uint64_t& size) = 0;
  // The file's stamp; a disk that knows no more than the size gives only that.
  virtual RunError Stamp(FileId file, FileStamp& stamp);
  virtual RunError Truncate(FileId file, std::uint64_t size) = 0;
  // Puts the written data on the medium.
  virtual RunError Sync(FileId file) = 0;
  // An exclusive lock that keeps other writers out while a line is placed and written.
  virtual RunError LockExclusive(FileId file) = 0;
  virtual RunError Unlock(FileId file) = 0;
  virtual RunError Close(FileId file) = 0;
};

void InstallDisk(Disk& disk);
Disk& TheDisk();
