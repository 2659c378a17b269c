// The channel table over the installed disk. Lines are written whole: a write that fails puts back
// the bytes it overwrote and cuts the file to its old length, so both files always end with whole
// lines, and every line reads back as the line that was written.
#include "runtime/channels.h"

#include <memory>

#include "runtime/append_position.h"
#include "runtime/disk.h"
#include "runtime/line_bytes.h"
#include "runtime/line_reader.h"
#include "runtime/stops.h"

namespace {

// Reads a file sequentially for the line reader; a failing read is an error stop.
class FileSource : public ByteSource {
 public:
  explicit FileSource(FileId file) : file_(file) {}
  std::size_t Fill(char* buffer, std::size_t capacity) override {
    std::size_t got = 0;
    const RunError error = TheDisk().ReadAt(file_, offset_, buffer, capacity, got);
    if (error != RunError::None) StopWithError(error);
    offset_ += got;
    return got;
  }

 private:
  FileId file_;
  std::uint64_t offset_ = 0;
};

struct OpenChannel {
  Text name;
  FileId file = -1;
  std::unique_ptr<FileSource> source;  // reading channels only
  std::unique_ptr<LineReader> reader;
};

std::unique_ptr<OpenChannel> table[kMaxChannel + 1];

void Check(RunError error) {
  if (error != RunError::None) StopWithError(error);
}

OpenChannel& ChannelInUse(Channel channel) {
  // The program only uses channels it opened; another number is a fault of the caller.
  if (channel < 1 || channel > kMaxChannel || !table[channel]) StopWithError(RunError::DeviceIoError);
  return *table[channel];
}

void Claim(Channel channel) {
  if (channel < 1 || channel > kMaxChannel) StopWithError(RunError::TooManyFiles);
  CloseChannel(channel);
}

Text BytesAt(FileId file, std::uint64_t position, std::uint64_t length) {
  Text bytes(length, '\0');
  std::size_t got = 0;
  Check(TheDisk().ReadAt(file, position, bytes.data(), bytes.size(), got));
  bytes.resize(got);
  return bytes;
}

bool IsLineEndByte(char byte) { return byte == '\r' || byte == '\n'; }

// Where the run of CR and LF bytes that ends at `end` begins. The bytes from `known` on are at
// hand; a run that reaches back beyond them is followed on the disk.
std::uint64_t LineEndRunStart(FileId file, const Text& bytes, std::uint64_t known,
                              std::uint64_t end) {
  constexpr std::uint64_t kStep = 512;
  Text block = bytes.substr(0, end - known);
  for (;;) {
    std::size_t at = block.size();
    while (at > 0 && IsLineEndByte(block[at - 1])) --at;
    if (at > 0 || known == 0) return known + at;
    const std::uint64_t from = known < kStep ? 0 : known - kStep;
    block = BytesAt(file, from, known - from);
    known = from;
  }
}

// How the line reader stands at the position: only the run of CR and LF bytes right before it
// tells, read from the byte before the run (inside a line) or from the start of the file.
ReaderPlace PlaceAt(FileId file, const Text& bytes, std::uint64_t known, std::uint64_t position) {
  const std::uint64_t runStart = LineEndRunStart(file, bytes, known, position);
  ReaderPlace place = runStart == 0 ? ReaderPlace::LineStart : ReaderPlace::InLine;
  if (runStart >= known) {
    return PlaceAfter(place, bytes.substr(runStart - known, position - runStart));
  }
  for (std::uint64_t at = runStart; at < position;) {
    const Text block = BytesAt(file, at, position - at);
    if (block.empty()) break;
    place = PlaceAfter(place, block);
    at += block.size();
  }
  return place;
}

// Where the next line goes and what it would overwrite there. It is found anew under the lock for
// every line: another program may have appended, or written over the end mark, since the last one.
struct Placement {
  std::uint64_t size = 0;
  std::uint64_t position = 0;  // the append position
  Text rest;                   // the old bytes from the position to the end
  ReaderPlace place = ReaderPlace::LineStart;
};

Placement PlacementNow(FileId file) {
  Placement placement;
  Check(TheDisk().Size(file, placement.size));
  const std::uint64_t size = placement.size;
  const std::uint64_t tailStart = size < kEndMarkWindow ? 0 : size - kEndMarkWindow;
  const Text tail = BytesAt(file, tailStart, placement.size - tailStart);
  placement.size = tailStart + tail.size();
  placement.position = AppendPosition(tail, placement.size);
  placement.rest = tail.substr(placement.position - tailStart);
  placement.place = PlaceAt(file, tail, tailStart, placement.position);
  return placement;
}

// A last line without its line end may only be a line that another program is appending without
// the lock, caught halfway (the size grows page by page): while the size moves, look again.
Placement FindPlacement(FileId file) {
  constexpr int kLooks = 20;
  Placement placement = PlacementNow(file);
  for (int look = 1; look < kLooks; ++look) {
    if (placement.place == ReaderPlace::LineStart) break;
    TheDisk().PauseForOtherWriters();
    std::uint64_t size = 0;
    Check(TheDisk().Size(file, size));
    if (size == placement.size) break;
    placement = PlacementNow(file);
  }
  return placement;
}

// Takes back the bytes of a failed line; bytes that another program appended after them without
// the lock move down in their place.
void TakeBack(FileId file, std::uint64_t start, std::uint64_t length) {
  std::uint64_t size = 0;
  if (TheDisk().Size(file, size) != RunError::None) return;
  std::size_t got = 0;
  if (size > start + length) {
    Text after(size - start - length, '\0');
    TheDisk().ReadAt(file, start + length, after.data(), after.size(), got);
    TheDisk().WriteAt(file, start, after.data(), got);
  }
  TheDisk().Truncate(file, start + got);
  TheDisk().Sync(file);
}

// At the end the system appends, so the line lands after whatever another program appended
// meanwhile without the lock.
RunError AppendAtEnd(FileId file, const Text& bytes) {
  std::uint64_t start = 0;
  std::size_t written = 0;
  RunError error = TheDisk().Append(file, bytes.data(), bytes.size(), start, written);
  if (error == RunError::None) error = TheDisk().Sync(file);
  if (error != RunError::None && written > 0) TakeBack(file, start, written);
  return error;
}

// Over an end mark the line takes the mark's place and the file ends right after it, so none of
// the old bytes after the mark are left to join the next line. A failure puts them back.
RunError WriteOverEndMark(FileId file, const Placement& placement, const Text& bytes) {
  const std::uint64_t end = placement.position + bytes.size();
  RunError error = TheDisk().WriteAt(file, placement.position, bytes.data(), bytes.size());
  if (error == RunError::None && end < placement.size) error = TheDisk().Truncate(file, end);
  if (error == RunError::None) error = TheDisk().Sync(file);
  if (error != RunError::None) {
    TheDisk().WriteAt(file, placement.position, placement.rest.data(), placement.rest.size());
    TheDisk().Truncate(file, placement.size);
    TheDisk().Sync(file);
  }
  return error;
}

void FailChannel(Channel channel, RunError error) {
  CloseChannel(channel);
  StopWithError(error);
}

// Locks the file that the channel's name refers to now. Another program may have put a new file
// in its place (an editor that saves by renaming over it): a line written to the old one would be
// lost, so the channel opens the new one and locks that instead.
FileId LockNamedFile(Channel channel) {
  constexpr int kTries = 100;
  OpenChannel& open = ChannelInUse(channel);
  for (int tries = 1;; ++tries) {
    RunError error = TheDisk().LockExclusive(open.file);
    bool same = true;
    if (error == RunError::None) error = TheDisk().StillNamed(open.file, open.name, same);
    if (error != RunError::None) FailChannel(channel, error);
    if (same || tries == kTries) return open.file;
    TheDisk().Unlock(open.file);
    TheDisk().Close(open.file);
    error = TheDisk().OpenForUpdate(open.name, open.file);
    if (error != RunError::None) {
      table[channel].reset();
      StopWithError(error);
    }
  }
}

}  // namespace

Channel FreeChannel() {
  CheckBreak();
  for (Channel channel = 1; channel <= kMaxChannel; ++channel) {
    if (!table[channel]) return channel;
  }
  StopWithError(RunError::TooManyFiles);
}

void HoldForReading(const Text& name, Channel channel) {
  CheckBreak();
  Claim(channel);
  auto open = std::make_unique<OpenChannel>();
  Check(TheDisk().OpenForReading(name, open->file));
  table[channel] = std::move(open);
}

void OpenForReading(const Text& name, Channel channel) {
  HoldForReading(name, channel);
  OpenChannel& open = *table[channel];
  open.source = std::make_unique<FileSource>(open.file);
  open.reader = std::make_unique<LineReader>(*open.source);
}

void OpenForAppending(const Text& name, Channel channel) {
  CheckBreak();
  Claim(channel);
  auto open = std::make_unique<OpenChannel>();
  open->name = name;
  Check(TheDisk().OpenForUpdate(name, open->file));
  table[channel] = std::move(open);
}

bool AtEndOfFile(Channel channel) {
  CheckBreak();
  OpenChannel& open = ChannelInUse(channel);
  return !open.reader || open.reader->AtEnd();
}

Text ReadChannelLine(Channel channel) {
  CheckBreak();
  OpenChannel& open = ChannelInUse(channel);
  if (!open.reader || open.reader->AtEnd()) StopWithError(RunError::InputPastEndOfFile);
  return open.reader->ReadLine();
}

void WriteChannelLine(Channel channel, const Text& text) {
  CheckBreak();
  const FileId file = LockNamedFile(channel);
  const Placement placement = FindPlacement(file);
  const Text bytes = LineBytes(text, placement.place);
  RunError error = placement.position == placement.size ? AppendAtEnd(file, bytes)
                                                        : WriteOverEndMark(file, placement, bytes);
  if (error == RunError::None) error = TheDisk().Unlock(file);
  if (error != RunError::None) FailChannel(channel, error);
}

void CloseChannel(Channel channel) {
  if (channel < 1 || channel > kMaxChannel || !table[channel]) return;
  const FileId file = table[channel]->file;
  table[channel].reset();
  const RunError error = TheDisk().Close(file);
  if (error != RunError::None) StopWithError(error);
}

RunError CloseAllChannels() {
  RunError first = RunError::None;
  for (Channel channel = 1; channel <= kMaxChannel; ++channel) {
    if (!table[channel]) continue;
    const FileId file = table[channel]->file;
    table[channel].reset();
    const RunError error = TheDisk().Close(file);
    if (first == RunError::None) first = error;
  }
  return first;
}
