// One exchange after another over the in-memory disk: what the engine is asked and what the
// memory gains.
#include "reply/exchange.h"

#include <gtest/gtest.h>

#include "memory/memory_file.h"
#include "testing/test_runtime.h"

namespace {

// Gives the answers in turn and notes each query as "user line | last answer | answer before".
class ScriptedEngine : public ReplyEngine {
 public:
  explicit ScriptedEngine(List<Text> answers) : answers_(std::move(answers)) {}
  ReplyChoice ChooseReply(const ReplyQuery& query) override {
    asked.push_back(query.normInput + " | " + query.lastReplyNorm + " | " + query.priorReplyNorm);
    return {1, answers_[asked.size() - 1]};
  }
  List<Text> asked;

 private:
  List<Text> answers_;
};

// The answers move back one place per exchange, normalised; a new run weighs no earlier answer.
TEST(Exchange, EachChoiceIsWeighedByTheTwoAnswersBeforeItInTheRun) {
  TestRuntime runtime;
  ScriptedEngine engine({"Hi there!", "fine, thanks", "ok", "again"});
  Exchange exchange(engine);
  exchange.StartRun();
  for (const Text line : {"hello", "how are you", "yes"}) {
    exchange.Answered(exchange.Answer(line));
  }
  exchange.StartRun();
  exchange.Answered(exchange.Answer("back"));
  const List<Text> expected = {"HELO |  | ", "HOW ARE YOU | HI THERE | ",
                               "YES | FINE THANKS | HI THERE", "BACK |  | "};
  EXPECT_EQ(engine.asked, expected);
  EXPECT_EQ(runtime.disk.files[kMemoryFileName],
            "---\r\nhello\r\nHi there!\r\nhow are you\r\nfine, thanks\r\nyes\r\nok\r\n"
            "---\r\nback\r\nagain\r\n");
}

}  // namespace
