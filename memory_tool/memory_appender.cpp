// The append position comes from the same rule as the channels' (runtime/append_position.h). A
// last line without its line end gets one first, so that the appended lines stay lines of their own.
#include "memory_tool/memory_appender.h"

#include "conversation/memory_file.h"
#include "memory_tool/tool_exit.h"
#include "runtime/append_position.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

// The last byte before the position that the line reader does not skip.
bool EndsWithLineEnd(const Text& before) {
  std::size_t end = before.size();
  while (end > 0 && before[end - 1] == '\0') --end;
  if (end == 0) return true;
  if (before[end - 1] == '\r') return true;
  return before[end - 1] == '\n' && end >= 2 && before[end - 2] == '\r';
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
  overwritten_ = tail.substr(static_cast<std::size_t>(start_ - tailStart));
  if (!EndsWithLineEnd(tail.substr(0, static_cast<std::size_t>(start_ - tailStart)))) block_ = "\r\n";
}

MemoryAppender::~MemoryAppender() {
  if (open_) Abandon();
}

void MemoryAppender::Line(const Text& line) {
  block_ += line;
  block_ += "\r\n";
  if (block_.size() >= kBlockSize) WriteBlock();
}

void MemoryAppender::WriteBlock() {
  const RunError error = TheDisk().WriteAt(file_, position_, block_.data(), block_.size());
  if (error != RunError::None) Fail(error);
  position_ += block_.size();
  block_.clear();
}

void MemoryAppender::Commit() {
  WriteBlock();
  const RunError error = TheDisk().Sync(file_);
  if (error != RunError::None) Fail(error);
  TheDisk().Unlock(file_);
  TheDisk().Close(file_);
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

void MemoryAppender::Fail(RunError error) {
  FailTool(Text(kMemoryFileName) + ": " + ErrorMessage(error) + "; nothing imported");
}
