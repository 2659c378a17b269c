// The probes over the installed disk; each opens the file, does its one thing and closes it.
#include "runtime/file_probe.h"

#include "runtime/disk.h"

namespace {

// The file is closed whether or not the read succeeded, and the read's error is reported before
// the close's. got is zeroed first, so a failed open leaves it at 0.
RunError ReadOnce(const Text& name, std::uint64_t offset, char* buffer, std::size_t length,
                  std::size_t& got) {
  FileId file = -1;
  got = 0;
  RunError error = TheDisk().OpenForReading(name, file);
  if (error != RunError::None) return error;
  error = TheDisk().ReadAt(file, offset, buffer, length, got);
  const RunError closed = TheDisk().Close(file);
  return error != RunError::None ? error : closed;
}

}  // namespace

RunError ProbeFileSize(const Text& name, std::uint64_t& size) {
  FileStamp stamp;
  const RunError error = ProbeFileStamp(name, stamp);
  size = stamp.size;
  return error;
}

RunError ProbeFileStamp(const Text& name, FileStamp& stamp) {
  FileId file = -1;
  RunError error = TheDisk().OpenForReading(name, file);
  if (error != RunError::None) return error;
  error = TheDisk().Stamp(file, stamp);
  const RunError closed = TheDisk().Close(file);
  return error != RunError::None ? error : closed;
}

// After a failure each later call returns 0 without opening the file, so the reader sees an end
// and Failure() tells why. With offset_ 100, end_ 130 and capacity 4096, 30 bytes are asked for.
std::size_t FileRangeSource::Fill(char* buffer, std::size_t capacity) {
  if (failure_ != RunError::None || offset_ >= end_) return 0;
  // The comparison is made in 64 bits, so the cast only narrows a remainder already below
  // capacity.
  if (capacity > end_ - offset_) capacity = static_cast<std::size_t>(end_ - offset_);
  std::size_t got = 0;
  failure_ = ReadOnce(name_, offset_, buffer, capacity, got);
  if (failure_ != RunError::None) return 0;
  offset_ += got;
  return got;
}

RunError ReadFileBytes(const Text& name, std::uint64_t offset, std::size_t length, Text& bytes) {
  bytes.assign(length, '\0');
  std::size_t got = 0;
  const RunError error = ReadOnce(name, offset, bytes.data(), length, got);
  // Cuts the zero filling down to what was read; a failed open leaves bytes empty.
  bytes.resize(got);
  return error;
}
