// The lines of an import on their way to the memory: checked, in the memory's form (code page 866,
// CR LF), kept in an unnamed file of the tool's own until every file has passed, then read back
// once. So the memory gets exactly the bytes that were checked, however large the import.
#pragma once

#include <cstdint>

#include "runtime/disk.h"
#include "runtime/text.h"

class ImportSpool {
 public:
  // Creates the spool file; fails the tool when that cannot be done.
  ImportSpool();
  ~ImportSpool();
  ImportSpool(const ImportSpool&) = delete;
  ImportSpool& operator=(const ImportSpool&) = delete;

  // The line and CR LF.
  void Line(const Text& line);
  // Every line is in the file; the size is then final.
  void Finish();
  std::uint64_t Size() const { return size_; }
  // Up to capacity bytes from the offset on; 0 only at the end.
  std::size_t Read(std::uint64_t offset, char* buffer, std::size_t capacity);

 private:
  void Write(const char* data, std::size_t length);
  [[noreturn]] void Fail(RunError error);

  FileId file_ = -1;
  std::uint64_t size_ = 0;  // bytes written to the file
  Text block_;
};
