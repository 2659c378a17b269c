// The hosted builds answer from the memory index, built beside the program's thread from the moment
// start-up has appended its "---"; it may take half of the memory the machine has free. The index
// is kept between runs in the user's cache folder.
#include "conversation/engine_choice.h"
#include "conversation/fast_reply.h"
#include "runtime/memory_size.h"

ReplyEngine& StartReplyEngine() {
  static FastReply engine([] {
    FastReplyOptions options{AvailableMemoryBytes() / 2, true};
    options.keepIndex = true;
    return options;
  }());
  WatchMemory(&engine);
  return engine;
}
