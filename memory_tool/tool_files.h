// Files that the tool opens straight on the installed disk, so that a failure is told with the
// file's name, and the chat program's memory as the tool finds it.
#pragma once

#include <cstdint>

#include "runtime/disk.h"
#include "runtime/line_reader.h"

// A file read from its start; it cannot be opened, or a read fails, and the tool fails.
class InputFile : public ByteSource {
 public:
  explicit InputFile(const Text& name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  std::size_t Fill(char* buffer, std::size_t capacity) override;
  std::uint64_t Size() const;

 private:
  Text name_;
  FileId file_ = -1;
  std::uint64_t offset_ = 0;
};

// True when the file is there, false when it is missing; anything else under its name (a folder,
// a file that cannot be read) fails the tool.
bool FileIsThere(const Text& name);
// The memory must be there for the commands that only read it.
void RequireMemory();
