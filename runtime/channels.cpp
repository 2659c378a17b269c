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
  std::uint64_t knownSize = 0;      // the size as this channel last saw it
  Text knownRest;                   // the old bytes from writePosition to knownSize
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

void FindAppendPosition(OpenChannel& open) {
  Check(TheDisk().Size(open.file, open.knownSize));
  const std::uint64_t tailStart = open.knownSize < kEndMarkWindow ? 0 : open.knownSize - kEndMarkWindow;
  const Text tail = BytesAt(open.file, tailStart, open.knownSize - tailStart);
  open.knownSize = tailStart + tail.size();
  open.writePosition = AppendPosition(tail, open.knownSize);
  open.knownRest = tail.substr(open.writePosition - tailStart);
}

// Another copy of the program may have written since this channel last did: then the line goes to
// the new append position instead of over that copy's lines. A line written over an end mark keeps
// the size, so the bytes this channel would overwrite are compared as well.
void PlaceWrite(OpenChannel& open) {
  std::uint64_t size = 0;
  Check(TheDisk().Size(open.file, size));
  const bool unchanged =
      size == open.knownSize && BytesAt(open.file, open.writePosition, size - open.writePosition) == open.knownRest;
  if (!unchanged) FindAppendPosition(open);
}

// Puts back what a failed write may have overwritten, and the old length.
void UndoWrite(FileId file, std::uint64_t position, const Text& overwritten, std::uint64_t oldSize) {
  TheDisk().WriteAt(file, position, overwritten.data(), overwritten.size());
  TheDisk().Truncate(file, oldSize);
  TheDisk().Sync(file);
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
  FindAppendPosition(opened);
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
  const Text overwritten = open.knownRest.substr(0, line.size());
  error = TheDisk().WriteAt(open.file, open.writePosition, line.data(), line.size());
  if (error == RunError::None) error = TheDisk().Sync(open.file);
  if (error != RunError::None) {
    UndoWrite(open.file, open.writePosition, overwritten, open.knownSize);
    FailChannel(channel, error);
  }
  open.writePosition += line.size();
  open.knownRest = open.knownRest.substr(overwritten.size());
  if (open.writePosition > open.knownSize) open.knownSize = open.writePosition;
  error = TheDisk().Unlock(open.file);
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
