// An in-memory disk for unit tests: files are texts by name, and any operation can be made to fail
// at its Nth call with a chosen error, or to write only part of its bytes first. Its calls may come
// from several threads, as the memory index is read in parts at once.
#pragma once

#include <functional>
#include <map>
#include <mutex>

#include "runtime/disk.h"

enum class DiskOperation {
  OpenForReading,
  OpenForUpdate,
  ReadAt,
  WriteAt,
  Size,
  Truncate,
  Sync,
  Lock,
  Close
};

class MemoryDisk : public Disk {
 public:
  std::map<Text, Text> files;
  std::map<Text, bool> directories;  // names that are folders, not files
  // Runs before each Append takes its place at the end (told WriteAt), before each Sync and after
  // each exclusive lock is taken (told Lock): another program that does not keep to the lock.
  std::function<void(DiskOperation)> beforeCall;
  List<Text> appendedTo;  // the file of every append, in order

  // The call number `after` + 1 of the operation fails with the error; a failing write first
  // writes partialBytes of its data, as a full disk does. With a file name, only the calls on that
  // file count.
  void FailOn(DiskOperation operation, RunError error, int after = 0, std::size_t partialBytes = 0,
              const Text& onFile = "");
  int OpenCount() const { return static_cast<int>(open_.size()); }
  // How many openings for reading, which hold the shared lock, the file has now.
  int ReadersOf(const Text& name);
  // Puts a new file in the name's place, as a rename over it does: what has the old one open
  // keeps it.
  void Replace(const Text& name, const Text& contents);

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
  RunError LockExclusive(FileId file) override;
  RunError Unlock(FileId file) override;
  RunError Close(FileId file) override;
  RunError StillNamed(FileId file, const Text& name, bool& same) override;

 private:
  struct Fault {
    bool armed = false;
    RunError error = RunError::None;
    int after = 0;
    std::size_t partialBytes = 0;
    Text onFile;
  };
  RunError Injected(DiskOperation operation, const Text& name);
  Text NameOf(FileId file) const;
  Text& Contents(FileId file) { return files[open_.at(file)]; }

  std::map<DiskOperation, Fault> faults_;
  std::map<FileId, Text> open_;
  std::map<FileId, bool> reading_;
  FileId nextId_ = 3;
  int replaced_ = 0;
  std::mutex mutex_;
};
