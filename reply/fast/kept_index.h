// Indexes kept in the user's cache folder between runs, one file for each memory, named by the
// memory's device and file numbers. A file holds a header (a mark, the format's version, a
// checksum of what follows) and then the memory's stamp and full name, the state of the reading,
// and the index. Keeping is best effort: whatever fails, the caller indexes the memory itself.
#pragma once

#include <cstdint>

#include "reply/fast/memory_index.h"
#include "reply/fast/word_postings.h"
#include "runtime/disk.h"
#include "runtime/text.h"

// Where the reading of the memory stood when its index was kept.
struct KeptReading {
  FileStamp stamp;           // the memory as this program's last write left it
  std::uint64_t resume = 0;  // the end of the lines indexed
  bool pending = false;
  Text tail;                     // the bytes just before resume
  std::uint64_t indexedSum = 0;  // of the memory's bytes before resume, as SumOfMemory takes it
  std::uint64_t keptSum = 0;     // the kept file's own checksum, which tells one file from another
};

struct KeptIndexFile {
  Text name;
  Text memory;  // the memory's full name when it was kept
  std::uint64_t bytes = 0;
  std::int64_t used = 0;
  FileStamp stamp;
};

namespace kept_index {

// A memory smaller than this is indexed in about a tenth of a second on one core, less than the
// kept index would take to check and read; below it, nothing is kept.
constexpr std::uint64_t kSmallestMemory = std::uint64_t{4} << 20;
// At most this many files and bytes in all; the least recently used go first.
constexpr std::size_t kMostFiles = 4;
constexpr std::uint64_t kMostBytes = std::uint64_t{8} << 30;

// Writes the index of the memory file and its lists of lines by word into the cache folder, and
// gives the file's checksum; false when it could not.
bool Keep(const KeptReading& reading, const MemoryIndex& index, const WordPostings& postings,
          std::uint64_t& keptSum);
// The memory's kept index, when one is there, of this format and of the file of the given stamp.
// Its large tables are used where they lie in the file, and checked against the file's sums as
// they are used; the rest is checked now. Where the file cannot be mapped whole, or mapLists is
// false, its lists of lines by word are read from it one by one instead.
bool Find(const FileStamp& memory, KeptReading& reading, MemoryIndex& index, WordPostings& postings,
          bool mapLists = true);
// The checksum of the memory file's first length bytes, taken on up to parts cores; false when
// they cannot all be read.
bool SumOfMemory(std::uint64_t length, std::size_t parts, std::uint64_t& sum);
// Notes that the memory has the stamp after this program's last write, and that nothing but its
// own appends came after the state of the kept index of the given checksum. Best effort: a note
// lost only means that the next start checks the indexed bytes themselves.
void NoteLastWrite(std::uint64_t keptSum, const FileStamp& memory);
// True when such a note is there for the kept index and the memory as it stands.
bool LastWriteNoted(std::uint64_t keptSum, const FileStamp& memory);
// The kept indexes, after those whose memory is gone were removed.
List<KeptIndexFile> Files();
// Removes every kept index; the number removed.
std::size_t Clear();

}  // namespace kept_index
