// Appending starts at the end or at an end mark among the last 128 bytes, never further back, so
// a copy of those bytes is all that a write can reach; the rest stays on the real disk.
#include "memory_tool/scratch_disk.h"

#include <algorithm>
#include <cstring>

#include "runtime/append_position.h"

// Runs with mutex_ held by OpenScratch. A missing file counts as loaded, so opening it succeeds
// and one that appears on the real disk later is not picked up.
RunError ScratchDisk::LoadScratch() {
  FileId file = -1;
  RunError error = real_.OpenForReading(scratchName_, file);
  if (error == RunError::FileNotFound) {
    loaded_ = true;
    return RunError::None;
  }
  if (error != RunError::None) return error;
  std::uint64_t size = 0;
  error = real_.Size(file, size);
  if (error == RunError::None) {
    // With a window of 128, a file of 1000 bytes gives base_ 872 and a tail of 128 bytes; a file
    // shorter than the window is held whole from 0, as the unsigned subtraction would wrap.
    base_ = size < kEndMarkWindow ? 0 : size - kEndMarkWindow;
    tail_.assign(static_cast<std::size_t>(size - base_), '\0');
    std::size_t got = 0;
    error = real_.ReadAt(file, base_, tail_.data(), tail_.size(), got);
    tail_.resize(got);
  }
  real_.Close(file);
  // After a failure loaded_ stays false, so the next opening tries the load again.
  loaded_ = error == RunError::None;
  realExists_ = loaded_;
  return error;
}

FileId ScratchDisk::Register(const Opened& opened) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // These ids are the scratch disk's own numbering; the real disk's id is kept inside the entry.
  const FileId id = nextId_++;
  open_[id] = opened;
  return id;
}

// Returns a copy, so callers can go on to the real disk without holding mutex_. The id must be
// open.
ScratchDisk::Opened ScratchDisk::Find(FileId file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return open_.at(file);
}

// The first opening loads the copy; the bytes before it are read through a real file of its own.
RunError ScratchDisk::OpenScratch(FileId& file) {
  bool readsBefore = false;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    const RunError error = loaded_ ? RunError::None : LoadScratch();
    if (error != RunError::None) return error;
    // A file that fits whole in the tail needs no real descriptor.
    readsBefore = realExists_ && base_ > 0;
  }
  Opened opened;
  opened.scratch = true;
  if (readsBefore) {
    const RunError error = real_.OpenForReading(scratchName_, opened.real);
    if (error != RunError::None) return error;
  }
  // The lock above is released by now, as it must be: Register takes the same mutex, which is not
  // recursive.
  file = Register(opened);
  return RunError::None;
}

RunError ScratchDisk::OpenForReading(const Text& name, FileId& file) {
  if (name == scratchName_) return OpenScratch(file);
  Opened opened;
  const RunError error = real_.OpenForReading(name, opened.real);
  if (error == RunError::None) file = Register(opened);
  return error;
}

RunError ScratchDisk::OpenForUpdate(const Text& name, FileId& file) {
  // Every other file can only be read through this disk, so a replay cannot change it.
  return name == scratchName_ ? OpenScratch(file) : RunError::PermissionDenied;
}

// base_ is fixed once the copy is loaded, before any scratch file could be opened.
RunError ScratchDisk::ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                             std::size_t& got) {
  const Opened opened = Find(file);
  if (!opened.scratch) return real_.ReadAt(opened.real, offset, buffer, length, got);
  // A read that crosses base_ stops there: with base_ 872, 200 bytes asked at 800 give 72, and the
  // rest comes from a further read at 872. A short count is therefore not the end of the file.
  if (offset < base_) {
    const std::uint64_t before = base_ - offset;
    const std::size_t reach = length < before ? length : static_cast<std::size_t>(before);
    return real_.ReadAt(opened.real, offset, buffer, reach, got);
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  const std::uint64_t start = offset - base_;
  // At or past the end this gives 0 bytes and no error.
  got =
      start >= tail_.size() ? 0 : std::min(length, static_cast<std::size_t>(tail_.size() - start));
  if (got > 0) std::memcpy(buffer, tail_.data() + start, got);
  return RunError::None;
}

RunError ScratchDisk::WriteAt(FileId file, std::uint64_t offset, const char* data,
                              std::size_t length) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Bytes before base_ exist only on the real disk, so a write there is refused rather than passed
  // on.
  if (!open_.at(file).scratch || offset < base_) return RunError::PermissionDenied;
  const std::size_t start = static_cast<std::size_t>(offset - base_);
  // Only ever grows the tail: bytes behind a shorter write stay, and a gap before the write is
  // filled with zeros.
  if (tail_.size() < start + length) tail_.resize(start + length, '\0');
  std::memcpy(tail_.data() + start, data, length);
  return RunError::None;
}

RunError ScratchDisk::Size(FileId file, std::uint64_t& size) {
  const Opened opened = Find(file);
  if (!opened.scratch) return real_.Size(opened.real, size);
  const std::lock_guard<std::mutex> lock(mutex_);
  size = base_ + tail_.size();
  return RunError::None;
}

RunError ScratchDisk::Truncate(FileId file, std::uint64_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The copy cannot be cut shorter than base_, but a size beyond its end lengthens it with zeros.
  if (!open_.at(file).scratch || size < base_) return RunError::PermissionDenied;
  tail_.resize(static_cast<std::size_t>(size - base_), '\0');
  return RunError::None;
}

// The scratch copy has no medium, and nobody else writes to it.
RunError ScratchDisk::Sync(FileId file) {
  const Opened opened = Find(file);
  return opened.scratch ? RunError::None : real_.Sync(opened.real);
}

RunError ScratchDisk::LockExclusive(FileId file) {
  const Opened opened = Find(file);
  return opened.scratch ? RunError::None : real_.LockExclusive(opened.real);
}

RunError ScratchDisk::Unlock(FileId file) {
  const Opened opened = Find(file);
  return opened.scratch ? RunError::None : real_.Unlock(opened.real);
}

RunError ScratchDisk::Close(FileId file) {
  Opened opened;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    opened = open_.at(file);
    // Only the entry goes; the tail stays, so the next opening sees what was written through this
    // one.
    open_.erase(file);
  }
  // A scratch opening that needed no bytes before the tail has no real file to close.
  return opened.real >= 0 ? real_.Close(opened.real) : RunError::None;
}
