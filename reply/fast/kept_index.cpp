// The kept index files. The checksum is taken 8 bytes at a time, so checking a large file costs
// little beside reading it; it is there to catch damage, not forgery: the folder is the user's own.
#include "reply/fast/kept_index.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "memory/memory_file.h"
#include "runtime/cache_folder.h"
#include "runtime/file_probe.h"

namespace {

constexpr char kMark[8] = {'M', 'e', 'l', 'l', 'o', 'r', 'k', 'I'};
constexpr std::uint32_t kVersion = 1;
constexpr char kNamePrefix[] = "index-";
// The mark, the version and its spare word, the checksum and the length of what follows.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8;
// A file still being written after this long was left by a program that was stopped.
constexpr std::int64_t kAbandonedAfterNs = std::int64_t{3600} * 1000000000;
// Enough of a file to read its stamp and the memory's name.
constexpr std::uint64_t kPeekBytes = 1 << 16;

std::uint64_t Checksum(const char* data, std::size_t length) {
  std::uint64_t sum = 14695981039346656037ull ^ length;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, data + i, 8);
    sum = (sum ^ word) * 1099511628211ull;
    sum ^= sum >> 29;
  }
  for (; i < length; ++i) sum = (sum ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
  return sum;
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
// asked for and the checksum agrees.
bool Body(const Text& bytes, bool complete, IndexReader& body) {
  IndexReader header(bytes.data(), bytes.data() + bytes.size());
  char mark[sizeof kMark] = {};
  std::uint32_t version = 0, spare = 0;
  std::uint64_t sum = 0, length = 0;
  for (char& byte : mark) header.Get(byte);
  header.Get(version);
  header.Get(spare);
  header.Get(sum);
  if (!header.Get(length) || !std::equal(mark, mark + sizeof mark, kMark) || version != kVersion) return false;
  const char* start = bytes.data() + kHeaderBytes;
  if (complete && (bytes.size() - kHeaderBytes != length || Checksum(start, length) != sum)) return false;
  body = IndexReader(start, bytes.data() + bytes.size());
  return true;
}

bool Describe(const Text& folder, const platform::CachedFile& file, KeptIndexFile& kept) {
  Text bytes;
  IndexReader body(nullptr, nullptr);
  if (!platform::ReadCachedFile(folder, file.name, kPeekBytes, bytes) || !Body(bytes, false, body)) return false;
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

bool Abandoned(const platform::CachedFile& file) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() - file.used > kAbandonedAfterNs;
}

// Files of the cache folder that are no index of a memory there are removed, and so are files
// abandoned halfway; then the least recently used beyond the bounds, the one just kept last of all.
List<KeptIndexFile> Prune(const Text& folder, const Text& keep) {
  List<KeptIndexFile> files;
  for (const platform::CachedFile& file : platform::CachedFiles(folder)) {
    if (HasPrefix(file.name) && !IsIndexName(file.name) && Abandoned(file)) {
      platform::RemoveCachedFile(folder, file.name);
    }
    if (!IsIndexName(file.name)) continue;
    KeptIndexFile kept;
    if (Describe(folder, file, kept) && (file.name == keep || MemoryThere(kept))) files.push_back(kept);
    else platform::RemoveCachedFile(folder, file.name);
  }
  std::sort(files.begin(), files.end(), [&keep](const KeptIndexFile& one, const KeptIndexFile& other) {
    if ((one.name == keep) != (other.name == keep)) return one.name == keep;
    return one.used > other.used;
  });
  std::uint64_t bytes = 0;
  std::size_t held = 0;
  for (const KeptIndexFile& kept : files) {
    bytes += kept.bytes;
    if (held < kept_index::kMostFiles && bytes <= kept_index::kMostBytes) files[held++] = kept;
    else platform::RemoveCachedFile(folder, kept.name);
  }
  files.resize(held);
  return files;
}

}  // namespace

namespace kept_index {

bool Keep(const KeptReading& reading, const MemoryIndex& index, const WordPostings& postings) {
  const Text folder = platform::CacheFolder();
  const Text memory = platform::FullPath(kMemoryFileName);
  if (folder.empty() || memory.empty()) return false;
  try {
    Text bytes(kHeaderBytes, '\0');
    IndexWriter out(bytes);
    PutStamp(out, reading.stamp);
    out.PutText(memory);
    out.Put(reading.resume);
    out.Put(static_cast<std::uint8_t>(reading.pending));
    out.PutText(reading.tail);
    index.WriteTo(out);
    postings.WriteTo(out);
    if (bytes.size() > kMostBytes) return false;
    const std::uint64_t length = bytes.size() - kHeaderBytes;
    const std::uint64_t sum = Checksum(bytes.data() + kHeaderBytes, length);
    Text header;
    IndexWriter head(header);
    for (const char byte : kMark) head.Put(byte);
    head.Put(kVersion);
    head.Put(std::uint32_t{0});
    head.Put(sum);
    head.Put(length);
    bytes.replace(0, kHeaderBytes, header);
    const Text name = FileNameFor(reading.stamp);
    if (!platform::ReplaceCachedFile(folder, name, bytes)) return false;
    Prune(folder, name);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool Find(const FileStamp& memory, KeptReading& reading, MemoryIndex& index, WordPostings& postings) {
  const Text folder = platform::CacheFolder();
  if (folder.empty()) return false;
  const Text name = FileNameFor(memory);
  Text bytes;
  IndexReader body(nullptr, nullptr);
  if (!platform::ReadCachedFile(folder, name, ~std::uint64_t{0}, bytes) || !Body(bytes, true, body)) {
    return false;
  }
  KeptReading read;
  Text memoryName;
  std::uint8_t pending = 0;
  GetStamp(body, read.stamp);
  body.GetText(memoryName);
  body.Get(read.resume);
  body.Get(pending);
  body.GetText(read.tail);
  if (!body.Fine() || !read.stamp.SameFile(memory) || pending > 1) return false;
  read.pending = pending == 1;
  MemoryIndex readIndex;
  WordPostings readPostings;
  if (!readIndex.ReadFrom(body) || !readPostings.ReadFrom(body, readIndex) || !body.AtEnd()) return false;
  platform::MarkCachedFileUsed(folder, name);
  reading = std::move(read);
  index = std::move(readIndex);
  postings = std::move(readPostings);
  return true;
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
