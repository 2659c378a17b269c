// One exchange over the in-memory disk and a scripted console.
#include <gtest/gtest.h>

#include "conversation/conversation.h"
#include "memory/memory_file.h"
#include "testing/test_runtime.h"

namespace {

// Notes how many readings hold the memory open while an answer is chosen; it answers nothing.
class WatchingEngine : public ReplyEngine {
 public:
  explicit WatchingEngine(MemoryDisk& disk) : disk_(disk) {}
  ReplyChoice ChooseReply(const ReplyQuery&) override {
    readersWhileChoosing.push_back(disk_.ReadersOf(kMemoryFileName));
    return {};
  }
  List<int> readersWhileChoosing;

 private:
  MemoryDisk& disk_;
};

// The reading passes and the fetch of an exchange must see one file: the memory stays held under
// its shared lock while the answer is chosen, and is let go before the user's line is appended.
TEST(Dialogue, AnAnswerIsChosenWhileTheMemoryIsHeldForReading) {
  TestRuntime runtime;
  runtime.disk.files[kMemoryFileName] = "---\r\nhello\r\nhi\r\n";
  runtime.console.typedLines = {"Guest", "hello", "again", "bye"};
  WatchingEngine engine(runtime.disk);
  EXPECT_EQ(ExitStatusOf([&engine] { Conversation(engine).Run(); }), 0);
  ASSERT_EQ(engine.readersWhileChoosing.size(), 2u);
  for (const int readers : engine.readersWhileChoosing) EXPECT_EQ(readers, 1);
  EXPECT_EQ(runtime.disk.files[kMemoryFileName],
            "---\r\nhello\r\nhi\r\n---\r\nhello\r\n\r\nagain\r\n\r\n");
}

}  // namespace
