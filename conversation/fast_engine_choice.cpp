// The hosted builds answer from the memory index, built beside the program's thread from the moment
// start-up has appended its "---"; it may take half of the memory the machine has free.
#include "conversation/engine_choice.h"
#include "conversation/fast_reply.h"
#include "runtime/memory_size.h"

ReplyEngine& StartReplyEngine() {
  static FastReply engine(FastReplyOptions{AvailableMemoryBytes() / 2, true});
  engine.NoteMemoryAtStart();
  WatchMemory(&engine);
  return engine;
}
