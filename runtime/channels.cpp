// The channel table over the installed disk. Lines are written whole: a write that fails puts back
// the bytes it overwrote and cuts the file to its old length, so both files always end with whole
// lines, and every line reads back as the line that was written.
#include "runtime/channels.h"

#include <memory>

#include "runtime/disk.h"
#include "runtime/line_placement.h"
#include "runtime/line_reader.h"
#include "runtime/stops.h"

namespace {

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
  if (channel < 1 || channel > kMaxChannel || !table[channel])
    StopWithError(RunError::DeviceIoError);
  return *table[channel];
}

void Claim(Channel channel) {
  if (channel < 1 || channel > kMaxChannel) StopWithError(RunError::TooManyFiles);
  CloseChannel(channel);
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

// Locks the file that the channel's name refers to now (runtime/line_placement.h).
FileId LockChannelFile(Channel channel) {
  OpenChannel& open = ChannelInUse(channel);
  const RunError error = LockNamedFile(open.name, open.file);
  if (error != RunError::None) {
    table[channel].reset();
    StopWithError(error);
  }
  return open.file;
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
  const FileId file = LockChannelFile(channel);
  const Placement placement = FindPlacement(file);
  const Text bytes = LineBytes(text, placement.place);
  RunError error =
      placement.OverEndMark() ? WriteOverEndMark(file, placement, bytes) : AppendAtEnd(file, bytes);
  if (error == RunError::None) error = TheDisk().Unlock(file);
  if (error != RunError::None) {
    CloseChannel(channel);
    StopWithError(error);
  }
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
