// The appender against another program that appends without the lock between its blocks: the
// blocks go to the true end, and abandoning them takes back exactly their bytes, the other
// program's lines kept in order behind the memory's old bytes.
#include "memory_tool/memory_appender.h"

#include <gtest/gtest.h>

#include "memory/memory_file.h"
#include "testing/test_runtime.h"

namespace {

struct Case {
  const char* name;
  Text before;
  Text committed;  // the blocks "a" and "bb", the other program's "O" at every append and sync
  Text abandoned;
};

TEST(MemoryAppender, BlocksGoToTheTrueEndAndTheirUndoKeepsTheOtherWritersLines) {
  const Case cases[] = {
      {"plain end", "---\r\nold\r\n", "---\r\nold\r\nO\r\na\r\nO\r\nbb\r\nO\r\n",
       "---\r\nold\r\nO\r\nO\r\nO\r\n"},
      // The old bytes after the mark are longer than the first block: the lines move up.
      {"end mark",
       "X\r\n\x1A"
       "ABCDEFGHIJ",
       "X\r\na\r\nO\r\nO\r\nbb\r\nO\r\n",
       "X\r\n\x1A"
       "ABCDEFGHIJO\r\nO\r\nO\r\n"},
      {"unended last line", "X", "XO\r\n\r\na\r\nO\r\nbb\r\nO\r\n", "XO\r\nO\r\nO\r\n"},
  };
  for (const Case& c : cases) {
    for (const bool commit : {true, false}) {
      SCOPED_TRACE(Text(c.name) + (commit ? ", committed" : ", abandoned"));
      TestRuntime runtime;
      Text& memory = runtime.disk.files[kMemoryFileName];
      memory = c.before;
      runtime.disk.beforeCall = [&memory](DiskOperation operation) {
        if (operation != DiskOperation::Lock) memory += "O\r\n";
      };
      MemoryAppender appender;
      // The second line comes in two blocks, and must still go out whole.
      appender.Append("a\r\nb", 4);
      appender.Append("b\r\n", 3);
      if (commit)
        appender.Commit();
      else
        appender.Abandon();
      EXPECT_EQ(memory, commit ? c.committed : c.abandoned);
    }
  }
}

// An editor saving by rename put a new file in the memory's place while the appender waited.
TEST(MemoryAppender, BlocksGoToTheFileTheNameHoldsOnceLocked) {
  TestRuntime runtime;
  runtime.disk.files[kMemoryFileName] = "old\r\n";
  bool replaced = false;
  runtime.disk.beforeCall = [&runtime, &replaced](DiskOperation operation) {
    if (operation != DiskOperation::Lock || replaced) return;
    replaced = true;
    runtime.disk.Replace(kMemoryFileName, "new\r\n");
  };
  MemoryAppender appender;
  appender.Append("a\r\n", 3);
  appender.Commit();
  EXPECT_EQ(runtime.disk.files[kMemoryFileName], "new\r\na\r\n");
  EXPECT_EQ(runtime.disk.OpenCount(), 0);
}

}  // namespace
