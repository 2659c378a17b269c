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
  bool SameFile(const FileStamp& other) const {
    return device == other.device && file == other.file;
  }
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
  virtual RunError WriteAt(FileId file, std::uint64_t offset, const char* data,
                           std::size_t length) = 0;
  // Writes all the bytes at the end of the file as it is at that moment, also when another program
  // appends without the lock meanwhile; start is where they began. After a failure, the first
  // `written` bytes are in the file from start on. The plain form writes at the size, which does
  // for a disk that no other program writes to.
  virtual RunError Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                          std::size_t& written);
  virtual RunError Size(FileId file, std::uint64_t& size) = 0;
  // The file's stamp; a disk that knows no more than the size gives only that.
  virtual RunError Stamp(FileId file, FileStamp& stamp);
  virtual RunError Truncate(FileId file, std::uint64_t size) = 0;
  // Puts the written data on the medium.
  virtual RunError Sync(FileId file) = 0;
  // An exclusive lock that keeps other writers out while a line is placed and written. A lock that
  // another process holds is waited for in short steps (runtime/lock_wait.h), so a stop asked for
  // meanwhile is acted on at once; the same holds for the shared lock of OpenForReading.
  virtual RunError LockExclusive(FileId file) = 0;
  virtual RunError Unlock(FileId file) = 0;
  virtual RunError Close(FileId file) = 0;
  // Whether the name still refers to the open file: another program may have put a new file in its
  // place (an editor that saves by renaming). A missing name refers to no file. The plain form
  // is for a disk where no other program runs.
  virtual RunError StillNamed(FileId file, const Text& name, bool& same);
  // A moment's pause, so that another program caught halfway through a write can finish it;
  // nothing where no other program runs.
  virtual void PauseForOtherWriters() {}
};

void InstallDisk(Disk& disk);
Disk& TheDisk();
