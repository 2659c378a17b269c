// A disk on which replay can let the chat program's code append to the memory without changing
// it: the memory's bytes are read from the real disk, and whatever is written goes into a copy of
// its last bytes held in memory. Other files can be read but not written. The index threads read
// through it while the program's thread may open and close files, so its tables are locked.
#pragma once

#include <map>
#include <mutex>

#include "runtime/disk.h"

class ScratchDisk : public Disk {
 public:
  ScratchDisk(Disk& real, const Text& scratchName) : real_(real), scratchName_(scratchName) {}

  RunError OpenForReading(const Text& name, FileId& file) override;
  RunError OpenForUpdate(const Text& name, FileId& file) override;
  RunError ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                  std::size_t& got) override;
  RunError WriteAt(FileId file, std::uint64_t offset, const char* data,
                   std::size_t length) override;
  RunError Size(FileId file, std::uint64_t& size) override;
  RunError Truncate(FileId file, std::uint64_t size) override;
  RunError Sync(FileId file) override;
  RunError LockExclusive(FileId file) override;
  RunError Unlock(FileId file) override;
  RunError Close(FileId file) override;

 private:
  struct Opened {
    bool scratch = false;
    FileId real = -1;  // -1 for the scratch file when the real one is missing
  };
  RunError OpenScratch(FileId& file);
  RunError LoadScratch();
  FileId Register(const Opened& opened);
  Opened Find(FileId file);

  Disk& real_;
  Text scratchName_;
  bool loaded_ = false;
  bool realExists_ = false;
  std::uint64_t base_ = 0;  // bytes before it are read from the real file
  Text tail_;               // the bytes from base_ on, as written
  std::map<FileId, Opened> open_;
  FileId nextId_ = 1;
  std::mutex mutex_;  // over everything above but real_, which is safe under threads itself
};
