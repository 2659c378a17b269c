// A run opens with "---", the date, the time and a blank, and ends with the same stamp alone. Lines
// between alternate: user lines "NAME> text" and answers "Mellork> text"; since NAME is one word,
// a user line is told by its first "> " with no blank before it, and the order tells it from an
// answer when the user is called Mellork too.
#include "memory_tool/transcript_reader.h"

#include "memory/memory_format.h"
#include "memory_tool/tool_files.h"
#include "runtime/line_reader.h"

namespace {

constexpr char kStampForm[] = "---99-99-9999 99:99:99";
constexpr std::size_t kStampLength = sizeof kStampForm - 1;

bool HasStamp(const Text& line) {
  if (line.size() < kStampLength) return false;
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const bool digit = line[i] >= '0' && line[i] <= '9';
    if (kStampForm[i] == '9' ? !digit : line[i] != kStampForm[i]) return false;
  }
  return true;
}

bool IsHeader(const Text& line) {
  return HasStamp(line) && line.size() > kStampLength && line[kStampLength] == ' ';
}
bool IsClosing(const Text& line) { return HasStamp(line) && line.size() == kStampLength; }

// The length of the prompt, or 0 when the line is no user line.
std::size_t PromptLength(const Text& line) {
  const std::size_t end = line.find("> ");
  if (end == Text::npos || end == 0 || line.substr(0, end).find(' ') != Text::npos) return 0;
  return end + 2;
}

class TranscriptParser {
 public:
  void Take(const Text& line) {
    if (IsHeader(line)) {
      conversations.push_back(LoggedConversation{line, {}});
      inRun_ = true;
      awaitingAnswer_ = false;
    } else if (IsClosing(line)) {
      inRun_ = false;
    } else if (inRun_ && awaitingAnswer_ && line.starts_with(kAnswerPrefix)) {
      LoggedExchange& exchange = conversations.back().exchanges.back();
      exchange.answered = true;
      exchange.answer = line.substr(Text(kAnswerPrefix).size());
      awaitingAnswer_ = false;
    } else if (inRun_) {
      TakeUserLine(line);
    }
  }
  List<LoggedConversation> conversations;

 private:
  // Bare user lines are empty entries, which the chat program never answers.
  void TakeUserLine(const Text& line) {
    const std::size_t prompt = PromptLength(line);
    awaitingAnswer_ = false;
    if (prompt == 0 || prompt == line.size()) return;
    LoggedExchange exchange;
    exchange.prompt = line.substr(0, prompt);
    exchange.userLine = line.substr(prompt);
    conversations.back().exchanges.push_back(exchange);
    awaitingAnswer_ = true;
  }

  bool inRun_ = false;
  bool awaitingAnswer_ = false;
};

}  // namespace

List<LoggedConversation> ReadTranscript(const Text& name) {
  InputFile file(name);
  LineReader reader(file);
  TranscriptParser parser;
  while (!reader.AtEnd()) parser.Take(reader.ReadLine());
  return parser.conversations;
}
