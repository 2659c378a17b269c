// Appending many lines to the memory at once, where the chat program would append its next line.
// The file stays locked against other writers throughout, bytes go out in large blocks and reach
// the medium once at the end, and a failure or an interruption puts the file back as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "memory_tool/tool_exit.h"
#include "runtime/disk.h"
#include "runtime/line_placement.h"
#include "runtime/text.h"

class MemoryAppender : public FailureUndo {
 public:
  // Opens the memory, creating it when it is missing, and locks it; fails the tool when that
  // cannot be done.
  MemoryAppender();
  ~MemoryAppender() override;
  MemoryAppender(const MemoryAppender&) = delete;
  MemoryAppender& operator=(const MemoryAppender&) = delete;

  // The memory's bytes from its start, read through the appender's own descriptor under its
  // lock, so that no other writer's line comes in between the reading and the appending.
  ByteSource& Contents() { return *contents_; }
  // Whole lines in the memory's form, ended by CR LF. The first ones are preceded by the end of
  // the memory's last line when that line has none.
  void Append(const char* data, std::size_t length);
  // Everything written reaches the medium and the file is closed.
  void Commit();
  // Puts the file back as it was and closes it; also when the tool fails meanwhile.
  void Abandon();
  void Undo() override { Abandon(); }

 private:
  // Bytes of this import in the file: another program appending without the lock may have put
  // its lines in between.
  struct Written {
    std::uint64_t start = 0;
    std::uint64_t length = 0;
  };

  void Place(bool startsWithLf);
  void Write(const char* data, std::size_t length);
  void AppendAtEnd(const char* data, std::size_t length);
  void Record(std::uint64_t start, std::uint64_t length);
  void TakeBackWritten();
  void MoveBytes(std::uint64_t from, std::uint64_t to, std::uint64_t length);
  void Close();
  [[noreturn]] void Fail(RunError error);

  FileId file_ = -1;
  std::optional<FileSource> contents_;
  bool open_ = false;
  std::optional<Placement> placement_;  // found at the first bytes, under the lock
  bool overMark_ = false;               // the first bytes written are to take an end mark's place
  Text overwritten_;                    // the old bytes from that end mark on
  Text pending_;                        // the start of a line whose end has not come yet
  ReaderPlace pendingEnd_ = ReaderPlace::LineStart;  // the reader's place after pending_
  std::vector<Written> written_;
  Text moveBuffer_;  // taken at opening, so undoing needs no memory when it has run out
};
