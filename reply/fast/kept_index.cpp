// The kept index files. The checksum is taken 8 bytes at a time, so checking a large file costs
// little beside reading it; it is there to catch damage, not forgery: the folder is the user's own.
#include "reply/fast/kept_index.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>

#include "memory/memory_file.h"
#include "runtime/cache_folder.h"
#include "runtime/file_probe.h"
#include "runtime/parallel_work.h"

namespace {

constexpr char kMark[8] = {'M', 'e', 'l', 'l', 'o', 'r', 'k', 'I'};
constexpr std::uint32_t kVersion = 2;
constexpr char kNamePrefix[] = "index-";
// Beside an index, the memory's stamp after the last write of a program that used it.
constexpr char kNoteSuffix[] = ".last";
// The mark, the version and its spare word, the checksum and the length of what follows.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8;
// A file still being written after this long was left by a program that was stopped.
constexpr std::int64_t kAbandonedAfterNs = std::int64_t{3600} * 1000000000;
// Enough of a file to read its stamp and the memory's name.
constexpr std::uint64_t kPeekBytes = 1 << 16;

constexpr std::uint64_t kPrime = 1099511628211ull;
// Sums are taken in chunks, each on whichever core is free, and then folded in order, so a sum
// comes out the same on any number of cores.
constexpr std::size_t kSumChunk = 1 << 20;

std::uint64_t Mix(std::uint64_t sum, std::uint64_t word) {
  sum = (sum ^ word) * kPrime;
  return sum ^ (sum >> 29);
}

// Four sums side by side, so that a core is not held up by the one multiplication before the next.
// Each step changes its sum one to one, so a change of any one byte always changes the result.
std::uint64_t ChunkSum(const char* data, std::size_t length) {
  std::uint64_t lanes[4] = {14695981039346656037ull, 1, 2, 3};
  std::size_t i = 0;
  for (; i + sizeof lanes <= length; i += sizeof lanes) {
    for (std::size_t lane = 0; lane < 4; ++lane) {
      std::uint64_t word = 0;
      std::memcpy(&word, data + i + lane * 8, 8);
      lanes[lane] = Mix(lanes[lane], word);
    }
  }
  std::uint64_t sum = length;
  for (const std::uint64_t lane : lanes) sum = Mix(sum, lane);
  for (; i < length; ++i) sum = Mix(sum, static_cast<unsigned char>(data[i]));
  return sum;
}

std::uint64_t Folded(const List<std::uint64_t>& sums, std::uint64_t length) {
  std::uint64_t total = length;
  for (const std::uint64_t sum : sums) total = Mix(total, sum);
  return total;
}

// The sum of length bytes, of which sumOf gives one chunk's; false when sumOf failed for one.
using SumOfChunk = std::function<bool(std::uint64_t at, std::size_t length, std::uint64_t& sum)>;
bool SumInChunks(std::uint64_t length, std::size_t parts, const SumOfChunk& sumOf,
                 std::uint64_t& total) {
  const std::size_t chunks = static_cast<std::size_t>((length + kSumChunk - 1) / kSumChunk);
  List<std::uint64_t> sums(chunks, 0);
  List<unsigned char> failed(parts, 0);
  InParallel(parts, [&](std::size_t part) {
    for (std::size_t chunk = part; chunk < chunks && !failed[part]; chunk += parts) {
      const std::uint64_t at = std::uint64_t{chunk} * kSumChunk;
      const std::uint64_t left = length - at;
      const auto count = static_cast<std::size_t>(left < kSumChunk ? left : kSumChunk);
      failed[part] = !sumOf(at, count, sums[chunk]);
    }
  });
  total = Folded(sums, length);
  return std::find(failed.begin(), failed.end(), 1) == failed.end();
}

std::uint64_t Checksum(const char* data, std::uint64_t length, std::size_t parts) {
  std::uint64_t total = 0;
  SumInChunks(
      length, parts,
      [data](std::uint64_t at, std::size_t count, std::uint64_t& sum) {
        sum = ChunkSum(data + at, count);
        return true;
      },
      total);
  return total;
}

Text Hex(std::uint64_t value) {
  static const char kDigits[] = "0123456789abcdef";
  Text digits;
  do {
    digits.insert(digits.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return digits;
}

Text FileNameFor(const FileStamp& memory) {
  return kNamePrefix + Hex(memory.device) + "-" + Hex(memory.file);
}

void PutStamp(IndexWriter& out, const FileStamp& stamp) {
  out.Put(stamp.device);
  out.Put(stamp.file);
  out.Put(stamp.size);
  out.Put(stamp.modified);
  out.Put(stamp.changed);
}

bool GetStamp(IndexReader& in, FileStamp& stamp) {
  in.Get(stamp.device);
  in.Get(stamp.file);
  in.Get(stamp.size);
  in.Get(stamp.modified);
  return in.Get(stamp.changed);
}

// The part after the header, when the header is this format's: the whole of it when complete is
// asked for and the checksum, taken on up to parts cores, agrees.
bool Body(const char* bytes, std::uint64_t size, bool complete, std::size_t parts,
          IndexReader& body, std::uint64_t* checksum = nullptr) {
  IndexReader header(bytes, bytes + size);
  char mark[sizeof kMark] = {};
  std::uint32_t version = 0, spare = 0;
  std::uint64_t sum = 0, length = 0;
  for (char& byte : mark) header.Get(byte);
  header.Get(version);
  header.Get(spare);
  header.Get(sum);
  if (!header.Get(length) || !std::equal(mark, mark + sizeof mark, kMark) || version != kVersion)
    return false;
  const char* start = bytes + kHeaderBytes;
  if (complete && (size - kHeaderBytes != length || Checksum(start, length, parts) != sum)) {
    return false;
  }
  body = IndexReader(start, bytes + size);
  if (checksum) *checksum = sum;
  return true;
}

bool Describe(const Text& folder, const platform::CachedFile& file, KeptIndexFile& kept) {
  Text bytes;
  IndexReader body(nullptr, nullptr);
  if (!platform::ReadCachedFile(folder, file.name, kPeekBytes, bytes) ||
      !Body(bytes.data(), bytes.size(), false, 1, body)) {
    return false;
  }
  kept = KeptIndexFile{file.name, Text(), file.size, file.used, FileStamp()};
  return GetStamp(body, kept.stamp) && body.GetText(kept.memory);
}

// A memory that is gone, or another file under its name, no longer needs its index.
bool MemoryThere(const KeptIndexFile& kept) {
  FileStamp now;
  return ProbeFileStamp(kept.memory, now) == RunError::None && now.SameFile(kept.stamp);
}

bool HasPrefix(const Text& name) { return name.rfind(kNamePrefix, 0) == 0; }
// One being written by a program still running bears a mark of its own.
bool IsIndexName(const Text& name) { return HasPrefix(name) && name.find('.') == Text::npos; }
bool IsNoteName(const Text& name) {
  const std::size_t dot = name.find('.');
  return HasPrefix(name) && dot != Text::npos && name.compare(dot, Text::npos, kNoteSuffix) == 0;
}

Text Header(std::uint64_t sum, std::uint64_t length) {
  Text header;
  IndexWriter head(header);
  for (const char byte : kMark) head.Put(byte);
  head.Put(kVersion);
  head.Put(std::uint32_t{0});
  head.Put(sum);
  head.Put(length);
  return header;
}

// A file of a few bytes, header and body, written at once.
bool WriteSmall(const Text& folder, const Text& name, const Text& body) {
  const Text bytes = Header(Checksum(body.data(), body.size(), 1), body.size()) + body;
  const auto fill = [&bytes](const platform::CachedFileWrite& write) {
    return write(0, bytes.data(), bytes.size());
  };
  return platform::ReplaceCachedFile(folder, name, false, fill);
}

bool Abandoned(const platform::CachedFile& file) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - file.used >
         kAbandonedAfterNs;
}

// The indexes of memories still there (and the one just kept), after files that are no such index
// were removed, and so were files abandoned halfway; notes gives the names of the notes met.
List<KeptIndexFile> LiveIndexes(const Text& folder, const Text& keep, List<Text>& notes) {
  List<KeptIndexFile> files;
  for (const platform::CachedFile& file : platform::CachedFiles(folder)) {
    if (IsNoteName(file.name)) notes.push_back(file.name);
    const bool half = HasPrefix(file.name) && !IsIndexName(file.name) && !IsNoteName(file.name);
    if (half && Abandoned(file)) {
      platform::RemoveCachedFile(folder, file.name);
    }
    if (!IsIndexName(file.name)) continue;
    KeptIndexFile kept;
    if (Describe(folder, file, kept) && (file.name == keep || MemoryThere(kept)))
      files.push_back(kept);
    else
      platform::RemoveCachedFile(folder, file.name);
  }
  return files;
}

// Removes the least recently used beyond the bounds, the one just kept last of all.
void KeepWithinBounds(const Text& folder, const Text& keep, List<KeptIndexFile>& files) {
  std::sort(files.begin(), files.end(),
            [&keep](const KeptIndexFile& one, const KeptIndexFile& other) {
              if ((one.name == keep) != (other.name == keep)) return one.name == keep;
              return one.used > other.used;
            });
  std::uint64_t bytes = 0;
  std::size_t held = 0;
  for (const KeptIndexFile& kept : files) {
    bytes += kept.bytes;
    if (held < kept_index::kMostFiles && bytes <= kept_index::kMostBytes)
      files[held++] = kept;
    else
      platform::RemoveCachedFile(folder, kept.name);
  }
  files.resize(held);
}

// The cache folder holds only indexes of memories still there, within the bounds, and their notes.
List<KeptIndexFile> Prune(const Text& folder, const Text& keep) {
  List<Text> notes;
  List<KeptIndexFile> files = LiveIndexes(folder, keep, notes);
  KeepWithinBounds(folder, keep, files);
  for (const Text& note : notes) {
    const Text index = note.substr(0, note.find('.'));
    const auto kept = [&index](const KeptIndexFile& file) { return file.name == index; };
    if (index != keep && std::none_of(files.begin(), files.end(), kept)) {
      platform::RemoveCachedFile(folder, note);
    }
  }
  return files;
}

}  // namespace

namespace kept_index {

bool Keep(const KeptReading& reading, const MemoryIndex& index, const WordPostings& postings,
          std::uint64_t& keptSum) {
  const Text folder = platform::CacheFolder();
  const Text memory = platform::FullPath(kMemoryFileName);
  if (folder.empty() || memory.empty()) return false;
  const Text name = FileNameFor(reading.stamp);
  List<std::uint64_t> sums;
  const auto fill = [&](const platform::CachedFileWrite& write) {
    IndexWriter out(kHeaderBytes, kSumChunk, [&](const char* piece, std::size_t length) {
      const std::uint64_t at = kHeaderBytes + std::uint64_t{sums.size()} * kSumChunk;
      sums.push_back(ChunkSum(piece, length));
      return at + length <= kMostBytes && write(at, piece, length);
    });
    PutStamp(out, reading.stamp);
    out.PutText(memory);
    out.Put(reading.resume);
    out.Put(static_cast<std::uint8_t>(reading.pending));
    out.PutText(reading.tail);
    out.Put(reading.indexedSum);
    index.WriteTo(out);
    postings.WriteTo(out);
    if (!out.Finish()) return false;
    keptSum = Folded(sums, out.Written());
    const Text header = Header(keptSum, out.Written());
    return write(0, header.data(), header.size());
  };
  try {
    if (!platform::ReplaceCachedFile(folder, name, true, fill)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  Prune(folder, name);
  return true;
}

bool Find(const FileStamp& memory, std::size_t parts, KeptReading& reading, MemoryIndex& index,
          WordPostings& postings) {
  const Text folder = platform::CacheFolder();
  if (folder.empty()) return false;
  const Text name = FileNameFor(memory);
  std::uint64_t size = 0;
  const std::shared_ptr<const char> mapping = platform::MapCachedFile(folder, name, size);
  IndexReader body(nullptr, nullptr);
  KeptReading read;
  if (!mapping || !Body(mapping.get(), size, true, parts, body, &read.keptSum)) return false;
  Text memoryName;
  std::uint8_t pending = 0;
  GetStamp(body, read.stamp);
  body.GetText(memoryName);
  body.Get(read.resume);
  body.Get(pending);
  body.GetText(read.tail);
  body.Get(read.indexedSum);
  if (!body.Fine() || !read.stamp.SameFile(memory) || pending > 1) return false;
  read.pending = pending == 1;
  MemoryIndex readIndex;
  WordPostings readPostings;
  if (!readIndex.ReadFrom(body, mapping, parts) ||
      !readPostings.ReadFrom(body, readIndex, mapping, parts) || !body.AtEnd()) {
    return false;
  }
  platform::MarkCachedFileUsed(folder, name);
  reading = std::move(read);
  index = std::move(readIndex);
  postings = std::move(readPostings);
  return true;
}

bool SumOfMemory(std::uint64_t length, std::size_t parts, std::uint64_t& sum) {
  List<Text> buffers(parts);
  const auto sumOf = [&](std::uint64_t at, std::size_t count, std::uint64_t& chunkSum) {
    Text& bytes = buffers[static_cast<std::size_t>(at / kSumChunk) % parts];
    const RunError error = ReadFileBytes(kMemoryFileName, at, count, bytes);
    if (error != RunError::None || bytes.size() != count) return false;
    chunkSum = ChunkSum(bytes.data(), count);
    return true;
  };
  return SumInChunks(length, parts, sumOf, sum);
}

void NoteLastWrite(std::uint64_t keptSum, const FileStamp& memory) {
  const Text folder = platform::CacheFolder();
  if (folder.empty()) return;
  Text body;
  IndexWriter out(body);
  out.Put(keptSum);
  PutStamp(out, memory);
  WriteSmall(folder, FileNameFor(memory) + kNoteSuffix, body);
}

bool LastWriteNoted(std::uint64_t keptSum, const FileStamp& memory) {
  const Text folder = platform::CacheFolder();
  Text bytes;
  IndexReader body(nullptr, nullptr);
  const Text name = FileNameFor(memory) + kNoteSuffix;
  if (folder.empty() || !platform::ReadCachedFile(folder, name, kPeekBytes, bytes) ||
      !Body(bytes.data(), bytes.size(), true, 1, body)) {
    return false;
  }
  std::uint64_t notedSum = 0;
  FileStamp noted;
  body.Get(notedSum);
  return GetStamp(body, noted) && body.AtEnd() && notedSum == keptSum && noted == memory;
}

List<KeptIndexFile> Files() {
  const Text folder = platform::CacheFolder();
  return folder.empty() ? List<KeptIndexFile>() : Prune(folder, Text());
}

std::size_t Clear() {
  const Text folder = platform::CacheFolder();
  std::size_t removed = 0;
  for (const platform::CachedFile& file : platform::CachedFiles(folder)) {
    if (!HasPrefix(file.name)) continue;
    platform::RemoveCachedFile(folder, file.name);
    removed += IsIndexName(file.name) ? 1 : 0;
  }
  return removed;
}

}  // namespace kept_index
