// The fast engine against the reference algorithm: many small random memories built to meet every
// matching and reading rule, held through whole dialogues with appends and outside edits, and one
// large memory. Every answer must be the same line, by number and text.
#include "reply/fast/fast_reply.h"

#include <gtest/gtest.h>
#include <random>

#include "memory/memory_file.h"
#include "reply/exchange.h"
#include "runtime/stops.h"
#include "testing/test_runtime.h"

namespace {

using namespace std::string_literals;

constexpr std::uint64_t kAmpleBytes = 1ull << 30;

// Words that sit inside one another, one-byte words, case and repeat quirks, Cyrillic letters.
const Text kWords[] = {"cat",
                       "CATS",
                       "bobcats",
                       "what",
                       "at",
                       "a",
                       "I",
                       "i",
                       "hh",
                       "Hh",
                       "no",
                       "No",
                       "nothing",
                       "1000",
                       "10",
                       "\x88",
                       "\xA8",
                       "\xF1\xAB\xAA\xA0",
                       "\x85\x8B\x8A\x80",
                       "don't",
                       "you",
                       "your",
                       "yOu",
                       "mail:",
                       "[x]",
                       "x",
                       "\x8F\xE0\xA8\xA2\xA5\xE2",
                       "ok",
                       "oK",
                       "kk",
                       "\xFF",
                       "7",
                       "h\0i"s};
const Text kSeparators[] = {" ", " ", " ", ", ", "? ", "  ", "-", "\t", "...", "="};
// Mostly CR LF; a CR alone ends a line too, a LF alone joins two lines, NUL bytes are dropped.
const Text kLineEnds[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n",
                          "\r\n", "\r",   "\n",   "\n\r", "\r\n\0"s};

class Randomness {
 public:
  explicit Randomness(unsigned seed) : engine_(seed) {}
  std::size_t Below(std::size_t bound) {
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(engine_);
  }
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <std::size_t kCount>
  const Text& Pick(const Text (&items)[kCount]) {
    return items[Below(kCount)];
  }

  Text Line(std::size_t maxWords) {
    if (OneIn(10)) return "---";
    if (OneIn(12)) return "";
    if (OneIn(30)) return "--- ";
    Text line;
    const std::size_t count = Below(maxWords + 1);
    for (std::size_t w = 0; w < count; ++w) {
      if (w > 0 || OneIn(8)) line += Pick(kSeparators);
      line += Pick(kWords);
    }
    if (OneIn(8)) line += "!";
    return line;
  }

  // Random lines with random line ends; sometimes an end mark 0x1A, inside or near the end where
  // appending overwrites it, and sometimes a last line without a line end.
  Text Memory(std::size_t maxLines) {
    Text memory;
    const std::size_t lines = Below(maxLines + 1);
    for (std::size_t i = 0; i < lines; ++i) {
      memory += Line(6);
      if (i + 1 < lines || !OneIn(4)) memory += Pick(kLineEnds);
    }
    if (OneIn(10) && !memory.empty()) memory.insert(Below(memory.size()), "\x1A");
    if (OneIn(8)) memory += "\x1A" + Line(3);
    return memory;
  }

 private:
  std::mt19937 engine_;
};

// Both engines choose in every exchange, and the reference's answer is given; the fast engine is
// told of every line appended, as in the chat program.
class BothEngines : public ReplyEngine {
 public:
  BothEngines(const Text& file, FastReplyOptions options) : file_(file), fast_(options) {}
  ReplyChoice ChooseReply(const ReplyQuery& query) override {
    const ReplyChoice expected = reference_.ChooseReply(query);
    ExpectSame(fast_.ChooseReply(query), expected, query.normInput);
    return expected;
  }
  void LineComing() override { fast_.LineComing(); }
  void LineRemembered() override { fast_.LineRemembered(); }
  bool Streaming() const { return fast_.Streaming(); }

 private:
  void ExpectSame(const ReplyChoice& chosen, const ReplyChoice& expected, const Text& normInput) {
    ASSERT_EQ(chosen.lineNo, expected.lineNo)
        << "normalised user line " << normInput << "\nmemory " << testing::PrintToString(file_);
    ASSERT_EQ(chosen.line, expected.line) << "normalised user line " << normInput;
  }

  const Text& file_;
  ReferenceReply reference_;
  FastReply fast_;
};

// A dialogue over the file, which grows as the chat program makes it grow; as at start-up, the
// run's "---" starts the indexing.
class Dialogue {
 public:
  Dialogue(const Text& file, FastReplyOptions options) : engines_(file, options) {
    exchange_.StartRun();
  }
  void Exchange(const Text& userLine) { exchange_.Answered(exchange_.Answer(userLine)); }
  void AnswersCameFrom(bool streamed) const { EXPECT_EQ(engines_.Streaming(), streamed); }

 private:
  BothEngines engines_;
  ::Exchange exchange_{engines_};
};

Text& MemoryFile(TestRuntime& runtime) { return runtime.disk.files[kMemoryFileName]; }

// Another program at work on the file between two exchanges: it appends, cuts or rewrites it. A
// change that keeps the file's size and its last bytes as they were is not looked for.
void EditFromOutside(Randomness& random, Text& file) {
  switch (random.Below(5)) {
    case 0:
      file += random.Line(4);
      break;  // a line without end
    case 1:
      file += "\n" + random.Line(3) + "\r\n";
      break;  // a LF after a lone CR
    case 2:
      file.resize(random.Below(file.size() + 1));
      break;  // cut
    case 3:
      file.insert(random.Below(file.size() + 1), "q");
      break;  // a byte put in
    default:
      file = random.Memory(20);
      break;  // rewritten
  }
}

TEST(FastReply, ChoosesWhatTheReferenceChoosesInRandomDialogues) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Randomness random(seed);
    TestRuntime runtime;
    MemoryFile(runtime) = random.Memory(40);
    // Every other dialogue scores every exchange from the lists of lines by word, with the lines
    // added since they were made swept, or, in every third, given lists of their own.
    FastReplyOptions options{kAmpleBytes, false, 1 << 17};
    if (seed % 2 == 0) options.listShare = 0;
    if (seed % 3 == 0) options.recentLines = 0;
    Dialogue dialogue(MemoryFile(runtime), options);
    for (int exchange = 0; exchange < 8 && !testing::Test::HasFatalFailure(); ++exchange) {
      Text userLine = random.Line(random.OneIn(6) ? 70 : 5);
      if (random.OneIn(5)) userLine += " " + userLine;  // repeated words count once each time
      if (userLine.empty()) userLine = "?!";
      dialogue.Exchange(userLine);
      if (random.OneIn(6)) EditFromOutside(random, MemoryFile(runtime));
    }
    dialogue.AnswersCameFrom(false);
  }
}

TEST(FastReply, AnswersByTheStreamedPassesWhenTheIndexWouldNotFit) {
  for (const std::uint64_t limit : {std::uint64_t{16}, std::uint64_t{300 * 1024}}) {
    Randomness random(7);
    TestRuntime runtime;
    for (int line = 0; line < 3000; ++line) MemoryFile(runtime) += random.Line(6) + "\r\n";
    Dialogue dialogue(MemoryFile(runtime), FastReplyOptions{limit, false});
    for (int exchange = 0; exchange < 4; ++exchange) dialogue.Exchange(random.Line(4) + " cat");
    dialogue.AnswersCameFrom(true);
  }
}

TEST(FastReply, TheBreakKeyStopsTheChoiceOfAnAnswer) {
  TestRuntime runtime;
  for (int line = 0; line < 70000; ++line)
    MemoryFile(runtime) += "cat and dog " + std::to_string(line % 97) + "\r\n";
  FastReply fast(FastReplyOptions{kAmpleBytes, false, 1 << 14});
  fast.StartIndexing();
  RequestBreak();
  const Text normInput = "CAT";
  EXPECT_EQ(ExitStatusOf([&] { fast.ChooseReply(ReplyQuery{normInput, "", ""}); }), 0);
  EXPECT_NE(runtime.console.screen.find("*Break*"), Text::npos);
}

// The lists skip the lines that cannot reach a score already met elsewhere; the first line of that
// score, which holds only words on long lists, is still the answer.
TEST(FastReply, ScoringFromTheListsKeepsAnEarlierLineOfTheScoreMet) {
  TestRuntime runtime;
  Text& memory = MemoryFile(runtime);
  memory = "hello there\r\ncat dog\r\nanswer one\r\n";
  for (int line = 0; line < 300; ++line) memory += (line % 2 == 0 ? "a cat\r\n" : "a dog\r\n");
  memory += "zebra cat\r\nanswer two\r\nbye\r\n";
  Dialogue dialogue(memory, FastReplyOptions{kAmpleBytes, false, 1 << 17, 0});
  dialogue.Exchange("quick brown fox");  // answered before the lists are made
  dialogue.Exchange("zebra cat dog");
  EXPECT_NE(memory.find("zebra cat dog\r\nanswer one\r\n"), Text::npos);
  dialogue.AnswersCameFrom(false);
}

// Lines appended after the lists of lines by word were made get lists of their own. The first of
// them still takes the points that the last line the first lists cover gives it: here the answer.
TEST(FastReply, RecentListsCountTheLinesBeforeThem) {
  TestRuntime runtime;
  Text& memory = MemoryFile(runtime);
  memory = "a b\r\ncat\r\nanswer zero\r\n";
  for (int line = 0; line < 100; ++line) memory += "filler words\r\n";
  memory += "dog\r\n";
  FastReplyOptions options{kAmpleBytes, false, 1 << 17, 0};  // lists however long
  options.recentLines = 0;
  FastReply fast(options);
  ReferenceReply reference;
  fast.StartIndexing();
  const ReplyQuery query{"CAT", "DOG", ""};
  EXPECT_EQ(fast.ChooseReply(query).lineNo, reference.ChooseReply(query).lineNo);
  memory += "cat\r\nanswer one\r\nbye\r\n";
  // The first choice after the appending sweeps the lines appended, then makes their lists.
  for (int exchange = 0; exchange < 2; ++exchange) {
    const ReplyChoice chosen = fast.ChooseReply(query);
    EXPECT_EQ(chosen.lineNo, reference.ChooseReply(query).lineNo);
    EXPECT_EQ(chosen.line, "answer one");
  }
}

// A memory of dialogue runs over a vocabulary of a thousand words, in sizes that follow Zipf's law.
Text LargeMemory(Randomness& random, std::size_t lines, List<Text>& vocabulary) {
  for (std::size_t w = 0; w < 1000; ++w) {
    Text word;
    const std::size_t length = 1 + random.Below(7);
    for (std::size_t b = 0; b < length; ++b)
      word.push_back(
          static_cast<char>(random.OneIn(3) ? 0xA0 + random.Below(16) : 'a' + random.Below(26)));
    vocabulary.push_back(word);
  }
  std::discrete_distribution<std::size_t> zipf;
  List<double> weights;
  for (std::size_t w = 1; w <= vocabulary.size(); ++w)
    weights.push_back(1.0 / static_cast<double>(w));
  std::mt19937 engine(11);
  zipf = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
  Text memory;
  for (std::size_t i = 0; i < lines; ++i) {
    if (random.OneIn(100)) memory += "---\r\n";
    const std::size_t words = 1 + random.Below(9);
    for (std::size_t w = 0; w < words; ++w) memory += (w > 0 ? " " : "") + vocabulary[zipf(engine)];
    memory += random.OneIn(5) ? "?\r\n" : ".\r\n";
  }
  return memory;
}

TEST(FastReply, ChoosesWhatTheReferenceChoosesInALargeMemory) {
  // Scored from the lists of lines by word, the lines added since with lists of their own or
  // swept, and by the sweep alone; small parts, so that the sweep is shared among the cores and
  // equal scores meet across parts.
  struct Scoring {
    Count listShare, recentLines;
  };
  for (const Scoring scoring : {Scoring{0, 0}, Scoring{0, MemoryCache::kRecentLines},
                                Scoring{Count{1} << 40, MemoryCache::kRecentLines}}) {
    SCOPED_TRACE("list share " + std::to_string(scoring.listShare) + ", recent lines " +
                 std::to_string(scoring.recentLines));
    Randomness random(2024);
    TestRuntime runtime;
    List<Text> vocabulary;
    MemoryFile(runtime) = LargeMemory(random, 20000, vocabulary);
    FastReplyOptions options{kAmpleBytes, false, 1500, scoring.listShare};
    options.recentLines = scoring.recentLines;
    Dialogue dialogue(MemoryFile(runtime), options);
    for (int exchange = 0; exchange < 16 && !testing::Test::HasFatalFailure(); ++exchange) {
      Text userLine;
      for (std::size_t w = 0, count = 1 + random.Below(exchange % 4 == 3 ? 50 : 6); w < count;
           ++w) {
        userLine += (w > 0 ? " " : "") +
                    vocabulary[random.Below(exchange % 4 == 3 ? 40 : vocabulary.size())];
      }
      dialogue.Exchange(userLine);
    }
    dialogue.AnswersCameFrom(false);
  }
}

}  // namespace
