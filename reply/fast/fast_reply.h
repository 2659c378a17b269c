// The reply engine for memories of any size: the memory file is indexed beside the program's
// thread while the user types, kept across exchanges, and every answer is the one the reference
// algorithm chooses. Where the index would not fit in memory, or memory for it cannot be had, it
// answers by the streamed passes.
// Indexing starts once start-up has appended its "---" and told the engine so.
#pragma once

#include <cstdint>
#include <memory>

#include "memory/memory_file.h"
#include "reply/fast/entry_masks.h"
#include "reply/fast/index_scoring.h"
#include "reply/fast/memory_cache.h"
#include "reply/reference_reply.h"
#include "reply/reply_engine.h"
#include "runtime/background_job.h"

struct FastReplyOptions {
  std::uint64_t byteLimit = 0;  // the most that the index may take
  bool indexBeside = true;      // index on a thread of its own; false indexes at once
  // Work over more lines is shared among the cores (see ScoringShares).
  Count linesPerPart = ScoringShares().linesPerPart;
  // Lines are scored from the lists of lines by word when these hold fewer lines together than
  // the memory's lines over this share: marking a line on a list costs less than sweeping one, but
  // every line of the lists is marked. 0 scores from the lists whatever their length.
  Count listShare = ScoringShares().listShare;
  // The index kept in the user's cache folder for the next run; the program's own engine only.
  bool keepIndex = false;
  // The smallest memory whose index is kept.
  std::uint64_t smallestKept = kept_index::kSmallestMemory;
  // False reads a kept index's lists of lines by word one by one, as when the address space left
  // cannot hold the whole kept file.
  bool mapKeptLists = true;
  // Lines appended after the lists of lines by word are swept up to this many (see MemoryCache).
  Count recentLines = MemoryCache::kRecentLines;
};

class FastReply : public ReplyEngine {
 public:
  explicit FastReply(FastReplyOptions options) : options_(options) {}

  // Before the first line, takes the memory file's stamp as it is before this run writes to it,
  // against which an index kept by an earlier run is checked; without it, the memory is indexed
  // afresh. Only an engine that keeps its index does so.
  void LineComing() override;
  // Starts indexing the memory file; the first exchange does it when nobody did before.
  void StartIndexing();
  // The first line appended starts the indexing: from then on, until the first answer has been
  // chosen, nothing of this run writes to the memory. Each later one is noted by the index, so
  // that it can tell this run's appends from an edit by another program.
  void LineRemembered() override;
  ReplyChoice ChooseReply(const ReplyQuery& query) override;
  // True once the index was found too large, so that every answer comes from the streamed passes.
  bool Streaming() const { return streaming_; }
  // What the index takes now, 0 without one.
  std::uint64_t IndexBytes() const { return cache_ ? cache_->Index().BytesUsed() : 0; }

 private:
  static RunError FailureNow(RunError metBefore);
  // Runs work, which returns true when it answered, where memory may fail; a failure drops the
  // index for the rest of the run.
  template <class Work>
  bool WithIndex(Work work);
  void DropIndex();
  bool CacheUpToDate();
  bool LoadCache();
  bool FromCache(const ReplyQuery& query, ReplyChoice& choice);
  void StartPostings();
  // Waits for the job with the break key live, telling the exchange's progress.
  void WaitForJob();

  FastReplyOptions options_;
  ReferenceReply reference_;
  EntryMasks masks_;
  std::unique_ptr<MemoryCache> cache_;
  // Written by the background job only, read only after it is done.
  std::unique_ptr<MemoryCache> loading_;
  CacheStatus loadStatus_ = CacheStatus::Stopped;
  bool streaming_ = false;
  bool indexingStarted_ = false;
  FileStamp atStart_;
  bool haveStart_ = false;             // until the first indexing takes it
  ReplyProgress* progress_ = nullptr;  // the exchange's under way
  // Last, so that an ending program stops the job before anything it writes is destroyed.
  BackgroundJob job_;
};
