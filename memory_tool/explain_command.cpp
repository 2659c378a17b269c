// mellork-memory explain: the answer comes from the chat program's engine, the reasons from the
// reference scoring; should the two ever choose differently, that is said, since it is a fault.
#include "conversation/conversation.h"
#include "memory_tool/score_breakdown.h"
#include "memory_tool/tool_commands.h"
#include "memory_tool/tool_exit.h"
#include "memory_tool/tool_files.h"
#include "reply/engine_choice.h"
#include "reply/exchange.h"
#include "reply/normalise.h"
#include "runtime/console.h"
#include "runtime/text_ops.h"
#include "runtime/tool_output.h"

namespace {

constexpr std::size_t kCandidatesShown = 5;

Text JoinWords(const List<Text>& words) {
  Text joined;
  for (const Text& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// Blanks go in front, so numbers line up at the right; the width is counted in bytes, which is
// enough for digits.
Text Padded(const Text& text, std::size_t width) {
  return text.size() < width ? Text(width - text.size(), ' ') + text : text;
}

void ShowWords(const Text& whose, int weight, const Text& normalised) {
  WriteReportLine(whose + " (" + std::to_string(weight) + (weight == 1 ? " point" : " points") +
                  " per word found): " + (normalised.empty() ? "(none)" : normalised));
}

void ShowCandidate(const CandidateBreakdown& candidate) {
  WriteReportLine("line " + std::to_string(candidate.lineNo) + ", score " +
                  std::to_string(candidate.score) + ": " + candidate.line);
  for (const ScoredLine& part : candidate.parts) {
    // The points are worked out again from the parts: weight 3 with two words found shows 6,
    // beside "(3 x 2)".
    const int points = part.weight * static_cast<int>(part.wordsFound.size());
    WriteReportLine(Padded(std::to_string(points), 6) + " from line " +
                    std::to_string(part.lineNo) + " (" + std::to_string(part.weight) + " x " +
                    std::to_string(part.wordsFound.size()) + "): " + JoinWords(part.wordsFound));
  }
}

// The line as the chat program would take it from the keyboard.
Text TypedLineOf(const ToolOptions& options) {
  // An unquoted line arrives as several operands and is joined with single blanks before it is
  // converted and trimmed.
  const Text given = TextFromTerminal(JoinWords(options.Operands()));
  const Text userLine = TrimRight(TrimLeft(AsTypedLine(given)));
  if (userLine.empty()) FailUsage("LINE is empty; the chat program answers no empty line");
  // The length is taken before trimming, so blanks at the ends count too. It is only a warning,
  // and the explanation goes on.
  if (given.size() > kMaxLineLength) {
    WarnTool("LINE is longer than " + std::to_string(kMaxLineLength) +
             " bytes; the chat program takes its first " + std::to_string(kMaxLineLength));
  }
  return userLine;
}

void ShowChoice(const ReplyChoice& choice, const List<CandidateBreakdown>& best) {
  // Line number 0 stands for no choice, so real lines must be numbered from 1.
  if (choice.lineNo == 0)
    WriteReportLine("answer: none, no line scores");
  else
    WriteReportLine("answer: line " + std::to_string(choice.lineNo) + ": " + choice.line);
  if (!best.empty()) WriteReportLine("best candidates:");
  for (const CandidateBreakdown& candidate : best) ShowCandidate(candidate);
  // An empty list becomes 0, the engine's own value for no answer, so the two agree when neither
  // finds a line. Otherwise the first candidate is taken as the reference choice, which relies on
  // BreakDownScores giving the best one first.
  const Count referenceChoice = best.empty() ? 0 : best.front().lineNo;
  if (referenceChoice != choice.lineNo) {
    WarnTool("the chat program's engine chose line " + std::to_string(choice.lineNo) +
             ", the reference scoring line " + std::to_string(referenceChoice));
  }
}

}  // namespace

int ExplainCommand(const ToolArguments& arguments) {
  const ToolOptions options(arguments, {}, {"--last", "--prior"});
  // At least one operand, with no upper limit in practice: the largest size_t stands for it.
  options.ExpectOperands(1, static_cast<std::size_t>(-1));
  const Text userLine = TypedLineOf(options);
  Text lastReplyNorm;
  Text priorReplyNorm;
  // The older answer goes in first, and the second call moves it along to priorReplyNorm while
  // --last takes its place. In the other order the two answers would change roles and be scored
  // with each other's weights.
  MoveAnswersAlong(TextFromTerminal(options.Value("--prior", "")), lastReplyNorm, priorReplyNorm);
  MoveAnswersAlong(TextFromTerminal(options.Value("--last", "")), lastReplyNorm, priorReplyNorm);
  RequireMemory();

  const Text normInput = NormalizeText(userLine);
  // One query serves both the engine and the breakdown, so a difference between them cannot come
  // from differently prepared input.
  const ReplyQuery query{normInput, lastReplyNorm, priorReplyNorm};
  const ReplyChoice choice = StartReplyEngine().ChooseReply(query);
  const List<CandidateBreakdown> best = BreakDownScores(query, kCandidatesShown);

  // The weights 3, 2 and 1 are only printed here, while those in the candidate lines come from the
  // breakdown; a change to the scoring has to be repeated in these calls.
  ShowWords("words of the line", 3, normInput);
  ShowWords("words of the last answer", 2, lastReplyNorm);
  ShowWords("words of the answer before", 1, priorReplyNorm);
  ShowChoice(choice, best);
  return kStatusFine;
}
