// Reading the memory file into the index through the same line reader as every reading pass. A
// large file is cut into stretches read at once: a cut goes after a CR whose byte before is neither
// a LF nor a NUL, for such a CR ends a line whatever came before it, so a reader that starts after
// it reads the same lines as one that came from the start.
#include "reply/fast/memory_cache.h"

#include <algorithm>

#include "memory/memory_file.h"
#include "runtime/file_probe.h"
#include "runtime/parallel_work.h"
#include "runtime/spare_memory.h"

namespace {

constexpr Count kLinesBetweenChecks = 4096;
constexpr std::uint64_t kTailLength = 64;
constexpr std::size_t kCutWindow = 1 << 16;
constexpr unsigned kNul = 0x00, kLf = 0x0A, kCr = 0x0D, kEndMark = 0x1A;

// Where a stretch may start within the bytes, or 0 when nowhere. A CR alone must be followed by a
// byte of the contents: before an end mark, an appended LF could still join it.
std::size_t CutIn(const Text& bytes) {
  for (std::size_t i = 1; i + 1 < bytes.size(); ++i) {
    const unsigned before = ByteAt(bytes, i - 1);
    if (ByteAt(bytes, i) != kCr || before == kLf || before == kNul) continue;
    if (ByteAt(bytes, i + 1) == kLf) return i + 2;
    if (ByteAt(bytes, i + 1) != kEndMark) return i + 1;
  }
  return 0;
}

}  // namespace

CacheStatus MemoryCache::Fail(RunError error) {
  failure_ = error;
  return CacheStatus::Failed;
}

CacheStatus MemoryCache::Load(const KeepGoing& keepGoing, const FileStamp* atStart) {
  const RunError error = ProbeFileStamp(kMemoryFileName, stamp_);
  if (error != RunError::None) return Fail(error);
  // A kept index takes little of the program's own memory, whatever the memory's size.
  if (atStart) {
    const FileStamp now = stamp_;
    const CacheStatus kept = FromKept(*atStart, keepGoing);
    if (kept != CacheStatus::Changed) return kept;
    Forget();
    stamp_ = now;
  }
  if (stamp_.size > byteLimit_) return CacheStatus::TooBig;
  List<std::uint64_t> cuts;
  const RunError cutError = Cuts(stamp_.size, cuts);
  if (cutError != RunError::None) return Fail(cutError);
  if (cuts.size() > 2) return LoadInParts(cuts, keepGoing);
  return Take(ReadStretch(index_, 0, FileRangeSource::kFileEnd, byteLimit_, keepGoing));
}

// The kept index is checked against the file as it was before this run wrote to it: only then does
// a file of the recorded size with other times tell an edit in place from this run's "---".
CacheStatus MemoryCache::FromKept(const FileStamp& atStart, const KeepGoing& keepGoing) {
  if (atStart.size < smallestKept_) return CacheStatus::Changed;
  KeptReading kept;
  if (!kept_index::Find(atStart, kept, index_, postings_, mapKeptLists_)) {
    return CacheStatus::Changed;
  }
  stamp_ = kept.stamp;
  resume_ = kept.resume;
  pending_ = kept.pending;
  tail_ = std::move(kept.tail);
  keptLines_ = index_.LineCount();
  if (EditedSinceStamp(atStart) || index_.BytesUsed() > byteLimit_) return CacheStatus::Changed;
  if (!IndexedPartAsKept(kept, atStart)) return CacheStatus::Changed;
  stamp_ = atStart;
  // What came since the start is this run's "---".
  const CacheStatus status = CatchUp(keepGoing);
  if (status == CacheStatus::Ready) {
    const std::lock_guard<std::mutex> lock(noteLock_);
    onlyOwnWrites_ = true;
    keptSum_ = kept.keptSum;
  }
  return status;
}

// A file that grew since its index was kept may also have been edited before the end indexed,
// unless only the programs that noted their last write wrote to it: else only the bytes tell.
bool MemoryCache::IndexedPartAsKept(const KeptReading& kept, const FileStamp& atStart) const {
  if (atStart == kept.stamp || kept_index::LastWriteNoted(kept.keptSum, atStart)) return true;
  std::uint64_t sum = 0;
  return kept_index::SumOfMemory(resume_, parts_, sum) && sum == kept.indexedSum;
}

// Either this program wrote, or a kept index's checksum became known.
void MemoryCache::NoteWrites(const FileStamp* written, const std::uint64_t* keptSum) {
  const std::lock_guard<std::mutex> lock(noteLock_);
  if (written) lastWrite_ = *written;
  if (keptSum) keptSum_ = *keptSum;
  if (onlyOwnWrites_ && keptSum_ != 0 && lastWrite_.size != 0) {
    kept_index::NoteLastWrite(keptSum_, lastWrite_);
  }
}

void MemoryCache::Forget() {
  index_ = MemoryIndex();
  postings_ = WordPostings();
  recent_ = WordPostings();
  resume_ = 0;
  pending_ = false;
  tail_.clear();
  keptLines_ = 0;
}

// Growth alone is appending, by this program or another copy of it, once the bytes before the
// point read are found unchanged. Times are only as fine as the file system keeps them: an edit in
// place within the same tick as the stamp taken before it goes unseen.
bool MemoryCache::EditedSinceStamp(const FileStamp& now) const {
  const bool timesOnly = now.size == stamp_.size && !(now == stamp_);
  return !now.SameFile(stamp_) || now.size < stamp_.size || timesOnly;
}

// Lists read one by one may take a quarter of the byte limit, and half of what memory and the
// address space leave beside them; beyond that, some are let go between exchanges.
CacheStatus MemoryCache::CatchUp(const KeepGoing& keepGoing) {
  if (postings_.ReadOneByOne()) {
    const std::uint64_t halfLeft = (postings_.ReadBytes() + FreeMemoryBytes()) / 2;
    postings_.LetGoOfReadLists(std::min(byteLimit_ / 4, halfLeft));
  }
  FileStamp now;
  RunError error = ProbeFileStamp(kMemoryFileName, now);
  if (error != RunError::None) return Fail(error);
  if (EditedSinceStamp(now) || now.size < resume_ || resume_ < tail_.size() || MappingLost()) {
    return CacheStatus::Changed;
  }
  if (!(now == stamp_)) {
    const std::lock_guard<std::mutex> lock(noteLock_);
    onlyOwnWrites_ = false;
  }
  stamp_ = now;
  Text tailNow;
  error = ReadFileBytes(kMemoryFileName, resume_ - tail_.size(), tail_.size(), tailNow);
  if (error != RunError::None) return Fail(error);
  if (tailNow != tail_) return CacheStatus::Changed;
  return Take(ReadStretch(index_, resume_, FileRangeSource::kFileEnd, byteLimit_, keepGoing));
}

// The stretches start at 0, at each cut, and the last one runs to the end of the file as it then
// is.
RunError MemoryCache::Cuts(std::uint64_t size, List<std::uint64_t>& cuts) const {
  std::uint64_t parts = size / minPartBytes_;
  if (parts > parts_) parts = parts_;
  cuts.assign(1, 0);
  for (std::uint64_t part = 1; part < parts; ++part) {
    const std::uint64_t near = size / parts * part;
    Text bytes;
    const RunError error = ReadFileBytes(kMemoryFileName, near, kCutWindow, bytes);
    if (error != RunError::None) return error;
    const std::size_t cut = CutIn(bytes);
    if (cut != 0 && near + cut > cuts.back()) cuts.push_back(near + cut);
  }
  cuts.push_back(FileRangeSource::kFileEnd);
  return RunError::None;
}

// The stretches are indexed at once, then joined in file order; an end mark 0x1A in one of them
// ends the memory there.
CacheStatus MemoryCache::LoadInParts(const List<std::uint64_t>& cuts, const KeepGoing& keepGoing) {
  const std::size_t parts = cuts.size() - 1;
  List<MemoryIndex> stretches(parts);
  List<Reading> readings(parts);
  InParallel(parts, [&](std::size_t part) {
    readings[part] =
        ReadStretch(stretches[part], cuts[part], cuts[part + 1], byteLimit_ / parts, keepGoing);
  });
  index_.ReserveFor(stretches);
  for (std::size_t part = 0; part < parts; ++part) {
    if (readings[part].status != CacheStatus::Ready) return Take(readings[part]);
    index_.Append(stretches[part]);
    if (readings[part].endMarkMet || part + 1 == parts) return Take(readings[part]);
  }
  return CacheStatus::Ready;
}

MemoryCache::Reading MemoryCache::ReadStretch(MemoryIndex& into, std::uint64_t from,
                                              std::uint64_t to, std::uint64_t byteLimit,
                                              const KeepGoing& keepGoing) const {
  FileRangeSource source(kMemoryFileName, from, to);
  LineReader reader(source);
  Reading reading;
  reading.resume = from;
  Count sinceCheck = 0;
  while (!reader.AtEnd()) {
    const std::uint64_t start = from + reader.Consumed();
    const Text line = reader.ReadLine();
    const LineReader::LineEnd end = reader.LastLineEnd();
    // A CR alone at the end of a stretch that another follows is settled: the cut took its LF.
    const bool crAtEnd = end == LineReader::LineEnd::Cr && reader.AtEnd();
    if (end == LineReader::LineEnd::None || (crAtEnd && from + reader.Consumed() != to)) {
      reading.pending = true;
      break;
    }
    into.AddLine(start, line);
    reading.resume = from + reader.Consumed();
    if (++sinceCheck < kLinesBetweenChecks) continue;
    sinceCheck = 0;
    if (!keepGoing()) reading.status = CacheStatus::Stopped;
    if (into.BytesUsed() > byteLimit || into.NearlyFull()) reading.status = CacheStatus::TooBig;
    if (reading.status != CacheStatus::Ready) return reading;
  }
  reading.endMarkMet = from + reader.Consumed() != to;
  if (source.Failure() != RunError::None) {
    reading.status = CacheStatus::Failed;
    reading.failure = source.Failure();
  }
  return reading;
}

CacheStatus MemoryCache::Take(const Reading& reading) {
  if (reading.status == CacheStatus::Failed) return Fail(reading.failure);
  if (reading.status != CacheStatus::Ready) return reading.status;
  resume_ = reading.resume;
  pending_ = reading.pending;
  if (index_.BytesUsed() > byteLimit_) return CacheStatus::TooBig;
  const std::uint64_t tailStart = resume_ < kTailLength ? 0 : resume_ - kTailLength;
  const RunError error = ReadFileBytes(kMemoryFileName, tailStart, resume_ - tailStart, tail_);
  return error == RunError::None ? CacheStatus::Ready : Fail(error);
}

// Lines after those the lists cover are swept. Making the first lists again costs in proportion to
// the whole memory, and writing them to a kept file too, so it waits for an eighth more lines;
// the recent lists cost in proportion to the lines after the first ones.
bool MemoryCache::PostingsDue(Count recentLines) const {
  const Count listed = std::max(postings_.LinesCovered(), recent_.LinesCovered());
  return FirstPostingsDue() || index_.LineCount() - listed > recentLines;
}

bool MemoryCache::FirstPostingsDue() const {
  return index_.LineCount() - postings_.LinesCovered() > postings_.LinesCovered() / 8;
}

// The old lists are let go first: both at once might not fit.
void MemoryCache::RefreshPostings() {
  const bool first = FirstPostingsDue();
  const Count from = first ? 1 : postings_.LinesCovered() + 1;
  if (index_.BytesUsed() + WordPostings::BytesToBuild(index_, from) > byteLimit_) return;
  recent_ = WordPostings();
  if (first) postings_ = WordPostings();
  (first ? postings_ : recent_).Build(index_, from);
}

bool MemoryCache::MappingLost() const {
  return platform::CachedFileFaults() != faultsAtStart_ || index_.KeptDamaged() ||
         postings_.KeptDamaged();
}

RunError MemoryCache::Appended() {
  const RunError error = ProbeFileStamp(kMemoryFileName, stamp_);
  if (error == RunError::None) NoteWrites(&stamp_, nullptr);
  return error;
}

RunError MemoryCache::FetchLine(Count lineNo, Text& line) const {
  Count knownLine = 0;
  FileRangeSource source(kMemoryFileName, index_.KnownStart(lineNo, knownLine));
  LineReader reader(source);
  for (; knownLine <= lineNo; ++knownLine) line = reader.ReadLine();
  return source.Failure();
}

// Keeping takes a copy of the index and the lists beside them for a moment, which must fit in the
// byte limit too; lists read one by one are not kept again (see kept_index::Keep).
bool MemoryCache::KeepDue() const {
  const std::uint64_t bytes = (index_.BytesUsed() + postings_.BytesUsed()) * 2;
  return stamp_.size >= smallestKept_ && bytes <= byteLimit_ && !postings_.ReadOneByOne() &&
         index_.LineCount() - keptLines_ > keptLines_ / 8;
}

// From here on, the index about to be kept is the one whose writes are noted.
KeptReading MemoryCache::ReadingToKeep() {
  keptLines_ = index_.LineCount();
  const std::lock_guard<std::mutex> lock(noteLock_);
  onlyOwnWrites_ = true;
  keptSum_ = 0;
  lastWrite_ = FileStamp();
  return KeptReading{stamp_, resume_, pending_, tail_};
}

// The sum of the bytes indexed is taken now, beside the program's thread; the tail is checked after
// it as between exchanges, so that bytes changed meanwhile are not taken for those indexed.
void MemoryCache::Keep(KeptReading reading) {
  Text tailNow;
  if (!kept_index::SumOfMemory(reading.resume, 1, reading.indexedSum)) return;
  const std::uint64_t tailStart = reading.resume - reading.tail.size();
  const RunError error = ReadFileBytes(kMemoryFileName, tailStart, reading.tail.size(), tailNow);
  if (error != RunError::None) return;
  std::uint64_t keptSum = 0;
  if (tailNow == reading.tail && kept_index::Keep(reading, index_, postings_, keptSum)) {
    NoteWrites(nullptr, &keptSum);
  }
}
