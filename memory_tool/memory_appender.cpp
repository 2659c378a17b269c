// The append position comes from the same rule as the channels' (runtime/append_position.h). A
// last line without its line end gets one first, so that the appended lines stay lines of their
// own and no old line reads back otherwise. Old bytes after an end mark that the new lines did not
// reach are cut off, so that nothing stale is glued to the last new line.
#include "memory_tool/memory_appender.h"

#include "conversation/memory_file.h"
#include "memory_tool/tool_exit.h"
#include "runtime/append_position.h"

namespace {

// Where the line reader stands after a byte (runtime/line_reader.h).
enum class ReadState {
  LineStart,  // nothing of a line read yet
  AfterCr,    // a CR ended a line; a LF next would belong to it
  InLine,     // inside a line
  AfterLf,    // inside a line right after a LF, where a CR is a byte of the line
};

ReadState Next(ReadState state, char byte) {
  switch (byte) {
    case '\0':
      return state == ReadState::LineStart || state == ReadState::AfterCr ? ReadState::LineStart
                                                                          : ReadState::InLine;
    case '\r': return state == ReadState::AfterLf ? ReadState::InLine : ReadState::AfterCr;
    case '\n': return state == ReadState::AfterCr ? ReadState::LineStart : ReadState::AfterLf;
    default: return ReadState::InLine;
  }
}

// The bytes that end the line the reader stands in after the old bytes before the append position.
// Past the file's start the window is read from its first byte that is neither a line end nor
// NUL, after which the state is certain. After a LF, a NUL (which reading drops) lets the CR end
// the line.
Text LastLineEnd(const Text& before, bool fromFileStart) {
  std::size_t from = 0;
  if (!fromFileStart) {
    from = before.find_first_not_of(Text("\r\n\0", 3));
    if (from == Text::npos) from = before.size();
  }
  ReadState state = ReadState::LineStart;
  for (std::size_t i = from; i < before.size(); ++i) state = Next(state, before[i]);
  if (state == ReadState::InLine) return "\r\n";
  if (state == ReadState::AfterLf) return Text("\0\r\n", 3);
  return Text();
}

}  // namespace

MemoryAppender::MemoryAppender() {
  Disk& disk = TheDisk();
  RunError error = disk.OpenForUpdate(kMemoryFileName, file_);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  open_ = true;
  SetFailureUndo(this);
  error = disk.LockExclusive(file_);
  if (error == RunError::None) error = disk.Size(file_, oldSize_);
  if (error != RunError::None) Fail(error);
  const std::uint64_t tailStart = oldSize_ < kEndMarkWindow ? 0 : oldSize_ - kEndMarkWindow;
  Text tail(static_cast<std::size_t>(oldSize_ - tailStart), '\0');
  std::size_t got = 0;
  error = disk.ReadAt(file_, tailStart, tail.data(), tail.size(), got);
  if (error != RunError::None) Fail(error);
  tail.resize(got);
  start_ = AppendPosition(tail, tailStart + got);
  position_ = start_;
  const std::size_t startInTail = static_cast<std::size_t>(start_ - tailStart);
  overwritten_ = tail.substr(startInTail);
  lastLineEnd_ = LastLineEnd(tail.substr(0, startInTail), tailStart == 0);
}

MemoryAppender::~MemoryAppender() {
  if (open_) Abandon();
}

void MemoryAppender::Append(const char* data, std::size_t length) {
  if (!lastLineEnd_.empty()) {
    Write(lastLineEnd_.data(), lastLineEnd_.size());
    lastLineEnd_.clear();
  }
  Write(data, length);
}

void MemoryAppender::Write(const char* data, std::size_t length) {
  const RunError error = TheDisk().WriteAt(file_, position_, data, length);
  if (error != RunError::None) Fail(error);
  position_ += length;
}

void MemoryAppender::Commit() {
  Disk& disk = TheDisk();
  RunError error = position_ < oldSize_ ? disk.Truncate(file_, position_) : RunError::None;
  if (error == RunError::None) error = disk.Sync(file_);
  if (error != RunError::None) Fail(error);
  disk.Unlock(file_);
  disk.Close(file_);
  open_ = false;
  SetFailureUndo(nullptr);
}

void MemoryAppender::Abandon() {
  if (!open_) return;
  open_ = false;
  SetFailureUndo(nullptr);
  Disk& disk = TheDisk();
  disk.WriteAt(file_, start_, overwritten_.data(), overwritten_.size());
  disk.Truncate(file_, oldSize_);
  disk.Sync(file_);
  disk.Unlock(file_);
  disk.Close(file_);
}

void MemoryAppender::Fail(RunError error) { FailOnFile(kMemoryFileName, error); }
