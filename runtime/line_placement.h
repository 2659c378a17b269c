// Where a line written to a text file goes, found under the writer's exclusive lock, and the
// writes both writers of the memory share: the chat program's channels, line by line, and the
// toolkit's appender, block by block. Failures to read are error stops.
#pragma once

#include <cstdint>

#include "runtime/disk.h"
#include "runtime/line_bytes.h"
#include "runtime/line_reader.h"
#include "runtime/text.h"

// Reads a file sequentially for the line reader.
class FileSource : public ByteSource {
 public:
  explicit FileSource(FileId file) : file_(file) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override;

 private:
  FileId file_;
  std::uint64_t offset_ = 0;
};

// Where the next line goes and what it would overwrite there. Found anew under the lock: another
// program may have appended, or written over the end mark, since the last look.
struct Placement {
  std::uint64_t size = 0;
  std::uint64_t position = 0;  // the append position
  Text rest;                   // the old bytes from the position to the end
  ReaderPlace place = ReaderPlace::LineStart;

  bool OverEndMark() const { return position < size; }
};

Placement FindPlacement(FileId file);

// Locks the file that the name refers to now. Another program may have put a new file in its
// place (an editor that saves by renaming over it): a line written to the old one would be lost,
// so the new one is opened and locked instead. On failure the file is closed.
RunError LockNamedFile(const Text& name, FileId& file);

// Over an end mark the bytes take the mark's place and the file ends right after them, so none of
// the old bytes after the mark are left to join the next line; they reach the medium. A failure
// puts the old bytes back.
RunError WriteOverEndMark(FileId file, const Placement& placement, const Text& bytes);
