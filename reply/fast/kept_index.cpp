// The kept index files. An index file's header sums the sums of its body's chunks, which follow
// the body, so that a start checks only those and the chunks that it reads; a note's sums its body.
#include "reply/fast/kept_index.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "memory/memory_file.h"
#include "runtime/cache_folder.h"
#include "runtime/file_probe.h"

namespace {

constexpr char kMark[8] = {'M', 'e', 'l', 'l', 'o', 'r', 'k', 'I'};
constexpr std::uint32_t kVersion = 4;
constexpr char kNamePrefix[] = "index-";
// Beside an index, the memory's stamp after the last write of a program that used it.
constexpr char kNoteSuffix[] = ".last";
// The mark, the version and its spare word, the checksum and the length of the body.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8 + 8;
// A file still being written after this long was left by a program that was stopped.
constexpr std::int64_t kAbandonedAfterNs = std::int64_t{3600} * 1000000000;
// Enough of a file to read its stamp and the memory's name.
constexpr std::uint64_t kPeekBytes = 1 << 16;

// The memory's bytes are summed in chunks of this size.
constexpr std::size_t kMemoryChunk = 1 << 20;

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

struct Header {
  std::uint64_t sum = 0;
  std::uint64_t length = 0;
};

// What follows an index file's body: the sums of its chunks, and where in the body the lines of the
// lists by word start, for what lies before them is mapped even where the whole file cannot be.
struct Trailer {
  List<std::uint64_t> sums;
  std::uint64_t linesAt = 0;
};

// The header, when it is this format's.
bool ReadHeader(const char* bytes, std::uint64_t size, Header& read) {
  IndexReader header(bytes, bytes + size);
  char mark[sizeof kMark] = {};
  std::uint32_t version = 0, spare = 0;
  for (char& byte : mark) header.Get(byte);
  header.Get(version);
  header.Get(spare);
  header.Get(read.sum);
  return header.Get(read.length) && std::equal(mark, mark + sizeof mark, kMark) &&
         version == kVersion;
}

// A note's body, when its checksum agrees.
bool NoteBody(const char* bytes, std::uint64_t size, IndexReader& body) {
  Header header;
  if (!ReadHeader(bytes, size, header) || header.length != size - kHeaderBytes) return false;
  const char* start = bytes + kHeaderBytes;
  if (kept_sum::OfBytes(start, header.length) != header.sum) return false;
  body = IndexReader(start, start + header.length);
  return true;
}

// An index file's sums of its body's chunks follow the body from the next alignment on.
std::uint64_t SumsAt(std::uint64_t length) { return kHeaderBytes + length + Padding(length); }

std::uint64_t Chunks(std::uint64_t length) {
  return (length + kept_sum::kChunkBytes - 1) / kept_sum::kChunkBytes;
}

// The count of the sums, the sums and where the lines start.
std::uint64_t TrailerBytes(std::uint64_t length) { return 8 + Chunks(length) * 8 + 8; }

// The trailer of an index file from its bytes, when their checksum agrees.
bool ReadTrailer(const Text& bytes, const Header& header, Trailer& trailer) {
  if (kept_sum::OfBytes(bytes.data(), bytes.size()) != header.sum) return false;
  IndexReader in(bytes.data(), bytes.data() + bytes.size());
  return in.GetList(trailer.sums) && in.Get(trailer.linesAt) && in.AtEnd() &&
         trailer.sums.size() == Chunks(header.length) && trailer.linesAt <= header.length;
}

// The header and trailer of a file that is mapped whole.
bool EndsInMapping(const char* mapping, std::uint64_t size, Header& header, Trailer& trailer) {
  if (!ReadHeader(mapping, size, header) || SumsAt(header.length) > size) return false;
  return ReadTrailer(Text(mapping + SumsAt(header.length), mapping + size), header, trailer);
}

// The header and trailer of a file that is not, read from the file.
bool EndsInFile(const platform::CachedFileReader& read, std::uint64_t size, Header& header,
                Trailer& trailer) {
  Text bytes(kHeaderBytes, '\0');
  if (size < kHeaderBytes || !read(0, bytes.size(), bytes.data()) ||
      !ReadHeader(bytes.data(), bytes.size(), header) ||
      SumsAt(header.length) + TrailerBytes(header.length) != size) {
    return false;
  }
  bytes.resize(static_cast<std::size_t>(TrailerBytes(header.length)));
  return read(SumsAt(header.length), bytes.size(), bytes.data()) &&
         ReadTrailer(bytes, header, trailer);
}

// The file mapped up to the chunk where the lines of its lists start, when it is still the file
// held open: one renamed over the name meanwhile has another header.
std::shared_ptr<const char> MappedUpToLists(const Text& folder, const Text& name,
                                            const Header& header, const Trailer& trailer,
                                            std::uint64_t& mapped) {
  mapped = std::min(header.length, Chunks(trailer.linesAt) * kept_sum::kChunkBytes);
  std::uint64_t size = 0;
  std::shared_ptr<const char> mapping =
      platform::MapCachedFile(folder, name, size, kHeaderBytes + mapped);
  Header again;
  const bool same = mapping && SumsAt(header.length) <= size &&
                    ReadHeader(mapping.get(), kHeaderBytes, again) && again.sum == header.sum &&
                    again.length == header.length;
  return same ? mapping : nullptr;
}

// An index file's body, mapped whole where the address space left allows it, or else only up to
// the lines of its lists by word, the bulk of the rest, which are then read from the file as they
// are needed; null when the file is no index of this format.
std::shared_ptr<const KeptMapping> MappedBody(const Text& folder, const Text& name, bool mapLists,
                                              Header& header, Trailer& trailer) {
  std::uint64_t size = 0, mapped = 0;
  std::shared_ptr<const char> mapping =
      mapLists ? platform::MapCachedFile(folder, name, size) : nullptr;
  KeptMapping::ReadBody read;
  if (mapping) {
    if (!EndsInMapping(mapping.get(), size, header, trailer)) return nullptr;
    mapped = header.length;
  } else {
    const platform::CachedFileReader file = platform::OpenCachedFile(folder, name, size);
    if (!file || !EndsInFile(file, size, header, trailer)) return nullptr;
    mapping = MappedUpToLists(folder, name, header, trailer, mapped);
    if (!mapping) return nullptr;
    read = [file](std::uint64_t at, std::size_t length, char* into) {
      return file(kHeaderBytes + at, length, into);
    };
  }
  const char* body = mapping.get() + kHeaderBytes;
  return std::make_shared<const KeptMapping>(std::move(mapping), body, header.length,
                                             std::move(trailer.sums), mapped, std::move(read));
}

bool Describe(const Text& folder, const platform::CachedFile& file, KeptIndexFile& kept) {
  Text bytes;
  IndexReader body(nullptr, nullptr);
  Header header;
  if (!platform::ReadCachedFile(folder, file.name, 0, kPeekBytes, bytes) ||
      !ReadHeader(bytes.data(), bytes.size(), header)) {
    return false;
  }
  body = IndexReader(bytes.data() + kHeaderBytes, bytes.data() + bytes.size());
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

Text HeaderBytes(const Header& header) {
  Text bytes;
  IndexWriter head(bytes);
  for (const char byte : kMark) head.Put(byte);
  head.Put(kVersion);
  head.Put(std::uint32_t{0});
  head.Put(header.sum);
  head.Put(header.length);
  return bytes;
}

// A note, header and body, written over the last one in place: one that a crash or another copy
// of the program tore fails its checksum, which only costs the next start a check of the memory.
bool WriteNote(const Text& folder, const Text& name, const Text& body) {
  const Header header{kept_sum::OfBytes(body.data(), body.size()), body.size()};
  return platform::OverwriteCachedFile(folder, name, HeaderBytes(header) + body);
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
  // A damaged kept index is not copied into a file whose sums would then call it sound; lists read
  // one by one are not copied at all, for all at once would take the memory that reading them
  // one by one saves.
  if (postings.ReadOneByOne()) return false;
  if (!index.LinesSound(1, index.LineCount()) || !postings.AllSound()) return false;
  const Text name = FileNameFor(reading.stamp);
  List<std::uint64_t> sums;
  const auto fill = [&](const platform::CachedFileWrite& write) {
    constexpr std::size_t kChunk = kept_sum::kChunkBytes;
    IndexWriter out(kHeaderBytes, kChunk, [&](const char* piece, std::size_t length) {
      const std::uint64_t at = kHeaderBytes + std::uint64_t{sums.size()} * kChunk;
      sums.push_back(kept_sum::OfChunk(piece, length));
      return at + length <= kMostBytes && write(at, piece, length);
    });
    PutStamp(out, reading.stamp);
    out.PutText(memory);
    out.Put(reading.resume);
    out.Put(static_cast<std::uint8_t>(reading.pending));
    out.PutText(reading.tail);
    out.Put(reading.indexedSum);
    index.WriteTo(out);
    std::uint64_t linesAt = 0;
    postings.WriteTo(out, linesAt);
    if (!out.Finish()) return false;
    Text trailer;
    IndexWriter after(trailer);
    after.PutList(sums);
    after.Put(linesAt);
    keptSum = kept_sum::OfBytes(trailer.data(), trailer.size());
    const Header header{keptSum, out.Written()};
    const Text bytes = HeaderBytes(header);
    return write(SumsAt(header.length), trailer.data(), trailer.size()) &&
           write(0, bytes.data(), bytes.size());
  };
  try {
    if (!platform::ReplaceCachedFile(folder, name, true, fill)) return false;
  } catch (const std::bad_alloc&) {
    return false;
  }
  Prune(folder, name);
  return true;
}

bool Find(const FileStamp& memory, KeptReading& reading, MemoryIndex& index, WordPostings& postings,
          bool mapLists) {
  const Text folder = platform::CacheFolder();
  if (folder.empty()) return false;
  const Text name = FileNameFor(memory);
  Header header;
  Trailer trailer;
  const std::shared_ptr<const KeptMapping> kept =
      MappedBody(folder, name, mapLists, header, trailer);
  if (!kept) return false;
  KeptReading read;
  read.keptSum = header.sum;
  const char* start = static_cast<const char*>(kept->Body());
  // The lists are used where they lie only when the whole body is mapped.
  const bool whole = mapLists && kept->Mapped() == kept->Length();
  IndexReader body(start, start + kept->Mapped(), kept,
                   whole ? ~std::uint64_t{0} : trailer.linesAt);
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
  if (!readIndex.ReadFrom(body) || !readPostings.ReadFrom(body, readIndex) || !body.AtEnd()) {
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
    Text& bytes = buffers[static_cast<std::size_t>(at / kMemoryChunk) % parts];
    const RunError error = ReadFileBytes(kMemoryFileName, at, count, bytes);
    if (error != RunError::None || bytes.size() != count) return false;
    chunkSum = kept_sum::OfChunk(bytes.data(), count);
    return true;
  };
  return kept_sum::InChunks(length, kMemoryChunk, parts, sumOf, sum);
}

void NoteLastWrite(std::uint64_t keptSum, const FileStamp& memory) {
  const Text folder = platform::CacheFolder();
  if (folder.empty()) return;
  Text body;
  IndexWriter out(body);
  out.Put(keptSum);
  PutStamp(out, memory);
  WriteNote(folder, FileNameFor(memory) + kNoteSuffix, body);
}

bool LastWriteNoted(std::uint64_t keptSum, const FileStamp& memory) {
  const Text folder = platform::CacheFolder();
  Text bytes;
  IndexReader body(nullptr, nullptr);
  const Text name = FileNameFor(memory) + kNoteSuffix;
  if (folder.empty() || !platform::ReadCachedFile(folder, name, 0, kPeekBytes, bytes) ||
      !NoteBody(bytes.data(), bytes.size(), body)) {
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
