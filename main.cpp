// The chat program: start the run-time services, then hold one conversation. The conversation ends
// the process itself, through the farewell, the break key or an error stop.
#include "conversation/conversation.h"
#include "conversation/fast_reply.h"
#include "runtime/memory_size.h"
#include "runtime/runtime_start.h"

int main(int argc, char** argv) {
  StartRuntime(argc, argv);
  // The index may take half of what the machine has free, leaving room for everything else.
  static FastReply engine(FastReplyOptions{AvailableMemoryBytes() / 2, true});
  engine.StartIndexing();
  Conversation conversation(engine);
  conversation.Run();
}
