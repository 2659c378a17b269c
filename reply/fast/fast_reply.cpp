// The cache is brought up to date before every exchange, since lines were appended by the last one
// and possibly by another copy of the program. A failure of any reading, beside the program's
// thread or on it, is an error stop as in the streamed passes, reported once the exchange needs it.
// Memory the index cannot have is no failure: the index is dropped and the streamed passes answer.
#include "reply/fast/fast_reply.h"

#include <new>

#include "reply/fast/index_scoring.h"
#include "runtime/file_probe.h"
#include "runtime/parallel_work.h"
#include "runtime/spare_memory.h"
#include "runtime/stops.h"

namespace {
constexpr int kWaitStepMilliseconds = 100;
constexpr int kAttempts = 2;
}  // namespace

// A memory not there yet is made by the run's "---". Any other failure to look at it is an error
// stop, as it is where the "---" meets it.
void FastReply::LineComing() {
  if (indexingStarted_ || !options_.keepIndex) return;
  const RunError error = ProbeFileStamp(kMemoryFileName, atStart_);
  haveStart_ = error == RunError::None;
  if (error != RunError::None && error != RunError::FileNotFound) StopWithError(error);
}

void FastReply::LineRemembered() {
  if (!indexingStarted_) return StartIndexing();
  const RunError error = cache_ ? cache_->Appended() : RunError::None;
  if (error != RunError::None) StopWithError(error);
}

template <class Work>
bool FastReply::WithIndex(Work work) {
  try {
    const SpareMemory spare;
    return work();
  } catch (const std::bad_alloc&) {
    DropIndex();
    return false;
  }
}

void FastReply::DropIndex() {
  job_.Stop();
  loading_.reset();
  cache_.reset();
  masks_ = EntryMasks();
  streaming_ = true;
}

// A memory already too large for the index needs no thread to find that out, nor its stack's room,
// unless an index kept for it may stand in. The file was just written, so a failure to look at it
// is an error stop as any other reading's.
void FastReply::StartIndexing() {
  indexingStarted_ = true;
  job_.Stop();
  cache_.reset();
  std::uint64_t size = 0;
  const RunError error = ProbeFileSize(kMemoryFileName, size);
  if (error != RunError::None) StopWithError(error);
  if (size > options_.byteLimit && !haveStart_) {
    streaming_ = true;
    return;
  }
  WithIndex([this] {
    loading_ = std::make_unique<MemoryCache>(options_.byteLimit, ParallelParts(),
                                             MemoryCache::kMinPartBytes, options_.smallestKept,
                                             options_.mapKeptLists);
    MemoryCache* cache = loading_.get();
    const FileStamp* atStart = haveStart_ ? &atStart_ : nullptr;
    haveStart_ = false;
    job_.Start(
        [this, cache, atStart](const BackgroundJob& job) {
          loadStatus_ = cache->Load([&job] { return !job.StopRequested(); }, atStart);
        },
        options_.indexBeside);
    return true;
  });
}

// The file may have been replaced while it was read beside: what opening it meets now is reported
// first, as the streamed passes of this exchange would meet it.
RunError FastReply::FailureNow(RunError metBefore) {
  std::uint64_t size = 0;
  const RunError now = ProbeFileSize(kMemoryFileName, size);
  return now != RunError::None ? now : metBefore;
}

// Waits for the job, then takes what it made.
bool FastReply::LoadCache() {
  if (!loading_) StartIndexing();
  if (streaming_) return false;
  WaitForJob();
  std::unique_ptr<MemoryCache> loaded = std::move(loading_);
  if (job_.RanOutOfMemory()) loadStatus_ = CacheStatus::TooBig;
  if (loadStatus_ == CacheStatus::Failed) StopWithError(FailureNow(loaded->Failure()));
  if (loadStatus_ == CacheStatus::TooBig) streaming_ = true;
  if (loadStatus_ == CacheStatus::Ready) cache_ = std::move(loaded);
  return cache_ != nullptr;
}

// A file found changed is loaded once more.
bool FastReply::CacheUpToDate() {
  if (cache_) WaitForJob();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!cache_ && !LoadCache()) return false;
    const CacheStatus status = cache_->CatchUp([] {
      CheckBreak();
      return true;
    });
    if (status == CacheStatus::Ready) return true;
    if (status == CacheStatus::Failed) StopWithError(cache_->Failure());
    cache_.reset();
    if (status == CacheStatus::TooBig) {
      streaming_ = true;
      return false;
    }
  }
  return false;
}

// False when the entries' bits would not fit; the streamed passes answer that exchange.
bool FastReply::FromCache(const ReplyQuery& query, ReplyChoice& choice) {
  const Text* const texts[EntryMasks::kLists] = {&query.normInput, &query.lastReplyNorm,
                                                 &query.priorReplyNorm};
  if (!masks_.Build(cache_->Index().Words(), texts, options_.byteLimit / 2)) return false;
  const ScoringShares shares{ParallelParts(), options_.linesPerPart, options_.listShare};
  choice.lineNo = BestCandidate(cache_->Index(), cache_->LineCount(), masks_, shares,
                                {&cache_->Postings(), &cache_->RecentPostings()});
  if (cache_->MappingLost()) return false;
  if (choice.lineNo == 0) return true;
  const RunError error = cache_->FetchLine(choice.lineNo, choice.line);
  if (error != RunError::None) StopWithError(error);
  return true;
}

// The lists of lines by word are made, and the index kept for the next run, beside while the user
// types the next line, so that no answer waits for them; lists or a kept index that cannot have
// their memory, or their job, are done without.
void FastReply::StartPostings() {
  const bool postings = cache_->PostingsDue(options_.recentLines),
             keep = options_.keepIndex && cache_->KeepDue();
  if (!postings && !keep) return;
  MemoryCache* cache = cache_.get();
  try {
    const SpareMemory spare;
    const KeptReading reading = keep ? cache->ReadingToKeep() : KeptReading();
    job_.Start(
        [cache, postings, keep, reading](const BackgroundJob&) {
          if (postings) cache->RefreshPostings();
          if (keep) cache->Keep(reading);
        },
        options_.indexBeside);
  } catch (const std::bad_alloc&) {
    job_.Stop();
  }
}

void FastReply::WaitForJob() {
  bool waited = false;
  while (!job_.WaitFor(kWaitStepMilliseconds)) {
    CheckBreak();
    if (progress_) progress_->Waiting();
    waited = true;
  }
  if (waited && progress_) progress_->WaitOver();
}

ReplyChoice FastReply::ChooseReply(const ReplyQuery& query) {
  progress_ = query.progress;
  ReplyChoice choice;
  if (!streaming_ && WithIndex([&] { return CacheUpToDate() && FromCache(query, choice); })) {
    StartPostings();
    return choice;
  }
  return reference_.ChooseReply(query);
}
