// The hosted builds answer from the memory index, built beside the program's thread from the moment
// start-up has appended its "---"; it may take half of the memory the machine has free. The index
// is kept between runs in the user's cache folder.
#include "reply/engine_choice.h"
#include "reply/fast/fast_reply.h"
#include "runtime/spare_memory.h"

ReplyEngine& StartReplyEngine() {
  static FastReply engine([] {
    FastReplyOptions options{FreeMemoryBytes() / 2, true};
    options.keepIndex = true;
    return options;
  }());
  return engine;
}
