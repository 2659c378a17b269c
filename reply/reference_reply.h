// The reference reply algorithm: three scoring passes streamed over the memory file and a fetch of
// the best line. It holds no memory line beyond the one being read. An observer may watch the
// scoring, so that an answer can be explained from this code rather than from a copy of it.
#pragma once

#include "reply/reply_engine.h"
#include "reply/score_table.h"
#include "reply/word_list.h"

class ScoringObserver {
 public:
  virtual ~ScoringObserver() = default;
  // Memory line lineNo held `matches` words (at least one) worth `weight` points each to the
  // candidate; weight is 3 for the user's words, 2 for the last answer's, 1 for the one before.
  virtual void Added(Count candidate, Count lineNo, int weight, Count matches) = 0;
  // The three passes are done over lineCount lines; the best line is about to be fetched.
  virtual void Finished(const ScoreTable& scores, Count lineCount) = 0;
};

class ReferenceReply : public ReplyEngine {
 public:
  ReplyChoice ChooseReply(const ReplyQuery& query) override;
  // nullptr stops the watching.
  void Observe(ScoringObserver* observer) { observer_ = observer; }
  // The score table as the last exchange left it.
  const ScoreTable& Scores() const { return scores_; }

 private:
  Count ScoringPass(const Text& wordsOf, Count offset, int weight);

  WordList words_;
  ScoreTable scores_;
  ScoringObserver* observer_ = nullptr;
};
