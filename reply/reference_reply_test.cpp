// The reference algorithm on the worked example memory: the scores after all three passes and the
// answers of the example's exchanges.
#include "reply/reference_reply.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "reply/normalise.h"
#include "testing/test_runtime.h"

namespace {

// The memory as it stood when the user said "Where do you live?" in run 1, the same file that the
// end-to-end tests start from.
Text ExampleMemory() {
  const char* const path = MELLORK_FIXTURES "/worked_example.txt";
  std::ifstream file(path, std::ios::binary);
  EXPECT_TRUE(file.is_open()) << path;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

ReplyChoice Choose(ReferenceReply& engine, const Text& user, const Text& last, const Text& prior) {
  const Text normInput = NormalizeText(user);
  return engine.ChooseReply(ReplyQuery{normInput, last, prior});
}

TEST(ReferenceReply, ScoresTheWorkedExampleEntryByEntry) {
  TestRuntime runtime;
  runtime.disk.files["CHATDATA.TXT"] = ExampleMemory();
  ReferenceReply engine;
  const ReplyChoice choice =
      Choose(engine, "Where do you live?", "I HAVE NO NAME YET", "HI HOW ARE YOU");
  EXPECT_EQ(choice.lineNo, 7);
  EXPECT_EQ(choice.line, "In a box.");
  constexpr int kNever = ScoreTable::kNeverAnswer;
  const int expected[] = {kNever, kNever, 0,  3,      3,      0, 21, kNever, kNever, 0, 3,
                          3,      0,      15, kNever, kNever, 0, 3,  3,      0,      0, 0};
  for (Count c = 1; c <= 22; ++c)
    EXPECT_EQ(engine.Scores().Score(c), expected[c - 1]) << "entry " << c;
}

TEST(ReferenceReply, AnswersTheSecondRunOfTheExample) {
  TestRuntime runtime;
  Text memory = ExampleMemory() + "Where do you live?\r\nIn a box.\r\n---\r\n";
  runtime.disk.files["CHATDATA.TXT"] = memory;
  ReferenceReply engine;
  EXPECT_EQ(Choose(engine, "Are you there?", "", "").lineNo, 4);
  runtime.disk.files["CHATDATA.TXT"] +=
      "Are you there?\r\nFine. What is your name?\r\nGood morning\r\n"
      "Hi! How are you?\r\n";
  const ReplyChoice none =
      Choose(engine, "Quick brown fox", "HI HOW ARE YOU", "FINE WHAT IS YOUR NAME");
  EXPECT_EQ(none.lineNo, 0);
  EXPECT_EQ(none.line, "");
}

using namespace std::string_literals;

struct EdgeCase {
  Text memory;
  const char* user;
  Count lineNo;
};

TEST(ReferenceReply, KeepsBreaksTiesAndTheLastLineOut) {
  const EdgeCase cases[] = {
      {"---\r\n", "hello", 0},
      {"---\r\nhello\r\none\r\nhello\r\ntwo\r\nx\r\n", "hello", 3},  // a tie goes to the first line
      {"---\r\nhello\r\nlast\r\n", "hello", 0},                      // line N is never the answer
      {"---\r\nhello\r\nanswer\r\nend\r\n", "hello", 3},             // line N - 1 can be
      {"---\r\nhello\r\n---\r\nafter\r\nx\r\n", "hello", 0},         // followed by a break
      {"---\r\nhello\r\n\r\nafter\r\nx\r\n", "hello", 0},            // followed by an empty line
      {"hello\r\n---\r\n---\r\nhello\r\nok\r\nx\r\n", "hello", 5},
      {"---\r\n?!\r\nanswer\r\nx\r\n", "?!", 0},           // separators only match nothing
      {"---\r\nhel\0lo\r\nanswer\r\nx\r\n"s, "hello", 3},  // NUL bytes are dropped on reading
  };
  for (const EdgeCase& c : cases) {
    TestRuntime runtime;
    runtime.disk.files["CHATDATA.TXT"] = c.memory;
    ReferenceReply engine;
    EXPECT_EQ(Choose(engine, c.user, "", "").lineNo, c.lineNo) << c.memory;
  }
}

}  // namespace
