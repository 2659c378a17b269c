// The cache is brought up to date before every exchange, since lines were appended by the last one
// and possibly by another copy of the program. A failure of any reading, beside the program's
// thread or on it, is an error stop as in the streamed passes, reported once the exchange needs it.
#include "conversation/fast_reply.h"

#include "conversation/index_scoring.h"
#include "conversation/wait_indicator.h"
#include "runtime/file_probe.h"
#include "runtime/parallel_work.h"
#include "runtime/stops.h"

namespace {
constexpr int kWaitStepMilliseconds = 100;
constexpr int kAttempts = 2;
}  // namespace

void FastReply::LineRemembered() {
  if (!indexingStarted_) StartIndexing();
}

void FastReply::StartIndexing() {
  indexingStarted_ = true;
  cache_.reset();
  loading_ = std::make_unique<MemoryCache>(options_.byteLimit, ParallelParts());
  MemoryCache* cache = loading_.get();
  job_.Start([this, cache](const BackgroundJob& job) {
    loadStatus_ = cache->Load([&job] { return !job.StopRequested(); });
  }, options_.indexBeside);
}

// The file may have been replaced while it was read beside: what opening it meets now is reported
// first, as the streamed passes of this exchange would meet it.
RunError FastReply::FailureNow(RunError metBefore) {
  std::uint64_t size = 0;
  const RunError now = ProbeFileSize(kMemoryFileName, size);
  return now != RunError::None ? now : metBefore;
}

// Waits for the job with the break key live and the dots shown, then takes what it made.
bool FastReply::LoadCache() {
  if (!loading_) StartIndexing();
  WaitIndicator indicator;
  while (!job_.WaitFor(kWaitStepMilliseconds)) {
    CheckBreak();
    indicator.Tick();
  }
  indicator.Finish();
  std::unique_ptr<MemoryCache> loaded = std::move(loading_);
  if (loadStatus_ == CacheStatus::Failed) StopWithError(FailureNow(loaded->Failure()));
  if (loadStatus_ == CacheStatus::TooBig) streaming_ = true;
  if (loadStatus_ == CacheStatus::Ready) cache_ = std::move(loaded);
  return cache_ != nullptr;
}

// A file found changed is loaded once more.
bool FastReply::CacheUpToDate() {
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

ReplyChoice FastReply::FromCache(const ReplyQuery& query) {
  const Text* const texts[EntryMasks::kLists] = {&query.normInput, &query.lastReplyNorm, &query.priorReplyNorm};
  if (!masks_.Build(cache_->Index().Words(), texts, options_.byteLimit / 2)) return reference_.ChooseReply(query);
  ReplyChoice choice;
  const Count lineCount = cache_->LineCount();
  const std::size_t parts = 1 + static_cast<std::size_t>(lineCount / options_.linesPerPart);
  choice.lineNo = BestCandidate(cache_->Index(), lineCount, masks_, parts < ParallelParts() ? parts : ParallelParts());
  if (choice.lineNo == 0) return choice;
  const RunError error = cache_->FetchLine(choice.lineNo, choice.line);
  if (error != RunError::None) StopWithError(error);
  return choice;
}

ReplyChoice FastReply::ChooseReply(const ReplyQuery& query) {
  if (!streaming_ && CacheUpToDate()) return FromCache(query);
  return reference_.ChooseReply(query);
}
