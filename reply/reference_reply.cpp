// Pass 1 scores each candidate by the user's words in the line before it and marks the breaks;
// passes 2 and 3 add the last two answers' words two and three lines back, only for candidates that
// already scored. The first line with the highest positive score wins; the last line never does.
#include "reply/reference_reply.h"

#include "memory/memory_file.h"
#include "memory/memory_format.h"
#include "reply/normalise.h"

namespace {

// Line k adds weight points per word found to candidate k + offset. The first pass (offset 1) also
// marks a break and the line after it as never an answer; later passes only add to candidates
// that already scored.
class ScoringStep : public MemoryLineStep {
 public:
  ScoringStep(const WordList& words, ScoreTable& scores, Count offset, int weight,
              ScoringObserver* observer)
      : words_(words), scores_(scores), offset_(offset), weight_(weight), observer_(observer) {}

  void Take(Count k, Text& memoryLine) override {
    const bool firstPass = offset_ == 1;
    if (IsDialogueBreak(memoryLine)) {
      if (!firstPass) return;
      scores_.Entry(k) = ScoreTable::kNeverAnswer;
      scores_.Entry(k + 1) = ScoreTable::kNeverAnswer;
      return;
    }
    if (!firstPass && scores_.Score(k + offset_) <= 0) return;
    memoryLine = NormalizeText(memoryLine);
    const Count matches = words_.CountMatches(memoryLine);
    scores_.Add(k + offset_, weight_ * matches);
    if (observer_ && matches > 0) observer_->Added(k + offset_, k, weight_, matches);
  }

 private:
  const WordList& words_;
  ScoreTable& scores_;
  Count offset_;
  int weight_;
  ScoringObserver* observer_;
};

}  // namespace

// The entry just past the last line can only have gained points from line N, which has no line
// after it to be the answer; it is zeroed after each pass.
Count ReferenceReply::ScoringPass(const Text& wordsOf, Count offset, int weight) {
  words_.SplitWords(wordsOf);
  ScoringStep step(words_, scores_, offset, weight, observer_);
  const Count lineCount = ReadingPass(step);
  scores_.Entry(lineCount + offset) = 0;
  return lineCount;
}

ReplyChoice ReferenceReply::ChooseReply(const ReplyQuery& query) {
  scores_.Clear();
  ScoringPass(query.normInput, 1, 3);
  ScoringPass(query.lastReplyNorm, 2, 2);
  const Count lineCount = ScoringPass(query.priorReplyNorm, 3, 1);
  if (observer_) observer_->Finished(scores_, lineCount);
  ReplyChoice choice;
  choice.lineNo = scores_.BestUpTo(lineCount - 1);
  choice.line = FetchLine(choice.lineNo);
  return choice;
}
