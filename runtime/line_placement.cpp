// The line rules seen from the end of a file, and the writes over an end mark.
#include "runtime/line_placement.h"

#include "runtime/append_position.h"
#include "runtime/stops.h"

namespace {

void Check(RunError error) {
  if (error != RunError::None) StopWithError(error);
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

}  // namespace

std::size_t FileSource::Fill(char* buffer, std::size_t capacity) {
  std::size_t got = 0;
  Check(TheDisk().ReadAt(file_, offset_, buffer, capacity, got));
  offset_ += got;
  return got;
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

RunError LockNamedFile(const Text& name, FileId& file) {
  constexpr int kTries = 100;
  for (int tries = 1;; ++tries) {
    RunError error = TheDisk().LockExclusive(file);
    bool same = true;
    if (error == RunError::None) error = TheDisk().StillNamed(file, name, same);
    if (error != RunError::None) TheDisk().Close(file);
    if (error != RunError::None || same || tries == kTries) return error;
    TheDisk().Unlock(file);
    TheDisk().Close(file);
    error = TheDisk().OpenForUpdate(name, file);
    if (error != RunError::None) return error;
  }
}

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
