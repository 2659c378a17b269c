// The observer only keeps numbers while the memory streams past; the lines of the few candidates
// are read once more afterwards. Which words were found is asked of the word list one word at a
// time, so the matching rules stay those of word_list.cpp.
#include "memory_tool/score_breakdown.h"

#include <algorithm>
#include <map>

#include "memory/memory_file.h"
#include "reply/normalise.h"
#include "reply/reference_reply.h"
#include "reply/word_list.h"

namespace {

struct Contribution {
  Count candidate;
  Count lineNo;
  int weight;
};

class Recorder : public ScoringObserver {
 public:
  explicit Recorder(std::size_t howMany) : howMany_(howMany) {}
  void Added(Count candidate, Count lineNo, int weight, Count) override {
    contributions.push_back(Contribution{candidate, lineNo, weight});
  }
  void Finished(const ScoreTable& scores, Count lineCount) override {
    List<Count> candidates;
    scores.BestFew(lineCount - 1, howMany_, candidates);
    for (const Count candidate : candidates) best.emplace_back(candidate, scores.Score(candidate));
  }
  List<Contribution> contributions;
  List<std::pair<Count, int>> best;  // candidate and score

 private:
  std::size_t howMany_;
};

// Keeps the lines asked for from one pass over the memory.
class LinePicker : public MemoryLineStep {
 public:
  void Want(Count lineNo) { lines[lineNo]; }
  void Take(Count lineNo, Text& memoryLine) override {
    const auto wanted = lines.find(lineNo);
    if (wanted != lines.end()) wanted->second = memoryLine;
  }
  std::map<Count, Text> lines;
};

// The text whose words a pass with this weight counts.
const Text& WordsOfWeight(const ReplyQuery& query, int weight) {
  return weight == 3 ? query.normInput : weight == 2 ? query.lastReplyNorm : query.priorReplyNorm;
}

List<Text> WordsFound(const Text& wordsOf, const Text& memoryLine) {
  const Text normalised = NormalizeText(memoryLine);
  WordList all;
  all.SplitWords(wordsOf);
  List<Text> found;
  for (Count i = 0; i < all.WordCount(); ++i) {
    WordList one;
    one.SplitWords(all.Word(i));
    if (one.CountMatches(normalised) > 0) found.push_back(all.Word(i));
  }
  return found;
}

bool IsBest(const Recorder& recorder, Count candidate) {
  return std::any_of(
      recorder.best.begin(), recorder.best.end(),
      [candidate](const std::pair<Count, int>& best) { return best.first == candidate; });
}

}  // namespace

List<CandidateBreakdown> BreakDownScores(const ReplyQuery& query, std::size_t howMany) {
  Recorder recorder(howMany);
  ReferenceReply reference;
  reference.Observe(&recorder);
  reference.ChooseReply(query);
  LinePicker picker;
  for (const auto& best : recorder.best) picker.Want(best.first);
  for (const Contribution& part : recorder.contributions) {
    if (IsBest(recorder, part.candidate)) picker.Want(part.lineNo);
  }
  ReadingPass(picker);
  List<CandidateBreakdown> breakdowns;
  for (const auto& best : recorder.best) {
    CandidateBreakdown breakdown{best.first, best.second, picker.lines[best.first], {}};
    for (const Contribution& part : recorder.contributions) {
      if (part.candidate != best.first) continue;
      const Text& wordsOf = WordsOfWeight(query, part.weight);
      breakdown.parts.push_back(
          ScoredLine{part.lineNo, part.weight, WordsFound(wordsOf, picker.lines[part.lineNo])});
    }
    breakdowns.push_back(breakdown);
  }
  return breakdowns;
}
