// Looking at a text file from outside the channels: its size, and its bytes from any offset. The
// memory cache uses these to follow the memory file between exchanges and to index it beside the
// program's thread, so nothing here stops the program: failures are returned to the caller.
#pragma once

#include <cstdint>

#include "runtime/disk.h"
#include "runtime/line_reader.h"
#include "runtime/run_error.h"
#include "runtime/text.h"

RunError ProbeFileSize(const Text& name, std::uint64_t& size);
RunError ProbeFileStamp(const Text& name, FileStamp& stamp);

// The file's bytes from an offset on, up to an end or to the end of the file, for the line reader.
// The file is opened for each fill and closed at once, so appending is never kept waiting for long;
// a failure ends the bytes and is kept.
class FileRangeSource : public ByteSource {
 public:
  static constexpr std::uint64_t kFileEnd = ~std::uint64_t{0};

  FileRangeSource(Text name, std::uint64_t offset, std::uint64_t end = kFileEnd)
      : name_(std::move(name)), offset_(offset), end_(end) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override;
  RunError Failure() const { return failure_; }

 private:
  Text name_;
  std::uint64_t offset_;
  std::uint64_t end_;
  RunError failure_ = RunError::None;
};

// Up to length bytes at the offset; fewer at the end of the file.
RunError ReadFileBytes(const Text& name, std::uint64_t offset, std::size_t length, Text& bytes);
