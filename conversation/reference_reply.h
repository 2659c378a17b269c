// The reference reply algorithm: three scoring passes streamed over the memory file and a fetch of
// the best line. It holds no memory line beyond the one being read.
#pragma once

#include "conversation/reply_engine.h"
#include "conversation/score_table.h"
#include "conversation/word_list.h"

class ReferenceReply : public ReplyEngine {
 public:
  ReplyChoice ChooseReply(const ReplyQuery& query) override;
  // The score table as the last exchange left it.
  const ScoreTable& Scores() const { return scores_; }

 private:
  Count ScoringPass(const Text& wordsOf, Count offset, int weight);

  WordList words_;
  ScoreTable scores_;
};
