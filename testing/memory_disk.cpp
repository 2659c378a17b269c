// The in-memory disk.
#include "testing/memory_disk.h"

#include <algorithm>
#include <string>

// Each operation holds one fault, so a new call replaces the old one and its countdown.
void MemoryDisk::FailOn(DiskOperation operation, RunError error, int after,
                        std::size_t partialBytes, const Text& onFile) {
  const std::lock_guard<std::mutex> lock(mutex_);
  faults_[operation] = Fault{true, error, after, partialBytes, onFile};
}

// Empty for a file not open.
Text MemoryDisk::NameOf(FileId file) const {
  const auto open = open_.find(file);
  return open == open_.end() ? Text() : open->second;
}

// Callers already hold mutex_. With after = 2, two matching calls pass and bring the countdown to
// 0; the third fails and disarms the fault, so a retry goes through.
RunError MemoryDisk::Injected(DiskOperation operation, const Text& name) {
  Fault& fault = faults_[operation];
  // A call on another file returns here without using up the countdown.
  if (!fault.armed || (!fault.onFile.empty() && fault.onFile != name)) return RunError::None;
  if (fault.after-- > 0) return RunError::None;
  fault.armed = false;
  return fault.error;
}

RunError MemoryDisk::OpenForReading(const Text& name, FileId& file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const RunError error = Injected(DiskOperation::OpenForReading, name);
  if (error != RunError::None) return error;
  if (directories.count(name)) return RunError::PathFileAccessError;
  if (!files.count(name)) return RunError::FileNotFound;
  // An id is taken after the last check, so a failed open leaves file unset and nothing to close.
  file = nextId_++;
  open_[file] = name;
  reading_[file] = true;
  return RunError::None;
}

RunError MemoryDisk::OpenForUpdate(const Text& name, FileId& file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const RunError error = Injected(DiskOperation::OpenForUpdate, name);
  if (error != RunError::None) return error;
  if (directories.count(name)) return RunError::PathFileAccessError;
  // Indexing creates a missing file as empty and leaves an existing one alone.
  files[name];
  file = nextId_++;
  open_[file] = name;
  return RunError::None;
}

RunError MemoryDisk::ReadAt(FileId file, std::uint64_t offset, char* buffer, std::size_t length,
                            std::size_t& got) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const RunError error = Injected(DiskOperation::ReadAt, NameOf(file));
  if (error != RunError::None) return error;
  const Text& contents = Contents(file);
  // An offset at or past the end reads 0 bytes without error; testing it first keeps the unsigned
  // subtraction from wrapping. With 10 bytes held, 5 asked for at offset 8 give 2.
  got = offset >= contents.size() ? 0 : std::min<std::size_t>(length, contents.size() - offset);
  std::copy_n(contents.data() + offset, got, buffer);
  return RunError::None;
}

RunError MemoryDisk::WriteAt(FileId file, std::uint64_t offset, const char* data,
                             std::size_t length) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Fault fault = faults_[DiskOperation::WriteAt];
  const RunError error = Injected(DiskOperation::WriteAt, NameOf(file));
  // With 10 bytes to write and partialBytes 4, a failing call stores 4 and still returns the
  // error.
  if (error != RunError::None) length = std::min(length, fault.partialBytes);
  Text& contents = Contents(file);
  // A gap is filled with zero bytes: 2 bytes at offset 5 of a 3-byte file make it 7 long.
  if (contents.size() < offset + length) contents.resize(offset + length, '\0');
  std::copy_n(data, length, contents.data() + offset);
  return error;
}

// A fault set on WriteAt hits either kind of write.
RunError MemoryDisk::Append(FileId file, const char* data, std::size_t length, std::uint64_t& start,
                            std::size_t& written) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // mutex_ is held here, so the hook must change files directly, as a call to a locking method
  // would lock it twice. What it adds comes before start, which is read afterwards.
  if (beforeCall) beforeCall(DiskOperation::WriteAt);
  appendedTo.push_back(NameOf(file));
  const Fault fault = faults_[DiskOperation::WriteAt];
  const RunError error = Injected(DiskOperation::WriteAt, NameOf(file));
  written = error != RunError::None ? std::min(length, fault.partialBytes) : length;
  Text& contents = Contents(file);
  start = contents.size();
  contents.append(data, written);
  return error;
}

RunError MemoryDisk::Size(FileId file, std::uint64_t& size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const RunError error = Injected(DiskOperation::Size, NameOf(file));
  if (error != RunError::None) return error;
  size = Contents(file).size();
  return RunError::None;
}

RunError MemoryDisk::Truncate(FileId file, std::uint64_t size) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const RunError error = Injected(DiskOperation::Truncate, NameOf(file));
  if (error != RunError::None) return error;
  Contents(file).resize(size);
  return RunError::None;
}

RunError MemoryDisk::Sync(FileId file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (beforeCall) beforeCall(DiskOperation::Sync);
  return Injected(DiskOperation::Sync, NameOf(file));
}

// The hook runs outside the disk's mutex, so that it may replace the file.
RunError MemoryDisk::LockExclusive(FileId file) {
  RunError error = RunError::None;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    error = Injected(DiskOperation::Lock, NameOf(file));
  }
  if (error == RunError::None && beforeCall) beforeCall(DiskOperation::Lock);
  return error;
}

RunError MemoryDisk::Unlock(FileId) { return RunError::None; }

RunError MemoryDisk::Close(FileId file) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // The name is looked up before the id is erased, as a fault set for one file needs it. The id is
  // gone even on an error.
  const RunError error = Injected(DiskOperation::Close, NameOf(file));
  open_.erase(file);
  reading_.erase(file);
  return error;
}

// The old file lives on under a name no one opens.
void MemoryDisk::Replace(const Text& name, const Text& contents) {
  const std::lock_guard<std::mutex> lock(mutex_);
  const Text old = name + " (replaced " + std::to_string(++replaced_) + ")";
  files[old] = files[name];
  // Contents goes by the name in open_, so renaming there keeps these ids on the old text.
  for (auto& [file, openName] : open_) {
    if (openName == name) openName = old;
  }
  files[name] = contents;
}

RunError MemoryDisk::StillNamed(FileId file, const Text& name, bool& same) {
  const std::lock_guard<std::mutex> lock(mutex_);
  // Replace renames open ids, so this turns false once a new file has taken the name.
  same = open_.at(file) == name;
  return RunError::None;
}

int MemoryDisk::ReadersOf(const Text& name) {
  const std::lock_guard<std::mutex> lock(mutex_);
  int readers = 0;
  // Ids from OpenForUpdate are not in reading_. Close erases from both maps, so each id here is
  // still in open_.
  for (const auto& [file, reading] : reading_) {
    if (open_.at(file) == name) ++readers;
  }
  return readers;
}
