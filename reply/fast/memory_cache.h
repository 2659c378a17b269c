// The memory file held in the memory index across exchanges. The file only grows while the program
// runs, so each exchange reads just what was appended since the last one; a file that was cut or
// rewritten before the point already read is reported, so that it is loaded again. Rewritten means
// another file under the name, different bytes before the point read, or a file of the size last
// seen whose times changed since then: an edit in place that appended nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "reply/fast/kept_index.h"
#include "reply/fast/memory_index.h"
#include "reply/fast/word_postings.h"
#include "runtime/cache_folder.h"
#include "runtime/disk.h"
#include "runtime/run_error.h"

enum class CacheStatus { Ready, Failed, TooBig, Stopped, Changed };

class MemoryCache {
 public:
  // keepGoing is asked every few thousand lines; false abandons the reading.
  using KeepGoing = std::function<bool()>;

  static constexpr std::uint64_t kMinPartBytes = 1 << 22;
  // Lines appended after the lists of lines by word were made are swept, up to this many (about
  // 0.1 ms an exchange); beyond that, they get lists of their own, made beside the exchanges, whose
  // table of starts spans every word of the memory however few the lines.
  static constexpr Count kRecentLines = 1024;

  // A whole file is read in up to the given number of parts at once, each of at least minPartBytes.
  // The index of a file of at least smallestKept bytes is kept between runs; a kept index's lists
  // of lines by word are read one by one when it cannot be mapped whole, or mapKeptLists is false.
  explicit MemoryCache(std::uint64_t byteLimit, std::size_t parts = 1,
                       std::uint64_t minPartBytes = kMinPartBytes,
                       std::uint64_t smallestKept = kept_index::kSmallestMemory,
                       bool mapKeptLists = true)
      : byteLimit_(byteLimit),
        parts_(parts),
        minPartBytes_(minPartBytes),
        smallestKept_(smallestKept),
        mapKeptLists_(mapKeptLists) {}

  // Reads the whole file. TooBig when the index would outgrow the byte limit. Given the file's
  // stamp as it stood when the program started, an index kept by an earlier run stands in for the
  // reading when nothing but appending came after it.
  CacheStatus Load(const KeepGoing& keepGoing, const FileStamp* atStart = nullptr);
  // Reads what was appended since the last reading.
  CacheStatus CatchUp(const KeepGoing& keepGoing);
  // This program has just appended to the file: its stamp now is one that nobody else made.
  RunError Appended();

  // The number of lines N that a reading pass would find now.
  Count LineCount() const { return index_.LineCount() + (pending_ ? 1 : 0); }
  const MemoryIndex& Index() const { return index_; }
  // True once many lines came after those the lists of lines by word cover: more than an eighth
  // of the lines the first lists cover, or more than recentLines after those the recent lists do.
  bool PostingsDue(Count recentLines) const;
  // The first lists made again, for every line, once an eighth more came; otherwise the recent
  // lists, for the lines after the first lists. Lists that would not fit beside the index within
  // the byte limit stay as they are. Nothing else may use the cache meanwhile.
  void RefreshPostings();
  // The first lists, from line 1, and the recent lists, from the line after those (or none).
  const WordPostings& Postings() const { return postings_; }
  const WordPostings& RecentPostings() const { return recent_; }
  // Line lineNo, 1 <= lineNo <= LineCount() - 1, read from the file.
  RunError FetchLine(Count lineNo, Text& line) const;
  RunError Failure() const { return failure_; }
  // True when the kept file that the index uses lost bytes from under its mapping, which then read
  // as valid but meaningless words and lines, or was found damaged where it was used: the index
  // must go, and what it gave with it.
  bool MappingLost() const;

  // True when the memory is large enough for its index to be kept, and the index holds many lines
  // more than the one last kept or found; the reading to keep is taken then, on the program's
  // thread, and the index kept beside it, while nothing else uses the cache.
  bool KeepDue() const;
  KeptReading ReadingToKeep();
  void Keep(KeptReading reading);

 private:
  // What reading a stretch of the file found: where its last settled line ends, and whether a last
  // line still open or an end mark 0x1A ended it.
  struct Reading {
    CacheStatus status = CacheStatus::Ready;
    RunError failure = RunError::None;
    std::uint64_t resume = 0;
    bool pending = false;
    bool endMarkMet = false;
  };
  Reading ReadStretch(MemoryIndex& into, std::uint64_t from, std::uint64_t to,
                      std::uint64_t byteLimit, const KeepGoing& keepGoing) const;
  RunError Cuts(std::uint64_t size, List<std::uint64_t>& cuts) const;
  CacheStatus LoadInParts(const List<std::uint64_t>& cuts, const KeepGoing& keepGoing);
  CacheStatus Take(const Reading& reading);
  CacheStatus Fail(RunError error);
  CacheStatus FromKept(const FileStamp& atStart, const KeepGoing& keepGoing);
  bool IndexedPartAsKept(const KeptReading& kept, const FileStamp& atStart) const;
  void NoteWrites(const FileStamp* written, const std::uint64_t* keptSum);
  void Forget();
  bool EditedSinceStamp(const FileStamp& now) const;
  bool FirstPostingsDue() const;

  std::uint64_t byteLimit_;
  std::size_t parts_;
  std::uint64_t minPartBytes_;
  std::uint64_t smallestKept_;
  bool mapKeptLists_;
  MemoryIndex index_;
  WordPostings postings_;
  // Lines appended after the first lists were made are few beside them, but would cost every
  // exchange a sweep: they have lists of their own, made again as they grow.
  WordPostings recent_;
  // Where the first line that appending can still change starts: the last line when it has no line
  // end yet, or a CR alone that a LF may still join. Such a line is counted but not indexed: as
  // line N it is never an answer and never scores one.
  std::uint64_t resume_ = 0;
  bool pending_ = false;
  Text tail_;        // the bytes just before resume_, to notice a rewritten file
  FileStamp stamp_;  // the file as the last reading began, or as this program's last append left it
  RunError failure_ = RunError::None;
  Count keptLines_ = 0;  // the lines of the index last kept or found kept
  // While only this program wrote to the file since the state of the kept index of checksum
  // keptSum_ (0 while none is known), the stamp after its last write is noted beside that index.
  // The job that keeps an index reports its checksum beside the program's thread.
  std::mutex noteLock_;
  bool onlyOwnWrites_ = false;
  std::uint64_t keptSum_ = 0;
  FileStamp lastWrite_;
  std::uint64_t faultsAtStart_ = platform::CachedFileFaults();
};
