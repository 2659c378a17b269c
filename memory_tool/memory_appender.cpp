// The appender places and writes its bytes as the chat program's channels do a line
// (runtime/line_placement.h): the place is found under the lock, over an end mark the first bytes
// are written in its place and the file is cut after them, and elsewhere the system appends at the
// end as it is then, so another program's lines appended without the lock are never overwritten.
// Undoing takes back this import's bytes only: the other program's lines move down in their place.
#include "memory_tool/memory_appender.h"

#include <algorithm>

#include "memory/memory_file.h"
#include "memory_tool/tool_exit.h"

namespace {
constexpr std::size_t kMoveBlock = 64 * 1024;
}

MemoryAppender::MemoryAppender() : moveBuffer_(kMoveBlock, '\0') {
  RunError error = TheDisk().OpenForUpdate(kMemoryFileName, file_);
  if (error == RunError::None) error = LockNamedFile(kMemoryFileName, file_);
  if (error != RunError::None) FailOnFile(kMemoryFileName, error);
  open_ = true;
  SetFailureUndo(this);
  contents_.emplace(file_);
}

MemoryAppender::~MemoryAppender() {
  if (open_) Abandon();
}

// A line goes out in one write, so that another program's line appended meanwhile without the
// lock can only come between two lines, never into one.
void MemoryAppender::Append(const char* data, std::size_t length) {
  if (length == 0) return;
  if (!placement_) Place(data[0] == '\n');
  const std::size_t whole = WholeLinesLength(pendingEnd_, data, length);
  if (whole > 0 && pending_.empty()) {
    Write(data, whole);
  } else if (whole > 0) {
    pending_.append(data, whole);
    Write(pending_.data(), pending_.size());
    pending_.clear();
  }
  pending_.append(data + whole, length - whole);
}

void MemoryAppender::Place(bool startsWithLf) {
  placement_ = FindPlacement(file_);
  pending_ = BytesBeforeLine(placement_->place, startsWithLf);
  pendingEnd_ = PlaceAfter(placement_->place, pending_);
  overMark_ = placement_->OverEndMark();
}

void MemoryAppender::Write(const char* data, std::size_t length) {
  if (!overMark_) return AppendAtEnd(data, length);
  overMark_ = false;
  overwritten_ = placement_->rest;
  written_.reserve(1);
  const RunError error = WriteOverEndMark(file_, *placement_, Text(data, length));
  if (error != RunError::None) Fail(error);
  Record(placement_->position, length);
}

void MemoryAppender::AppendAtEnd(const char* data, std::size_t length) {
  // Room for the record first: once the bytes are out, it must not fail to be kept.
  if (written_.size() == written_.capacity()) written_.reserve(2 * written_.size() + 16);
  std::uint64_t start = 0;
  std::size_t written = 0;
  const RunError error = TheDisk().Append(file_, data, length, start, written);
  if (written > 0) Record(start, written);
  if (error != RunError::None) Fail(error);
}

void MemoryAppender::Record(std::uint64_t start, std::uint64_t length) {
  if (!written_.empty() && written_.back().start + written_.back().length == start) {
    written_.back().length += length;
  } else {
    written_.push_back({start, length});
  }
}

void MemoryAppender::Commit() {
  if (!pending_.empty()) Write(pending_.data(), pending_.size());
  const RunError error = TheDisk().Sync(file_);
  if (error != RunError::None) Fail(error);
  SetFailureUndo(nullptr);
  Close();
}

void MemoryAppender::Abandon() {
  if (!open_) return;
  SetFailureUndo(nullptr);
  TakeBackWritten();
  Close();
}

void MemoryAppender::Close() {
  open_ = false;
  TheDisk().Unlock(file_);
  TheDisk().Close(file_);
}

// The other program's bytes after each stretch of this import's close up, in order, behind the
// old bytes that the first stretch replaced. Bytes that move down are moved first, from the
// front; then those that move up (only ever behind the replaced old bytes), from the back, so
// that no bytes are overwritten before they are moved.
void MemoryAppender::TakeBackWritten() {
  if (written_.empty()) return;
  Disk& disk = TheDisk();
  std::uint64_t size = 0;
  if (disk.Size(file_, size) != RunError::None) return;
  const auto after = [&](std::size_t i, std::uint64_t& from) {
    from = std::min(size, written_[i].start + written_[i].length);
    const std::uint64_t till = i + 1 < written_.size() ? written_[i + 1].start : size;
    return std::max(from, std::min(till, size)) - from;
  };
  const std::uint64_t base = written_.front().start;
  std::uint64_t to = base + overwritten_.size();
  std::uint64_t from = 0;
  for (std::size_t i = 0; i < written_.size(); ++i) {
    const std::uint64_t length = after(i, from);
    if (to <= from) MoveBytes(from, to, length);
    to += length;
  }
  const std::uint64_t end = to;
  for (std::size_t i = written_.size(); i-- > 0;) {
    const std::uint64_t length = after(i, from);
    to -= length;
    if (to > from) MoveBytes(from, to, length);
  }
  if (!overwritten_.empty()) disk.WriteAt(file_, base, overwritten_.data(), overwritten_.size());
  disk.Truncate(file_, end);
  disk.Sync(file_);
  written_.clear();
}

void MemoryAppender::MoveBytes(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
  const std::uint64_t step = moveBuffer_.size();
  const bool down = to < from;
  for (std::uint64_t done = 0; done < length;) {
    const std::uint64_t part = std::min(step, length - done);
    const std::uint64_t offset = down ? done : length - done - part;
    std::size_t got = 0;
    TheDisk().ReadAt(file_, from + offset, moveBuffer_.data(), part, got);
    TheDisk().WriteAt(file_, to + offset, moveBuffer_.data(), got);
    done += part;
  }
}

void MemoryAppender::Fail(RunError error) { FailOnFile(kMemoryFileName, error); }
