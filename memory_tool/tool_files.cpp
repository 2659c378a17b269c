// Opening and reading for the tool. A file is held open only while it is read.
#include "memory_tool/tool_files.h"

#include "memory/memory_file.h"
#include "memory_tool/tool_exit.h"

InputFile::InputFile(const Text& name) : name_(name) {
  const RunError error = TheDisk().OpenForReading(name, file_);
  if (error != RunError::None) FailOnFile(name, error);
}

// FailOnFile does not return, so an object whose constructor finished holds an open file.
InputFile::~InputFile() { TheDisk().Close(file_); }

std::size_t InputFile::Fill(char* buffer, std::size_t capacity) {
  std::size_t got = 0;
  const RunError error = TheDisk().ReadAt(file_, offset_, buffer, capacity, got);
  if (error != RunError::None) FailOnFile(name_, error);
  // Advances by what was really read, so after a short read the next call goes on at the right
  // byte.
  offset_ += got;
  return got;
}

std::uint64_t InputFile::Size() const {
  std::uint64_t size = 0;
  const RunError error = TheDisk().Size(file_, size);
  if (error != RunError::None) FailOnFile(name_, error);
  return size;
}

bool FileIsThere(const Text& name) {
  FileId file = -1;
  const RunError error = TheDisk().OpenForReading(name, file);
  // Only a missing file is an answer; every other error ends the tool.
  if (error == RunError::FileNotFound) return false;
  if (error != RunError::None) FailOnFile(name, error);
  TheDisk().Close(file);
  return true;
}

void RequireMemory() {
  // A missing memory is reported in the same words as any other missing file.
  if (!FileIsThere(kMemoryFileName)) FailOnFile(kMemoryFileName, RunError::FileNotFound);
}
