// The channel table over the installed disk. Lines are written whole: a write that fails puts back
// the bytes it overwrote and cuts the file to its old length, so both files always end with whole lines.
#include "runtime/channels.h"

#include <memory>

#include "runtime/append_position.h"
#include "runtime/disk.h"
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
  FileId file = -1;
  std::unique_ptr<FileSource> source;  // reading channels only
  std::unique_ptr<LineReader> reader;
  std::uint64_t writePosition = 0;  // appending channels only
  std::uint64_t knownSize = 0;      // the size after this channel's last write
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

std::uint64_t FindAppendPosition(FileId file, std::uint64_t& size) {
  Check(TheDisk().Size(file, size));
  const std::uint64_t tailLength = size < kEndMarkWindow ? size : kEndMarkWindow;
  Text tail(tailLength, '\0');
  std::size_t got = 0;
  Check(TheDisk().ReadAt(file, size - tailLength, tail.data(), tail.size(), got));
  tail.resize(got);
  return AppendPosition(tail, size - tailLength + got);
}

// Another copy of the program may have appended since this channel last wrote: then the line goes
// to the new append position instead of over that copy's lines.
void PlaceWrite(OpenChannel& open) {
  std::uint64_t size = 0;
  Check(TheDisk().Size(open.file, size));
  if (size != open.knownSize) open.writePosition = FindAppendPosition(open.file, size);
  open.knownSize = size;
}

// Puts back what a failed write may have overwritten, and the old length.
void UndoWrite(FileId file, std::uint64_t position, const Text& overwritten, std::uint64_t oldSize) {
  TheDisk().WriteAt(file, position, overwritten.data(), overwritten.size());
  TheDisk().Truncate(file, oldSize);
  TheDisk().Sync(file);
}

Text BytesAt(FileId file, std::uint64_t position, std::uint64_t length) {
  Text bytes(length, '\0');
  std::size_t got = 0;
  Check(TheDisk().ReadAt(file, position, bytes.data(), bytes.size(), got));
  bytes.resize(got);
  return bytes;
}

void FailChannel(Channel channel, RunError error) {
  CloseChannel(channel);
  StopWithError(error);
}

}  // namespace

Channel FreeChannel() {
  CheckBreak();
  for (Channel channel = 1; channel <= kMaxChannel; ++channel) {
    if (!table[channel]) return channel;
  }
  StopWithError(RunError::TooManyFiles);
}

void OpenForReading(const Text& name, Channel channel) {
  CheckBreak();
  Claim(channel);
  auto open = std::make_unique<OpenChannel>();
  Check(TheDisk().OpenForReading(name, open->file));
  open->source = std::make_unique<FileSource>(open->file);
  open->reader = std::make_unique<LineReader>(*open->source);
  table[channel] = std::move(open);
}

void OpenForAppending(const Text& name, Channel channel) {
  CheckBreak();
  Claim(channel);
  auto open = std::make_unique<OpenChannel>();
  Check(TheDisk().OpenForUpdate(name, open->file));
  table[channel] = std::move(open);
  OpenChannel& opened = *table[channel];
  Check(TheDisk().LockExclusive(opened.file));
  opened.writePosition = FindAppendPosition(opened.file, opened.knownSize);
  Check(TheDisk().Unlock(opened.file));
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
  OpenChannel& open = ChannelInUse(channel);
  const Text line = text + "\r\n";
  RunError error = TheDisk().LockExclusive(open.file);
  if (error != RunError::None) FailChannel(channel, error);
  PlaceWrite(open);
  const std::uint64_t oldSize = open.knownSize;
  const std::uint64_t overlap = open.writePosition < oldSize ? oldSize - open.writePosition : 0;
  const Text overwritten = BytesAt(open.file, open.writePosition, overlap < line.size() ? overlap : line.size());
  error = TheDisk().WriteAt(open.file, open.writePosition, line.data(), line.size());
  if (error == RunError::None) error = TheDisk().Sync(open.file);
  if (error != RunError::None) {
    UndoWrite(open.file, open.writePosition, overwritten, oldSize);
    FailChannel(channel, error);
  }
  open.writePosition += line.size();
  if (open.writePosition > open.knownSize) open.knownSize = open.writePosition;
  TheDisk().Unlock(open.file);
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
