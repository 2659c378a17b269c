// Reading the memory file into the index through the same line reader as every reading pass.
#include "conversation/memory_cache.h"

#include "conversation/memory_file.h"
#include "runtime/file_probe.h"

namespace {
constexpr Count kLinesBetweenChecks = 4096;
constexpr std::uint64_t kTailLength = 64;
}  // namespace

CacheStatus MemoryCache::Fail(RunError error) {
  failure_ = error;
  return CacheStatus::Failed;
}

CacheStatus MemoryCache::Load(const KeepGoing& keepGoing) {
  std::uint64_t size = 0;
  const RunError error = ProbeFileSize(kMemoryFileName, size);
  if (error != RunError::None) return Fail(error);
  if (size > byteLimit_) return CacheStatus::TooBig;
  return ReadFrom(0, keepGoing);
}

// Only growth at the end is taken up in place: the file must still reach resume_ and hold the same
// bytes just before it. On Changed nothing is added to the index, and FastReply drops this cache
// and loads a new one.
CacheStatus MemoryCache::CatchUp(const KeepGoing& keepGoing) {
  std::uint64_t size = 0;
  RunError error = ProbeFileSize(kMemoryFileName, size);
  if (error != RunError::None) return Fail(error);
  if (size < resume_) return CacheStatus::Changed;
  Text tailNow;
  error = ReadFileBytes(kMemoryFileName, resume_ - tail_.size(), tail_.size(), tailNow);
  if (error != RunError::None) return Fail(error);
  if (tailNow != tail_) return CacheStatus::Changed;
  return ReadFrom(resume_, keepGoing);
}

CacheStatus MemoryCache::ReadFrom(std::uint64_t offset, const KeepGoing& keepGoing) {
  FileRangeSource source(kMemoryFileName, offset);
  LineReader reader(source);
  resume_ = offset;
  pending_ = false;
  Count sinceCheck = 0;
  while (!reader.AtEnd()) {
    const std::uint64_t start = offset + reader.Offset();
    const Text line = reader.ReadLine();
    const LineReader::LineEnd end = reader.LastLineEnd();
    // A last line without an end may still be growing, and a CR at the very end may be half of a
    // CR LF. Such a line stays out of the index and resume_ stays at its start, so the next
    // CatchUp reads it again.
    if (end == LineReader::LineEnd::None || (end == LineReader::LineEnd::Cr && reader.AtEnd())) {
      pending_ = true;
      break;
    }
    index_.AddLine(start, line);
    resume_ = offset + reader.Offset();
    if (++sinceCheck < kLinesBetweenChecks) continue;
    sinceCheck = 0;
    if (!keepGoing()) return CacheStatus::Stopped;
    if (index_.BytesUsed() > byteLimit_ || index_.NearlyFull()) return CacheStatus::TooBig;
  }
  if (source.Failure() != RunError::None) return Fail(source.Failure());
  // Fewer than 4096 lines never reach the check in the loop, so the limit is tested again here.
  if (index_.BytesUsed() > byteLimit_) return CacheStatus::TooBig;
  // With resume_ at 1000 the tail is bytes 936 to 999; at 40 it is bytes 0 to 39.
  const std::uint64_t tailStart = resume_ < kTailLength ? 0 : resume_ - kTailLength;
  const RunError error = ReadFileBytes(kMemoryFileName, tailStart, resume_ - tailStart, tail_);
  return error == RunError::None ? CacheStatus::Ready : Fail(error);
}

RunError MemoryCache::FetchLine(Count lineNo, Text& line) const {
  Count knownLine = 0;
  FileRangeSource source(kMemoryFileName, index_.KnownStart(lineNo, knownLine));
  LineReader reader(source);
  // Reading starts at a sampled line at or before lineNo; each round overwrites line, so the last
  // leaves the wanted one.
  for (; knownLine <= lineNo; ++knownLine) line = reader.ReadLine();
  return source.Failure();
}
