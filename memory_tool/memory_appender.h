// Appending many lines to the memory at once, where the chat program would append its next line.
// The file stays locked against other writers throughout, bytes go out in large blocks and reach
// the medium once at the end, and a failure or an interruption puts the file back as it was.
#pragma once

#include <cstdint>

#include "memory_tool/tool_exit.h"
#include "runtime/disk.h"
#include "runtime/text.h"

class MemoryAppender : public FailureUndo {
 public:
  // Opens the memory, creating it when it is missing; fails the tool when that cannot be done.
  MemoryAppender();
  ~MemoryAppender() override;
  MemoryAppender(const MemoryAppender&) = delete;
  MemoryAppender& operator=(const MemoryAppender&) = delete;

  // Whole lines in the memory's form, ended by CR LF. The first ones are preceded by the end of
  // the memory's last line when that line has none.
  void Append(const char* data, std::size_t length);
  // Everything written reaches the medium and the file is closed.
  void Commit();
  // Puts the file back as it was and closes it; also when the tool fails meanwhile.
  void Abandon();
  void Undo() override { Abandon(); }

 private:
  void Write(const char* data, std::size_t length);
  [[noreturn]] void Fail(RunError error);

  FileId file_ = -1;
  std::uint64_t oldSize_ = 0;
  std::uint64_t start_ = 0;     // the append position found at opening
  std::uint64_t position_ = 0;  // where the next bytes go
  Text overwritten_;            // the old bytes from start_ to the old end (an end mark and after)
  Text lastLineEnd_;            // what the memory's last line still needs before the first line
  bool open_ = false;
};
